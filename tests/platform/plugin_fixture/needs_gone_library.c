/* A plug-in whose one library is missing: opening it fails with the loader naming that
   library. Built as each of the game's plug-ins, in a folder of its own. */
int novel_gone_library(void);
int novel_plugin_fixture(void) { return novel_gone_library(); }
