// The window tests draw through the system's OpenGL driver, which keeps a few small
// blocks for the life of the process and is unloaded before the leak check runs, so
// its blocks cannot be told from the game's. This program keeps AddressSanitizer's
// memory checks and leaves out only the leak check; every other test program keeps it.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }
