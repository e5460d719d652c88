// The window plug-in: the window, font and text libraries linked as usual, so that the
// linker checks every function the engine calls and the package's dependencies name
// them with their versions. The engine opens it the first time it needs one of them.
#include "engine/platform/text_library.h"
#include "engine/platform/window_library.h"

namespace {

#define NOVEL_PLUGIN_BIND(type, name, params, args, failed) api.name = &::name;

const engine::WindowApi kWindow = [] {
    engine::WindowApi api;
    NOVEL_SDL_FUNCTIONS(NOVEL_PLUGIN_BIND)
    NOVEL_TTF_FUNCTIONS(NOVEL_PLUGIN_BIND)
    return api;
}();

const engine::TextApi kText = [] {
    engine::TextApi api;
    NOVEL_FONTCONFIG_FUNCTIONS(NOVEL_PLUGIN_BIND)
    NOVEL_HARFBUZZ_FUNCTIONS(NOVEL_PLUGIN_BIND)
    NOVEL_FRIBIDI_FUNCTIONS(NOVEL_PLUGIN_BIND)
    return api;
}();

const engine::WindowPlugin kPlugin {&kWindow, &kText};

} // namespace

extern "C" __attribute__((visibility("default"))) const void* novel_window_plugin() { return &kPlugin; }
