// A game controller reaches the game as the Pad* keys: driven through SDL's virtual
// joystick, plugged in after start, pressed, released and unplugged. Needs no display.
#include "engine/core/input.h"
#include "engine/render/sdl/gamepads.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

namespace {

using engine::Key;

// Starts with nothing held: `device` at -1 and `joystick` at null mean there is nothing to detach
// or close, and TearDown() tests for exactly these values.
struct VirtualPad : ::testing::Test {
    engine::Gamepads pads;
    engine::Input input;
    int device = -1;
    SDL_Joystick* joystick = nullptr;

    void SetUp() override
    {
        // The pads open before the virtual device is attached, so the controller arrives as one
        // plugged in while running.
        ASSERT_TRUE(pads.open()) << SDL_GetError();
        device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                           SDL_CONTROLLER_BUTTON_MAX, 0);
        ASSERT_GE(device, 0) << SDL_GetError();
        joystick = SDL_JoystickOpen(device);
        ASSERT_NE(joystick, nullptr) << SDL_GetError();
        // Delivers the attach events, so a test body starts with the pad already counted.
        pump();
    }
    void TearDown() override
    {
        // The handle is closed before its device is detached, and the last pump empties the queue
        // so no removal event is left for the next test.
        if (joystick)
            SDL_JoystickClose(joystick);
        if (device >= 0)
            SDL_JoystickDetachVirtual(device);
        pump();
    }
    // Hands every pending event to the pads, as the window's pump does; the frame then
    // latches what they reported.
    void pump()
    {
        SDL_PumpEvents();
        SDL_Event event;
        while (SDL_PollEvent(&event))
            pads.handle(event, input);
        input.beginFrame();
    }
    void press(SDL_GameControllerButton button, bool down)
    {
        ASSERT_EQ(SDL_JoystickSetVirtualButton(joystick, button, down ? 1 : 0), 0) << SDL_GetError();
        // Setting a virtual button only stores its state; this update turns the change into an
        // event that pump() can poll.
        SDL_JoystickUpdate();
        pump();
    }
};

TEST_F(VirtualPad, ButtonsArriveAsPadKeys)
{
    EXPECT_EQ(pads.count(), 1);
    const std::pair<SDL_GameControllerButton, Key> buttons[] = {
        {SDL_CONTROLLER_BUTTON_A, Key::PadA},
        {SDL_CONTROLLER_BUTTON_B, Key::PadB},
        {SDL_CONTROLLER_BUTTON_X, Key::PadX},
        {SDL_CONTROLLER_BUTTON_START, Key::PadStart},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, Key::PadDown},
        {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, Key::PadLeftShoulder},
        {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, Key::PadRightShoulder},
    };
    for (auto [button, key] : buttons) {
        SCOPED_TRACE(engine::keyName(key));
        // Each press() ends in one new frame, so the down edge is read in the frame after the
        // press and the up edge in the frame after the release.
        press(button, true);
        EXPECT_TRUE(input.getKeyDown(key));
        EXPECT_TRUE(input.getKey(key));
        press(button, false);
        EXPECT_TRUE(input.getKeyUp(key));
        EXPECT_FALSE(input.getKey(key));
    }
}

TEST_F(VirtualPad, UnpluggedPadIsClosed)
{
    ASSERT_EQ(pads.count(), 1);
    SDL_JoystickClose(joystick);
    // Cleared, like `device` below, so that TearDown() does not close or detach a second time.
    joystick = nullptr;
    ASSERT_EQ(SDL_JoystickDetachVirtual(device), 0);
    device = -1;
    pump();
    EXPECT_EQ(pads.count(), 0);
}

} // namespace
