/* A library the fixture plug-ins need and that is not where the loader looks, as a
   player's missing SDL2_ttf or FFmpeg would be. */
int novel_gone_library(void) { return 1; }
