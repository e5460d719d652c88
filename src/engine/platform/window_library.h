/*
 * Keeps the window and font functions as lists of macro rows and builds a struct of function
 * pointers from them. window_library.cpp expands the same rows into fallback functions and a table
 * that points at them, while window_plugin.cpp expands them into a table of the real addresses. A
 * call goes through sdl(), which settles on one of the two tables the first time it is used, and
 * then through the pointer named after the function. Since all the expansions read one list, a new
 * row adds the pointer, the fallback and the binding together.
 */
#pragma once
// The window and font libraries (SDL2, SDL2_ttf), reached through the window plug-in
// (plugin.h), which also carries the text libraries (text_library.h): the engine calls
// them as sdl().SDL_CreateWindow(...). The plug-in opens on the first call of any of
// them. When it, or a library it needs, is missing, each call answers as the library
// does on failure (null, -1, false, nothing done) and sdl().SDL_GetError() says which
// library is missing; nothing crashes. The window and the offscreen painter ask first
// and say so.
#include <SDL.h>
#include <SDL_ttf.h>

#include <string>

// Every window and font library function the engine calls, as the headers declare it:
// (return type, name, parameters, arguments, the answer when the library is missing).
// Calls that can fail answer as the library does on failure; a missing library never
// looks like a success, and an event loop finds no events.
// clang-format off: one function a line, which the formatter would pack.
#define NOVEL_SDL_FUNCTIONS(X)                                                                                         \
    X(SDL_Surface*, SDL_CreateRGBSurfaceWithFormat, (Uint32 flags, int width, int height, int depth, Uint32 format),   \
      (flags, width, height, depth, format), nullptr)                                                                  \
    X(SDL_Renderer*, SDL_CreateRenderer, (SDL_Window * window, int index, Uint32 flags), (window, index, flags),       \
      nullptr)                                                                                                         \
    X(SDL_Renderer*, SDL_CreateSoftwareRenderer, (SDL_Surface * surface), (surface), nullptr)                          \
    X(SDL_Texture*, SDL_CreateTexture, (SDL_Renderer * renderer, Uint32 format, int access, int w, int h),             \
      (renderer, format, access, w, h), nullptr)                                                                       \
    X(SDL_Texture*, SDL_CreateTextureFromSurface, (SDL_Renderer * renderer, SDL_Surface * surface),                    \
      (renderer, surface), nullptr)                                                                                    \
    X(SDL_Window*, SDL_CreateWindow, (const char* title, int x, int y, int w, int h, Uint32 flags),                    \
      (title, x, y, w, h, flags), nullptr)                                                                             \
    X(void, SDL_Delay, (Uint32 ms), (ms), void())                                                                      \
    X(void, SDL_DestroyRenderer, (SDL_Renderer * renderer), (renderer), void())                                        \
    X(void, SDL_DestroyTexture, (SDL_Texture * texture), (texture), void())                                            \
    X(void, SDL_DestroyWindow, (SDL_Window * window), (window), void())                                                \
    X(int, SDL_FillRect, (SDL_Surface * dst, const SDL_Rect* rect, Uint32 color), (dst, rect, color), -1)              \
    X(void, SDL_FlushEvent, (Uint32 type), (type), void())                                                             \
    X(void, SDL_FlushEvents, (Uint32 minType, Uint32 maxType), (minType, maxType), void())                             \
    X(void, SDL_FreeSurface, (SDL_Surface * surface), (surface), void())                                               \
    X(void*, SDL_GL_GetProcAddress, (const char* proc), (proc), nullptr)                                               \
    X(void, SDL_GameControllerClose, (SDL_GameController * gamecontroller), (gamecontroller), void())                  \
    X(const char*, SDL_GameControllerName, (SDL_GameController * gamecontroller), (gamecontroller), nullptr)           \
    X(SDL_GameController*, SDL_GameControllerOpen, (int joystick_index), (joystick_index), nullptr)                    \
    X(char*, SDL_GetClipboardText, (), (), nullptr)                                                                    \
    X(const char*, SDL_GetCurrentVideoDriver, (), (), nullptr)                                                         \
    X(const char*, SDL_GetError, (), (), engine::missingWindowLibrary())                                               \
    X(const char*, SDL_GetHint, (const char* name), (name), nullptr)                                                   \
    X(int, SDL_GetRendererInfo, (SDL_Renderer * renderer, SDL_RendererInfo * info), (renderer, info), -1)              \
    X(int, SDL_GetRendererOutputSize, (SDL_Renderer * renderer, int* w, int* h), (renderer, w, h), -1)                 \
    X(int, SDL_GetWindowDisplayMode, (SDL_Window * window, SDL_DisplayMode * mode), (window, mode), -1)                \
    X(void, SDL_GetWindowSize, (SDL_Window * window, int* w, int* h), (window, w, h), void())                          \
    X(int, SDL_InitSubSystem, (Uint32 flags), (flags), -1)                                                             \
    X(SDL_bool, SDL_IsGameController, (int joystick_index), (joystick_index), SDL_FALSE)                               \
    X(int, SDL_JoystickAttachVirtual, (SDL_JoystickType type, int naxes, int nbuttons, int nhats),                     \
      (type, naxes, nbuttons, nhats), -1)                                                                              \
    X(void, SDL_JoystickClose, (SDL_Joystick * joystick), (joystick), void())                                          \
    X(int, SDL_JoystickDetachVirtual, (int device_index), (device_index), -1)                                          \
    X(SDL_JoystickID, SDL_JoystickGetDeviceInstanceID, (int device_index), (device_index), -1)                         \
    X(SDL_Joystick*, SDL_JoystickOpen, (int device_index), (device_index), nullptr)                                    \
    X(int, SDL_JoystickSetVirtualButton, (SDL_Joystick * joystick, int button, Uint8 value),                           \
      (joystick, button, value), -1)                                                                                   \
    X(void, SDL_JoystickUpdate, (), (), void())                                                                        \
    X(Uint32, SDL_MapRGBA, (const SDL_PixelFormat* format, Uint8 r, Uint8 g, Uint8 b, Uint8 a), (format, r, g, b, a),  \
      0)                                                                                                               \
    X(int, SDL_NumJoysticks, (), (), 0)                                                                                \
    X(int, SDL_PollEvent, (SDL_Event * event), (event), 0)                                                             \
    X(void, SDL_PumpEvents, (), (), void())                                                                            \
    X(int, SDL_PushEvent, (SDL_Event * event), (event), -1)                                                            \
    X(void, SDL_QuitSubSystem, (Uint32 flags), (flags), void())                                                        \
    X(int, SDL_RenderClear, (SDL_Renderer * renderer), (renderer), -1)                                                 \
    X(int, SDL_RenderCopy,                                                                                             \
      (SDL_Renderer * renderer, SDL_Texture * texture, const SDL_Rect* srcrect, const SDL_Rect* dstrect),              \
      (renderer, texture, srcrect, dstrect), -1)                                                                       \
    X(int, SDL_RenderCopyExF,                                                                                          \
      (SDL_Renderer * renderer, SDL_Texture * texture, const SDL_Rect* srcrect, const SDL_FRect* dstrect,              \
       const double angle, const SDL_FPoint* center, const SDL_RendererFlip flip),                                     \
      (renderer, texture, srcrect, dstrect, angle, center, flip), -1)                                                  \
    X(int, SDL_RenderCopyF,                                                                                            \
      (SDL_Renderer * renderer, SDL_Texture * texture, const SDL_Rect* srcrect, const SDL_FRect* dstrect),             \
      (renderer, texture, srcrect, dstrect), -1)                                                                       \
    X(int, SDL_RenderFillRectF, (SDL_Renderer * renderer, const SDL_FRect* rect), (renderer, rect), -1)                \
    X(int, SDL_RenderFlush, (SDL_Renderer * renderer), (renderer), -1)                                                 \
    X(SDL_Window*, SDL_RenderGetWindow, (SDL_Renderer * renderer), (renderer), nullptr)                                \
    X(void, SDL_RenderPresent, (SDL_Renderer * renderer), (renderer), void())                                          \
    X(int, SDL_RenderReadPixels,                                                                                       \
      (SDL_Renderer * renderer, const SDL_Rect* rect, Uint32 format, void* pixels, int pitch),                         \
      (renderer, rect, format, pixels, pitch), -1)                                                                     \
    X(int, SDL_RenderSetClipRect, (SDL_Renderer * renderer, const SDL_Rect* rect), (renderer, rect), -1)               \
    X(int, SDL_SetClipboardText, (const char* text), (text), -1)                                                       \
    X(SDL_bool, SDL_SetHint, (const char* name, const char* value), (name, value), SDL_FALSE)                          \
    X(int, SDL_SetRenderDrawBlendMode, (SDL_Renderer * renderer, SDL_BlendMode blendMode), (renderer, blendMode), -1)  \
    X(int, SDL_SetRenderDrawColor, (SDL_Renderer * renderer, Uint8 r, Uint8 g, Uint8 b, Uint8 a),                      \
      (renderer, r, g, b, a), -1)                                                                                      \
    X(int, SDL_SetSurfaceBlendMode, (SDL_Surface * surface, SDL_BlendMode blendMode), (surface, blendMode), -1)        \
    X(int, SDL_SetTextureAlphaMod, (SDL_Texture * texture, Uint8 alpha), (texture, alpha), -1)                         \
    X(int, SDL_SetTextureBlendMode, (SDL_Texture * texture, SDL_BlendMode blendMode), (texture, blendMode), -1)        \
    X(int, SDL_SetTextureColorMod, (SDL_Texture * texture, Uint8 r, Uint8 g, Uint8 b), (texture, r, g, b), -1)         \
    X(int, SDL_SetTextureScaleMode, (SDL_Texture * texture, SDL_ScaleMode scaleMode), (texture, scaleMode), -1)        \
    X(int, SDL_SetWindowFullscreen, (SDL_Window * window, Uint32 flags), (window, flags), -1)                          \
    X(int, SDL_ShowSimpleMessageBox, (Uint32 flags, const char* title, const char* message, SDL_Window* window),       \
      (flags, title, message, window), -1)                                                                             \
    X(void, SDL_StartTextInput, (), (), void())                                                                        \
    X(void, SDL_StopTextInput, (), (), void())                                                                         \
    X(int, SDL_UpdateTexture, (SDL_Texture * texture, const SDL_Rect* rect, const void* pixels, int pitch),            \
      (texture, rect, pixels, pitch), -1)                                                                              \
    X(int, SDL_UpdateWindowSurfaceRects, (SDL_Window * window, const SDL_Rect* rects, int numrects),                   \
      (window, rects, numrects), -1)                                                                                   \
    X(int, SDL_UpperBlit, (SDL_Surface * src, const SDL_Rect* srcrect, SDL_Surface* dst, SDL_Rect* dstrect),           \
      (src, srcrect, dst, dstrect), -1)                                                                                \
    X(int, SDL_WaitEventTimeout, (SDL_Event * event, int timeout), (event, timeout), 0)                                \
    X(void, SDL_free, (void* mem), (mem), void())                                                                      \
    X(size_t, SDL_strlcpy, (char* dst, const char* src, size_t maxlen), (dst, src, maxlen), 0)

// The rows have the same five columns as the SDL list, because both lists are handed to the same
// macros. Parentheses around the parameters keep their commas from splitting the row: TTF_SizeUTF8
// becomes `int TTF_SizeUTF8(TTF_Font * font, const char* text, int* w, int* h) { return -1; }`,
// which leaves `w` and `h` unwritten, so a caller must look at the result before reading them.
// Void functions pass `void()` so that the shared `return failed;` still compiles. The font
// measures have no failure code and answer 0, so a line height of 0 must not be used as a divisor.
#define NOVEL_TTF_FUNCTIONS(X)                                                                                         \
    X(void, TTF_CloseFont, (TTF_Font * font), (font), void())                                                          \
    X(int, TTF_FontAscent, (const TTF_Font* font), (font), 0)                                                          \
    X(int, TTF_FontHeight, (const TTF_Font* font), (font), 0)                                                          \
    X(int, TTF_FontLineSkip, (const TTF_Font* font), (font), 0)                                                        \
    X(int, TTF_GlyphIsProvided32, (TTF_Font * font, Uint32 ch), (font, ch), 0)                                         \
    X(int, TTF_Init, (), (), -1)                                                                                       \
    X(TTF_Font*, TTF_OpenFontIndex, (const char* file, int ptsize, long index), (file, ptsize, index), nullptr)        \
    X(void, TTF_Quit, (), (), void())                                                                                  \
    X(SDL_Surface*, TTF_RenderUTF8_Blended, (TTF_Font * font, const char* text, SDL_Color fg), (font, text, fg),       \
      nullptr)                                                                                                         \
    X(int, TTF_SetFontDirection, (TTF_Font * font, TTF_Direction direction), (font, direction), -1)                    \
    X(int, TTF_SetFontScriptName, (TTF_Font * font, const char* script), (font, script), -1)                           \
    X(int, TTF_SizeUTF8, (TTF_Font * font, const char* text, int* w, int* h), (font, text, w, h), -1)
// clang-format on

namespace engine {

// The pointer's type is taken from the library's own declaration, not from the row, so the
// TTF_Init row becomes `decltype(&::TTF_Init) TTF_Init = nullptr;`. A row whose return type or
// parameters differ from the header then fails to compile where its fallback is assigned to the
// pointer. decltype does not evaluate its operand, so this needs the library's header but no link
// against the library, which is what lets the engine start without it. The leading `::` is needed
// because the member has the same name as the function, and the lookup must find the global one.
#define NOVEL_WINDOW_POINTER(type, name, params, args, failed) decltype(&::name) name = nullptr;
// The plug-in fills this struct and the engine reads it through a pointer, so both must be built
// from the same lists in the same order. The offsets follow the rows: with 8-byte pointers
// SDL_CreateWindow, the sixth row, sits at byte 40. If a row were added above it in the engine
// alone, the engine would read byte 48, where the plug-in had put SDL_Delay, and would call that
// with the wrong arguments. Rebuild the plug-in and the engine together after a row is added,
// removed or moved. The pointers start null, and both builders overwrite them by expanding these
// two lists.
struct WindowApi {
    // Members carry the functions' own names, so a call differs from a direct one only by the
    // `sdl().` in front. This also works for names the SDL headers define as macros:
    // SDL_BlitSurface stands for SDL_UpperBlit, so the list holds SDL_UpperBlit and
    // `sdl().SDL_BlitSurface(...)` reaches it. A function that is not in a list has no member, and
    // calling it through sdl() is a compile error. The same name in two rows is an error as well,
    // as it would declare the member twice. The macro supplies the semicolons, so none follow
    // these lines.
    NOVEL_SDL_FUNCTIONS(NOVEL_WINDOW_POINTER)
    NOVEL_TTF_FUNCTIONS(NOVEL_WINDOW_POINTER)
};
#undef NOVEL_WINDOW_POINTER

// Pointers and references to TextApi are all this header needs, so a declaration is enough and
// text_library.h stays out of the files that only draw or read events. Code that uses a member of
// textLibrary()'s result must include text_library.h itself, because the type is incomplete here.
// window_library.cpp and window_plugin.cpp do so, as they each build a TextApi by value.
struct TextApi;

// What the window plug-in's factory function (`novel_window_plugin`) hands back.
struct WindowPlugin {
    // Points at a constant inside the plug-in and is not owned here, so it is good only while the
    // plug-in stays loaded. The plug-in fills that table as its static objects are initialised
    // during loading, before its factory function can be called. sdl() dereferences this pointer
    // without a null check, so a factory must set it. The factory returns the whole WindowPlugin
    // as `const void*` and loaded() casts it back, so the compiler cannot notice if some other
    // object, such as the bare WindowApi, is returned instead.
    const WindowApi* window;
    // Follows the same rules as `window`, with textLibrary() as its reader. Both tables arrive
    // through one plug-in, so they are real together or fallbacks together: if the plug-in cannot
    // be opened because a text library is absent, sdl() answers with failures too, even where SDL
    // itself is installed. A member added to this struct changes what the engine and the plug-in
    // pass between them, so both need rebuilding, and kPlugin in window_plugin.cpp, which lists
    // its values by position, needs the new one in the matching place.
    const TextApi* text;
};

// The window and font functions: the plug-in's, or those that answer as on failure.
const WindowApi& sdl();
// The text libraries' functions, from the same plug-in (text_library.h).
const TextApi& textLibrary();

// Whether the window plug-in and its libraries load, opening them on the first call;
// when they do not, `why` says which library is missing and why.
bool windowLibraryLoaded(std::string* why = nullptr);

} // namespace engine
