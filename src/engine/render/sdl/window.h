#pragma once
// The game's window: SDL video, a resizable window with a vsync'd renderer and its
// render backend, and the translation of the window's events into the engine's input
// (pointer and touch in window pixels, keys, typed and pasted text, view size).
#include "engine/core/error.h"
#include "engine/core/math.h"
#include "engine/core/result.h"
#include "engine/render/sdl/gamepads.h"
#include "engine/render/sdl/window_backend.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

struct SDL_Renderer;
struct SDL_Window;
union SDL_Event;
struct SDL_KeyboardEvent;
struct SDL_TouchFingerEvent;
struct SDL_WindowEvent;

namespace engine {

class Engine;
class Input;

struct WindowOptions {
    std::string title;
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
};

// What one pump brought in, beyond what went to the engine's input.
struct WindowEvents {
    bool any = false;                 // at least one event came: run the next frame at once
    bool closeRequested = false;      // the window was closed, or the process asked to stop
    bool screenshotRequested = false; // F12
};

class Window {
public:
    // The window, or why there is none: its error concerns "the display" (no display, no
    // renderer) or, when the window library itself could not be loaded, this.
    static constexpr std::string_view kWindowLibraryMissing = "the window library";
    static Result<std::unique_ptr<Window>, Error> open(const WindowOptions& options);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // The drawable size in pixels.
    Vec2 size() const;
    // The display's refresh rate in Hz (60 when it is not known).
    int refreshRate() const;
    const char* rendererName() const;
    WindowBackend& backend() { return *m_backend; }
    // Whether any of the window can be seen (not minimized or hidden).
    bool shown() const { return m_shown; }

    // Waits up to `timeoutMs` for an event (0: takes only what is pending), then reports
    // every pending event to `engine`.
    WindowEvents pump(Engine& engine, int timeoutMs);
    // Text input (and the input method) on while a field is being edited.
    void setTextInput(bool on);
    // Fills the screen (the desktop's mode, no mode switch) or returns to the window.
    void setFullscreen(bool on);
    bool fullscreen() const { return m_fullscreen; }
    // A modal error box over the window; returns once the player closes it.
    void showError(const std::string& title, const std::string& text);

private:
    Window(SDL_Window* window, SDL_Renderer* renderer);
    void handle(const SDL_Event& event, Engine& engine, WindowEvents& out);
    // The steps of handle, one kind of event each.
    void handleWindowChange(const SDL_WindowEvent& event, Engine& engine, WindowEvents& out);
    void handleMouse(const SDL_Event& event, Input& input);
    void handleFinger(const SDL_TouchFingerEvent& event, Input& input);
    void handleKey(const SDL_KeyboardEvent& event, Engine& engine, WindowEvents& out);
    Vec2 toPixels(float windowX, float windowY) const;
    void flushMove(Engine& engine);

    SDL_Window* m_window;
    SDL_Renderer* m_renderer;
    std::unique_ptr<WindowBackend> m_backend;
    Vec2 m_pointer;
    std::optional<Vec2> m_pendingMove;
    std::optional<long long> m_finger; // the one touch that acts as the pointer
    bool m_textInput = false;
    bool m_shown = true;
    bool m_fullscreen = false;
    Gamepads m_gamepads; // closed before the window goes
};

} // namespace engine
