#pragma once
// The window, sound and network libraries are reached through plug-ins of the program's
// own (lib/novel/novel-window.so, novel-media.so, novel-network.so beside its bin/
// folder), each linked to its libraries as usual and opened the first time the engine
// needs that group: each library brings dozens of others, bound when it loads, that a
// run without a window, sound or network (a headless start, lint, graph) never uses.
// A plug-in has one factory function that hands back the functions the engine calls.
#include "engine/core/error.h"
#include "engine/core/result.h"

#include <string>

namespace engine {

// Opens plug-in `file` from the plug-in folder and answers what its factory function
// `factory` returns; fails when the plug-in or a library it needs cannot be loaded,
// saying which ("libSDL2_ttf-2.0.so.0: cannot open shared object file: ...").
// Each plug-in is opened once per process by its own caller; it stays loaded.
Result<const void*, Error> openPlugin(const char* file, const char* factory);

// The plug-in folder: lib/novel beside the running program's folder.
std::string pluginFolder();
// Tests: the folder plug-ins are opened from from now on (an empty one restores the real).
void setPluginFolderForTesting(std::string folder);

} // namespace engine
