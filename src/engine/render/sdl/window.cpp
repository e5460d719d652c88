// The window and its events.
//
//   Window::open    video, window, renderer (accelerated with vsync, else software)
//   Window::pump    waits for and drains the event queue
//   Window::handle  one event: pointer, touch, wheel, keys, text, paste, window changes
#include "engine/render/sdl/window.h"

#include "engine/core/engine.h"
#include "engine/core/input.h"
#include "engine/platform/window_library.h"
#include "engine/ui/event_system.h"

#include <SDL.h>

#include <cmath>
#include <filesystem>
#include <string_view>

namespace engine {

namespace {

// Maps by keycode, so a letter follows the user's keyboard layout and not its place on the board.
// Keys without an entry give nullopt, which handleKey() drops.
std::optional<Key> keyFor(SDL_Keycode code)
{
    switch (code) {
    case SDLK_ESCAPE:
        return Key::Escape;
    case SDLK_SPACE:
        return Key::Space;
    case SDLK_LCTRL:
        return Key::LeftControl;
    case SDLK_RCTRL:
        return Key::RightControl;
    case SDLK_q:
        return Key::Q;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return Key::Return;
    case SDLK_BACKSPACE:
        return Key::Backspace;
    case SDLK_TAB:
        return Key::Tab;
    case SDLK_F12:
        return Key::F12;
    case SDLK_F5:
        return Key::F5;
    case SDLK_a:
        return Key::A;
    case SDLK_v:
        return Key::V;
    case SDLK_LEFT:
        return Key::Left;
    case SDLK_RIGHT:
        return Key::Right;
    case SDLK_UP:
        return Key::Up;
    case SDLK_DOWN:
        return Key::Down;
    case SDLK_PAGEUP:
        return Key::PageUp;
    case SDLK_PAGEDOWN:
        return Key::PageDown;
    case SDLK_F11:
        return Key::F11;
    case SDLK_F6:
        return Key::F6;
    case SDLK_F9:
        return Key::F9;
    case SDLK_LSHIFT:
        return Key::LeftShift;
    case SDLK_RSHIFT:
        return Key::RightShift;
    case SDLK_LALT:
        return Key::LeftAlt;
    case SDLK_RALT:
        return Key::RightAlt;
    // The top row and the keypad report the same digit.
    case SDLK_1:
    case SDLK_KP_1:
        return Key::Digit1;
    case SDLK_2:
    case SDLK_KP_2:
        return Key::Digit2;
    case SDLK_3:
    case SDLK_KP_3:
        return Key::Digit3;
    case SDLK_4:
    case SDLK_KP_4:
        return Key::Digit4;
    case SDLK_5:
    case SDLK_KP_5:
        return Key::Digit5;
    case SDLK_6:
    case SDLK_KP_6:
        return Key::Digit6;
    case SDLK_7:
    case SDLK_KP_7:
        return Key::Digit7;
    case SDLK_8:
    case SDLK_KP_8:
        return Key::Digit8;
    case SDLK_9:
    case SDLK_KP_9:
        return Key::Digit9;
    default:
        return std::nullopt;
    }
}

// Whether the renderer is OpenGL rasterized on the CPU (as under a virtual display):
// SDL's own software renderer, which repaints only what changed, costs far less then.
bool rasterizesOnCpu(SDL_Renderer* renderer)
{
    SDL_RendererInfo info;
    // SDL's software renderer is already the one open() falls back to, so there is nothing to
    // replace.
    if (sdl().SDL_GetRendererInfo(renderer, &info) != 0 || (info.flags & SDL_RENDERER_SOFTWARE))
        return false;
    std::string_view name = info.name;
    if (!name.starts_with("opengl"))
        return false;
    using GetString = const unsigned char* (*)(unsigned int);
    // Needs a current OpenGL context, which the renderer just created provides. The function is
    // looked up at run time, so the program does not link to OpenGL, and a failed lookup leaves
    // the renderer in place.
    auto getString = reinterpret_cast<GetString>(sdl().SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* vendor = getString ? getString(0x1F01 /* GL_RENDERER */) : nullptr;
    if (!vendor)
        return false;
    std::string_view text = reinterpret_cast<const char*>(vendor);
    return text.find("llvmpipe") != std::string_view::npos || text.find("softpipe") != std::string_view::npos ||
        text.find("Software Rasterizer") != std::string_view::npos;
}

// Whether the machine has a graphics device to render with. Without one (a server, a
// container) OpenGL is rasterized on the CPU, and trying it only costs start-up time.
bool hasRenderDevice()
{
#ifdef __linux__
    std::error_code error;
    // With the error code passed, a missing directory gives an empty loop instead of an exception,
    // and the answer is no.
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", error))
        if (entry.path().filename().string().starts_with("renderD"))
            return true;
    return false;
#else
    // Other platforms are not probed: the accelerated renderer is tried and open() copes if it
    // fails.
    return true;
#endif
}

} // namespace

// Acquires the video subsystem, the window and the renderer in that order. Until the Window object
// takes them over, each failing step has to release by hand what came before it.
Result<std::unique_ptr<Window>, Error> Window::open(const WindowOptions& options)
{
    auto none = [](std::string why) { return fail(Error {std::move(why), "the display"}); };
    if (std::string why; !windowLibraryLoaded(&why))
        return fail(Error {"the window cannot open: " + why, std::string(kWindowLibraryMissing)});
    if (sdl().SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return none(sdl().SDL_GetError());
    // Drivers that show nothing are no display for a player.
    std::string_view driver = sdl().SDL_GetCurrentVideoDriver() ? sdl().SDL_GetCurrentVideoDriver() : "";
    // Initialisation succeeded here, so it has to be undone before reporting the failure.
    if (driver == "offscreen" || driver == "dummy") {
        sdl().SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return none("the video driver '" + std::string(driver) + "' shows nothing");
    }
    // A fullscreen game stays up when another window takes the focus.
    sdl().SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    Uint32 flags = SDL_WINDOW_RESIZABLE | (options.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
#ifdef __EMSCRIPTEN__
    // A phone's page has three pixels to the point: drawn at its own density, text is sharp.
    flags |= SDL_WINDOW_ALLOW_HIGHDPI;
#endif
    SDL_Window* window = sdl().SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                                options.width, options.height, flags);
    if (!window) {
        // The message is copied before the clean-up, since further SDL calls may replace it.
        std::string why = sdl().SDL_GetError();
        sdl().SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return none(why);
    }
    // The software renderer shows its frames straight through the window system, not
    // through an OpenGL texture.
    sdl().SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // SDL_GetHint also sees the environment variable of that name. A driver chosen this way is
    // tried even without a render device and is kept even if it rasterizes on the CPU.
    bool driverChosen = sdl().SDL_GetHint(SDL_HINT_RENDER_DRIVER) != nullptr;
    SDL_Renderer* renderer = nullptr;
    if (driverChosen || hasRenderDevice())
        renderer = sdl().SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    // Whether OpenGL runs on the CPU can only be asked of a live renderer, so it is created first
    // and thrown away if the answer is yes.
    if (renderer && !driverChosen && rasterizesOnCpu(renderer)) {
        sdl().SDL_DestroyRenderer(renderer);
        renderer = nullptr;
    }
    // Reached in three cases: no render device, an accelerated renderer that failed, or one just
    // discarded.
    if (!renderer)
        renderer = sdl().SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer) {
        std::string why = sdl().SDL_GetError();
        sdl().SDL_DestroyWindow(window);
        sdl().SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return none(why);
    }
    // Typing is off until a field is edited, so keys do not reach an input method.
    sdl().SDL_StopTextInput();
    // From here the Window owns both handles, and its destructor releases them.
    auto opened = std::unique_ptr<Window>(new Window(window, renderer));
    // Has to match the flag the window was created with, because setFullscreen() does nothing when
    // asked for the state it believes it has.
    opened->m_fullscreen = options.fullscreen;
    opened->m_gamepads.open();
    return opened;
}

void Window::showError(const std::string& title, const std::string& text)
{
    sdl().SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), m_window);
}

Window::Window(SDL_Window* window, SDL_Renderer* renderer)
    : m_window(window), m_renderer(renderer), m_backend(std::make_unique<WindowBackend>(renderer))
{
}

// Runs in reverse order of creation. The backend was built on the renderer and goes first, while
// the renderer and window still exist; the video subsystem goes last.
Window::~Window()
{
    m_backend.reset();
    sdl().SDL_DestroyRenderer(m_renderer);
    sdl().SDL_DestroyWindow(m_window);
    sdl().SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// The size in output pixels, not window units. It stays 0 by 0 if SDL cannot tell.
Vec2 Window::size() const
{
    int w = 0, h = 0;
    sdl().SDL_GetRendererOutputSize(m_renderer, &w, &h);
    return {float(w), float(h)};
}

int Window::refreshRate() const
{
    SDL_DisplayMode mode;
    // SDL reports a rate of 0 when it does not know it, so that case takes the default of 60 as
    // well.
    if (sdl().SDL_GetWindowDisplayMode(m_window, &mode) == 0 && mode.refresh_rate > 0)
        return mode.refresh_rate;
    return 60;
}

const char* Window::rendererName() const
{
    SDL_RendererInfo info;
    // The info struct is local, but its name points to text kept by SDL, so the pointer can be
    // returned.
    return sdl().SDL_GetRendererInfo(m_renderer, &info) == 0 ? info.name : "unknown";
}

void Window::setFullscreen(bool on)
{
    if (on == m_fullscreen)
        return;
    // On failure m_fullscreen keeps its old value, so a later call can try again.
    if (sdl().SDL_SetWindowFullscreen(m_window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
        return;
    m_fullscreen = on;
    m_backend->invalidate();
}

void Window::setTextInput(bool on)
{
    // Makes repeated calls cheap: SDL is told only when the state changes.
    if (on == m_textInput)
        return;
    m_textInput = on;
    if (on)
        sdl().SDL_StartTextInput();
    else
        sdl().SDL_StopTextInput();
}

Vec2 Window::toPixels(float windowX, float windowY) const
{
    // Window coordinates and drawable pixels differ on high-density displays.
    int ww = 0, wh = 0;
    sdl().SDL_GetWindowSize(m_window, &ww, &wh);
    Vec2 pixels = size();
    // A window 400 units wide with 1200 output pixels has a scale of 3, so x 100 becomes 300. A
    // window without size uses a scale of 1 and avoids dividing by zero.
    float sx = ww > 0 ? pixels.x / float(ww) : 1.f, sy = wh > 0 ? pixels.y / float(wh) : 1.f;
    return {windowX * sx, windowY * sy};
}

// Gathers into the result what the caller has to act on, while input goes straight to the engine.
// With a timeout of 0 it takes what is queued and returns without waiting.
WindowEvents Window::pump(Engine& engine, int timeoutMs)
{
    WindowEvents out;
    SDL_Event event;
    // The wait takes the first event off the queue, so it must be handled here or it would be
    // lost. On a timeout the event is not filled in and must not be read.
    if (timeoutMs > 0 && sdl().SDL_WaitEventTimeout(&event, timeoutMs))
        handle(event, engine, out);
    while (sdl().SDL_PollEvent(&event))
        handle(event, engine, out);
    // Motion at the end of the queue has no later event to push it out, so it is reported here.
    flushMove(engine);
    return out;
}

// Does nothing without a pending move. Resetting it ensures that one move is not reported twice.
void Window::flushMove(Engine& engine)
{
    if (m_pendingMove)
        engine.input().reportPointer({PointerEvent::Type::Move, *m_pendingMove, 0});
    m_pendingMove.reset();
}

void Window::handle(const SDL_Event& e, Engine& engine, WindowEvents& out)
{
    Input& input = engine.input();
    out.any = true;
    // A burst of motion is one move (each is a hit test), reported before anything else
    // the pointer does.
    bool motion = e.type == SDL_MOUSEMOTION || e.type == SDL_FINGERMOTION;
    // Keeps the order right: for motion to A, motion to B and then a press, the input sees a move
    // to B before the press.
    if (!motion)
        flushMove(engine);
    // The gamepads get each event first, and one they take goes no further.
    if (m_gamepads.handle(e, input))
        return;
    switch (e.type) {
    case SDL_QUIT:
        out.closeRequested = true;
        break;
    case SDL_WINDOWEVENT:
        handleWindowChange(e.window, engine, out);
        break;
    case SDL_RENDER_TARGETS_RESET:
        m_backend->invalidate();
        break;
    // After a device reset SDL requires textures to be created anew, whereas a targets reset loses
    // only the contents of render targets. The argument tells the backend which of the two
    // happened.
    case SDL_RENDER_DEVICE_RESET:
        m_backend->invalidate(true);
        break;
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEWHEEL:
        handleMouse(e, input);
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
        handleFinger(e.tfinger, input);
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        // Only the first press toggles. Repeats and the release go on to handleKey(), which drops
        // them because keyFor() has no entry for F3.
        if (e.type == SDL_KEYDOWN && !e.key.repeat && e.key.keysym.sym == SDLK_F3) {
            // F3 shows or hides the name of every picture on screen.
            m_backend->setPictureNamesShown(!m_backend->pictureNamesShown());
            break;
        }
        handleKey(e.key, engine, out);
        break;
    case SDL_TEXTINPUT:
        input.reportText(e.text.text);
        break;
    default:
        out.any = e.type != SDL_POLLSENTINEL;
        break;
    }
}

void Window::handleWindowChange(const SDL_WindowEvent& e, Engine& engine, WindowEvents& out)
{
    switch (e.event) {
    case SDL_WINDOWEVENT_CLOSE:
        out.closeRequested = true;
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED: {
        // A window shrunk to nothing keeps the layout it had.
        Vec2 s = size();
        // The engine takes the size in output pixels, the same units as the pointer positions.
        if (s.x >= 1 && s.y >= 1)
            engine.setScreenSize(int(s.x), int(s.y));
        m_backend->invalidate();
        break;
    }
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_HIDDEN:
        m_shown = false;
        m_backend->setShown(false);
        break;
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    // An exposed window counts as shown too, and its contents may be gone, so the backend is
    // invalidated along with the other cases.
    case SDL_WINDOWEVENT_EXPOSED:
        m_shown = true;
        m_backend->setShown(true);
        m_backend->invalidate();
        break;
    default:
        break;
    }
}

void Window::handleMouse(const SDL_Event& e, Input& input)
{
    switch (e.type) {
    case SDL_MOUSEMOTION:
        // SDL also turns touches into mouse events. Without this test here and in the cases below,
        // one tap would arrive twice.
        if (e.motion.which == SDL_TOUCH_MOUSEID)
            break; // touches are reported as themselves
        m_pointer = toPixels(float(e.motion.x), float(e.motion.y));
        // Overwrites an earlier move not yet reported, so ten motions in a row cost one report.
        m_pendingMove = m_pointer;
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT)
            break;
        m_pointer = toPixels(float(e.button.x), float(e.button.y));
        // The press is preceded by a move to the same spot, so the input knows the position even
        // if no motion came before it.
        if (e.type == SDL_MOUSEBUTTONDOWN)
            input.reportPointer({PointerEvent::Type::Move, m_pointer, 0});
        input.reportPointer(
            {e.type == SDL_MOUSEBUTTONDOWN ? PointerEvent::Type::Down : PointerEvent::Type::Up, m_pointer, 0});
        break;
    case SDL_MOUSEWHEEL: {
        if (e.wheel.which == SDL_TOUCH_MOUSEID)
            break;
        // A flipped wheel reports the opposite sign, and multiplying by -1 restores it: -0.5
        // becomes 0.5. The precise value keeps fractions of a notch from smooth-scrolling devices.
        float lines = e.wheel.preciseY * (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.f : 1.f);
        // A purely sideways scroll has no vertical part and is not reported. The wheel event
        // carries the last known pointer position.
        if (lines != 0)
            input.reportPointer({PointerEvent::Type::Wheel, m_pointer, lines});
        break;
    }
    default:
        break;
    }
}

void Window::handleFinger(const SDL_TouchFingerEvent& e, Input& input)
{
    // Only the first finger down acts as the pointer until it lifts.
    if (e.type == SDL_FINGERDOWN && !m_finger)
        m_finger = e.fingerId;
    // Other fingers are ignored. One still down when the first lifts does not take over, because
    // only a new touch can set m_finger.
    if (!m_finger || *m_finger != e.fingerId)
        return;
    Vec2 s = size();
    // Finger positions run from 0 to 1 across the window, so they scale by the output size
    // directly and not through toPixels(): 0.25 of 1200 pixels is 300.
    m_pointer = {e.x * s.x, e.y * s.y};
    if (e.type == SDL_FINGERDOWN) {
        input.reportPointer({PointerEvent::Type::Move, m_pointer, 0});
        input.reportPointer({PointerEvent::Type::Down, m_pointer, 0});
    } else if (e.type == SDL_FINGERMOTION) {
        // Held back like mouse motion. The later lift is not motion, so handle() reports this move
        // before it.
        m_pendingMove = m_pointer;
    } else {
        input.reportPointer({PointerEvent::Type::Up, m_pointer, 0});
        // Frees the pointer role for the next finger that touches down.
        m_finger.reset();
    }
}

void Window::handleKey(const SDL_KeyboardEvent& e, Engine& engine, WindowEvents& out)
{
    Input& input = engine.input();
    bool down = e.type == SDL_KEYDOWN;
    // Pastes only while something in the UI has the focus. The V key itself is still reported
    // below.
    if (down && e.keysym.sym == SDLK_v && (e.keysym.mod & KMOD_CTRL) && engine.ui().focus()) {
        if (char* clip = sdl().SDL_GetClipboardText()) {
            input.reportText(clip);
            // SDL allocates the clipboard text for the caller, so it has to be given back with
            // SDL_free.
            sdl().SDL_free(clip);
        }
    }
    auto key = keyFor(e.keysym.sym);
    if (!key)
        return;
    if (e.repeat) {
        // Held Backspace keeps erasing; other keys count once.
        if (*key == Key::Backspace && engine.ui().focus()) {
            // A release followed by a press makes each repeat look like a new stroke, and leaves
            // the key held as it really is.
            input.reportKey(Key::Backspace, false);
            input.reportKey(Key::Backspace, true);
        }
        return;
    }
    input.reportKey(*key, down);
    // F12 is reported as a key and also passed to the caller of pump(). Repeats returned above, so
    // holding it asks for one screenshot.
    if (down && *key == Key::F12)
        out.screenshotRequested = true;
}

} // namespace engine
