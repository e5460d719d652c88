// Leaks inside system libraries that the game cannot free, for the sanitizer build:
// LeakSanitizer asks every program for this list at exit, so no test needs an
// environment of its own. Unused when the build has no sanitizer.
//
// D-Bus keeps a buffer for the life of the process once SDL's audio has touched it.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }
