// What the player does in the window reaches the game: a click or a touch taps the
// control under it, the wheel scrolls, typed and pasted text goes to the field being
// edited, keys show in the frame's input, F12 and closing the window are reported.
// Needs a display (CI runs it under xvfb-run).
#include "probe_scene.h"

#include "engine/render/sdl/window.h"
#include "engine/ui/event_system.h"
#include "engine/ui/input_field.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Each test gets its own engine and real window, showing the probe scene plus a text field and a
// row button. Input is faked by pushing SDL events into the queue. Nothing reaches the game until
// frame() pumps them, so the checks follow a frame.
struct WindowEvents : ::testing::Test {
    engine::Engine engine;
    std::unique_ptr<engine::Window> window;
    int clicks = 0, rowClicks = 0;
    // Set when the scene builder runs inside startScene. It points at a component in the scene's
    // tree and is not owned here.
    engine::InputField* field = nullptr;

    void SetUp() override
    {
        // A skip or a failed assert here leaves SetUp at once and the test body does not run, but
        // TearDown still does, possibly with no window.
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "no DISPLAY: the window tests need an X display (run them under xvfb-run)";
        // SDL reads this when its video part starts, so it has to be set before the window opens.
        setenv("SDL_VIDEODRIVER", "x11", 1);
        auto opened = engine::Window::open({"events", probe::kWidth, probe::kHeight, false});
        ASSERT_TRUE(opened.ok()) << opened.error().what;
        window = std::move(opened).value();
        engine.setBackend(&window->backend());
        engine.scenes().add("Events", [this](engine::Engine& e) {
            probe::build(e);
            auto& canvas = *e.findObject("Canvas");
            // Covers (20..180, 150..180); the typing test clicks its centre, (100, 165).
            auto& f = probe::uiBox(canvas, "FirstName", {20, 150}, {160, 30});
            f.addComponent<engine::Image>();
            field = &f.addComponent<engine::InputField>();
            // A row button at the top of the scroll view's content (300..380, 150..180).
            auto& row = probe::uiBox(*e.findObject("Content"), "onRowClick", {0, 0}, {80, 30});
            row.addComponent<engine::Image>();
            row.addComponent<engine::Button>().addListener([this] { ++rowClicks; });
        });
        engine::Vec2 size = window->size();
        // The size is read back from the window, since a display may grant another one than was
        // asked for.
        engine.setScreenSize(int(size.x), int(size.y));
        engine.startScene("Events");
        auto* button = engine.findObject("onPressedClick")->getComponent<engine::Button>();
        // The probe scene shows this button held down for its picture. It is released here so that
        // a test's click starts from rest.
        button->setPressed(false);
        button->addListener([this] { ++clicks; });
        settle();
    }
    // The engine holds a plain pointer to the window's backend, and the window, declared later, is
    // destroyed before the engine. Detaching it first keeps the engine from holding a dead
    // backend.
    void TearDown() override { engine.setBackend(nullptr); }

    // Delivers the queued window events and runs the frame that sees them.
    engine::WindowEvents frame()
    {
        // The pump comes before the step, so that the step sees this batch of input. The returned
        // events cover this pump only.
        engine::WindowEvents events = window->pump(engine, 0);
        engine.step(1.0 / 60);
        return events;
    }
    void settle()
    {
        // Pumping first moves what the display has already sent into the queue; otherwise the
        // flush would miss it and it would mix with a test's own events.
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        frame();
    }

    // SDL copies the event, so callers may change and push the same struct again. A failed assert
    // leaves only this helper, and the test goes on.
    static void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
    // Takes window pixels. The event is a union, so the position is written through the member
    // that belongs to the type. The button's state stays zero even for a press: the type alone
    // tells press from release.
    void mouse(Uint32 type, int x, int y)
    {
        SDL_Event e {};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
        }
        push(e);
    }
    // Queues the move, press and release together, so a single frame() handles the whole click.
    void click(int x, int y)
    {
        mouse(SDL_MOUSEMOTION, x, y);
        mouse(SDL_MOUSEBUTTONDOWN, x, y);
        mouse(SDL_MOUSEBUTTONUP, x, y);
    }
    // Touch positions are fractions of the window, not pixels. The fixed finger id lets a release
    // pair with its press.
    void finger(Uint32 type, float x, float y)
    {
        SDL_Event e {};
        e.type = type;
        e.tfinger.fingerId = 7;
        e.tfinger.x = x;
        e.tfinger.y = y;
        push(e);
    }
    // Fills in the key code and modifiers only; the scancode stays zero.
    void key(SDL_Keycode code, bool down, Uint16 mod = 0)
    {
        SDL_Event e {};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.sym = code;
        e.key.keysym.mod = mod;
        push(e);
    }
};

} // namespace

TEST_F(WindowEvents, ClicksAndTouchesTapTheControlUnderThem)
{
    click(340, 30); // the probe's button
    frame();
    EXPECT_EQ(clicks, 1);

    click(10, 290); // nothing there
    frame();
    EXPECT_EQ(clicks, 1);

    SDL_Event right {};
    right.type = SDL_MOUSEBUTTONDOWN;
    right.button.button = SDL_BUTTON_RIGHT;
    right.button.x = 340;
    right.button.y = 30;
    push(right);
    right.type = SDL_MOUSEBUTTONUP;
    push(right);
    frame();
    EXPECT_EQ(clicks, 1) << "only the left button taps";

    // 340/400 = 0.85 and 30/300 = 0.1, the same spot the mouse clicked.
    finger(SDL_FINGERDOWN, 340.f / probe::kWidth, 30.f / probe::kHeight);
    finger(SDL_FINGERUP, 340.f / probe::kWidth, 30.f / probe::kHeight);
    frame();
    EXPECT_EQ(clicks, 2);
}

TEST_F(WindowEvents, WheelScrollsTheViewUnderThePointer)
{
    auto* view = engine.findObject("Scroller")->getComponent<engine::ScrollView>();
    // The wheel event carries no position here, so the pointer is first moved to the middle of the
    // view (300..380, 150..210).
    mouse(SDL_MOUSEMOTION, 340, 180);
    SDL_Event wheel {};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = -1;
    wheel.wheel.preciseY = -1;
    push(wheel);
    frame();
    // 1 is the top and 0 the bottom: one notch must leave the top without reaching the end.
    EXPECT_LT(view->verticalNormalizedPosition(), 1.f);
    EXPECT_GT(view->verticalNormalizedPosition(), 0.f);
}

TEST_F(WindowEvents, DraggingScrollsTheViewAndTapsNothing)
{
    auto* view = engine.findObject("Scroller")->getComponent<engine::ScrollView>();
    click(340, 165);
    frame();
    EXPECT_EQ(rowClicks, 1) << "a press and release in place is a tap";

    // The press lands on the row. The row then moves up with the pointer to (110..140), so the
    // release at 130 is still inside its box and only the drag keeps it from being a tap.
    mouse(SDL_MOUSEMOTION, 340, 170);
    mouse(SDL_MOUSEBUTTONDOWN, 340, 170);
    frame();
    mouse(SDL_MOUSEMOTION, 340, 160);
    frame();
    // The whole way from the press counts, 170 - 130 = 40, including the first short move of 10.
    // With content 200 tall in a view of 60, the position becomes about 0.714.
    mouse(SDL_MOUSEMOTION, 340, 130);
    frame();
    mouse(SDL_MOUSEBUTTONUP, 340, 130);
    frame();
    EXPECT_EQ(rowClicks, 1) << "a drag is no tap";
    // The content followed the pointer up by 40 of its 140 units of overflow.
    EXPECT_NEAR(view->verticalNormalizedPosition(), 1 - 40.f / 140, 0.01f);

    // Dragging down past the top stops there.
    mouse(SDL_MOUSEBUTTONDOWN, 340, 160);
    // Moves down 45 where only 40 were scrolled, so the last 5 must be cut off, which is why the
    // check is exact.
    mouse(SDL_MOUSEMOTION, 340, 205);
    mouse(SDL_MOUSEBUTTONUP, 340, 205);
    frame();
    EXPECT_EQ(view->verticalNormalizedPosition(), 1.f);
}

TEST_F(WindowEvents, TypedAndPastedTextGoesToTheFieldBeingEdited)
{
    SDL_Event text {};
    text.type = SDL_TEXTINPUT;
    SDL_strlcpy(text.text.text, "x", sizeof text.text.text);
    push(text);
    frame();
    EXPECT_EQ(field->text(), "") << "no field is being edited";

    click(100, 165);
    frame();
    // An assert, because the rest of the test means nothing without focus.
    ASSERT_TRUE(field->focused());
    SDL_strlcpy(text.text.text, "Ann", sizeof text.text.text);
    push(text);
    frame();
    EXPECT_EQ(field->text(), "Ann");

    SDL_SetClipboardText("Lee\n");
    // Pushed events do not change SDL's own modifier state, so Ctrl has to travel inside the key
    // event.
    key(SDLK_v, true, KMOD_LCTRL);
    key(SDLK_v, false, KMOD_LCTRL);
    frame();
    EXPECT_EQ(field->text(), "AnnLee") << "pasted, on one line";

    key(SDLK_BACKSPACE, true);
    frame();
    key(SDLK_BACKSPACE, false);
    frame();
    EXPECT_EQ(field->text(), "AnnLe");
}

TEST_F(WindowEvents, KeysF12AndClosingAreReported)
{
    key(SDLK_ESCAPE, true);
    frame();
    EXPECT_TRUE(engine.input().getKeyDown(engine::Key::Escape));
    key(SDLK_ESCAPE, false);
    frame();
    EXPECT_TRUE(engine.input().getKeyUp(engine::Key::Escape));

    key(SDLK_F12, true);
    // The request belongs to the pump that saw the press; the next one, with only the release,
    // must not repeat it.
    EXPECT_TRUE(frame().screenshotRequested);
    key(SDLK_F12, false);
    EXPECT_FALSE(frame().screenshotRequested);

    SDL_Event quit {};
    quit.type = SDL_QUIT;
    push(quit);
    EXPECT_TRUE(frame().closeRequested);
}

TEST_F(WindowEvents, ReadingKeysAndPadButtonsReachTheInput)
{
    // The keypad's 9 is expected to arrive as the same key as the 9 of the number row.
    const std::pair<SDL_Keycode, engine::Key> keys[] = {
        {SDLK_PAGEUP, engine::Key::PageUp}, {SDLK_PAGEDOWN, engine::Key::PageDown},
        {SDLK_LEFT, engine::Key::Left},     {SDLK_RIGHT, engine::Key::Right},
        {SDLK_a, engine::Key::A},           {SDLK_F11, engine::Key::F11},
        {SDLK_1, engine::Key::Digit1},      {SDLK_KP_9, engine::Key::Digit9},
        {SDLK_RALT, engine::Key::RightAlt}, {SDLK_LSHIFT, engine::Key::LeftShift},
    };
    for (auto [code, expected] : keys) {
        SCOPED_TRACE(engine::keyName(expected));
        key(code, true);
        frame();
        EXPECT_TRUE(engine.input().getKeyDown(expected));
        // Released before the next round, so that no key stays held while another is tested.
        key(code, false);
        frame();
    }
    // A controller's button (as SDL reports it once a pad is open).
    SDL_Event pad {};
    pad.type = SDL_CONTROLLERBUTTONDOWN;
    pad.cbutton.button = SDL_CONTROLLER_BUTTON_START;
    push(pad);
    frame();
    EXPECT_TRUE(engine.input().getKeyDown(engine::Key::PadStart));
}

TEST_F(WindowEvents, FullscreenIsSwitchedAndBack)
{
    window->setFullscreen(true);
    EXPECT_TRUE(window->fullscreen());
    frame();
    window->setFullscreen(false);
    EXPECT_FALSE(window->fullscreen());
    frame();
}

TEST_F(WindowEvents, AMinimizedWindowPaintsNothingUntilItIsBack)
{
    auto windowEvent = [](Uint8 what) {
        SDL_Event e {};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        push(e);
    };
    // Let the display server's own first window events (shown, exposed, focus) arrive
    // and drop them, so none of them lands after the pretended minimize.
    for (int i = 0; i < 4; ++i) {
        // Four rounds of 25 ms give the server about a tenth of a second.
        SDL_PumpEvents();
        SDL_Delay(25);
    }
    SDL_FlushEvent(SDL_WINDOWEVENT);
    frame();
    auto* slider = engine.findObject("VolumeSlider")->getComponent<engine::Slider>();
    windowEvent(SDL_WINDOWEVENT_MINIMIZED);
    // Changes something visible, so that an unpainted frame is due to the minimizing and not to a
    // still picture. The new value is then still waiting to be shown when the window is restored.
    slider->setValueWithoutNotify(0.6f);
    frame();
    EXPECT_FALSE(window->shown());
    EXPECT_FALSE(window->backend().presentedLastFrame());

    windowEvent(SDL_WINDOWEVENT_RESTORED);
    frame();
    EXPECT_TRUE(window->shown());
    EXPECT_TRUE(window->backend().presentedLastFrame());
}
