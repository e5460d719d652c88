/*
 * Opens the window plug-in once and hands out its function tables, or fallback tables when it
 * cannot be opened. loaded() keeps the outcome, and sdl(), textLibrary() and windowLibraryLoaded()
 * all read it, so they agree for the life of the process and a failed open is not tried again. The
 * fallbacks are generated from the same function lists as the tables.
 */
#include "engine/platform/window_library.h"

#include "engine/platform/plugin.h"
#include "engine/platform/text_library.h"

namespace engine {

namespace {

struct Loaded {
    const WindowPlugin* plugin = nullptr;
    std::string error;
};

// Never destroyed: the fonts are closed, and a missing library's error read, by static
// destructors that may run after it would have been.
const Loaded& loaded()
{
    // Initialising a local static runs once, so threads that arrive together wait for a single
    // open.
    static const Loaded& instance = *[] {
        auto* out = new Loaded;
        if (auto opened = openPlugin("novel-window.so", "novel_window_plugin"))
            out->plugin = static_cast<const WindowPlugin*>(*opened);
        else
            out->error = opened.error().describe();
        return out;
    }();
    return instance;
}

// The SDL_GetError row names this function, so it has to be declared before the lists are expanded
// below.
const char* missingWindowLibrary() { return loaded().error.c_str(); }

// What each call answers when the plug-in did not load.
namespace missing {
// The SDL_PollEvent row becomes `int SDL_PollEvent(SDL_Event* event) { return 0; }`, in a
// namespace of its own so that it does not clash with the library's declaration.
#define NOVEL_MISSING_DEFINE(type, name, params, args, failed)                                                         \
    type name params { return failed; }
NOVEL_SDL_FUNCTIONS(NOVEL_MISSING_DEFINE)
NOVEL_TTF_FUNCTIONS(NOVEL_MISSING_DEFINE)
NOVEL_FONTCONFIG_FUNCTIONS(NOVEL_MISSING_DEFINE)
NOVEL_HARFBUZZ_FUNCTIONS(NOVEL_MISSING_DEFINE)
NOVEL_FRIBIDI_FUNCTIONS(NOVEL_MISSING_DEFINE)
#undef NOVEL_MISSING_DEFINE
} // namespace missing

#define NOVEL_MISSING_BIND(type, name, params, args, failed) api.name = &missing::name;

const WindowApi& missingWindowApi()
{
    static const WindowApi instance = [] {
        WindowApi api;
        NOVEL_SDL_FUNCTIONS(NOVEL_MISSING_BIND)
        NOVEL_TTF_FUNCTIONS(NOVEL_MISSING_BIND)
        return api;
    }();
    return instance;
}

const TextApi& missingTextApi()
{
    static const TextApi instance = [] {
        TextApi api;
        NOVEL_FONTCONFIG_FUNCTIONS(NOVEL_MISSING_BIND)
        NOVEL_HARFBUZZ_FUNCTIONS(NOVEL_MISSING_BIND)
        NOVEL_FRIBIDI_FUNCTIONS(NOVEL_MISSING_BIND)
        return api;
    }();
    return instance;
}

} // namespace

const WindowApi& sdl()
{
    // Both branches are lvalues of one type, so the reference binds to the chosen table itself and
    // no copy is made.
    static const WindowApi& api = loaded().plugin ? *loaded().plugin->window : missingWindowApi();
    return api;
}

const TextApi& textLibrary()
{
    static const TextApi& api = loaded().plugin ? *loaded().plugin->text : missingTextApi();
    return api;
}

bool windowLibraryLoaded(std::string* why)
{
    // Written on success too: `why` is then cleared, since the error stays empty.
    if (why)
        *why = loaded().error;
    return loaded().plugin != nullptr;
}

} // namespace engine
