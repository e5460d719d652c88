#pragma once
// Keyboard and pointer state as the game sees it in one frame. The host reports
// transitions as they happen; the engine latches them at the start of each frame,
// one transition per key per frame, so a press and release reported together are
// seen as down in one frame and up in the next.
#include "engine/core/math.h"

#include <array>
#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace engine {

// The keyboard keys the game reads, then the buttons of a game controller (reported as
// keys, so every control a key reaches a pad button reaches the same way).
enum class Key {
    Escape,
    Space,
    LeftControl,
    RightControl,
    Q,
    Return,
    Backspace,
    Tab,
    F12,
    F5,
    A,
    V,
    Left,
    Right,
    Up,
    Down,
    PageUp,
    PageDown,
    F11,
    LeftShift,
    RightShift,
    LeftAlt,
    RightAlt,
    Digit1,
    Digit2,
    Digit3,
    Digit4,
    Digit5,
    Digit6,
    Digit7,
    Digit8,
    Digit9,
    PadA,
    PadB,
    PadX,
    PadY,
    PadStart,
    PadBack,
    PadUp,
    PadDown,
    PadLeft,
    PadRight,
    PadLeftShoulder,
    PadRightShoulder,
    F6, // quick save
    F9, // quick load
    Count
};
constexpr std::size_t keyCount = std::size_t(Key::Count);
std::string_view keyName(Key key);
std::optional<Key> keyFromName(std::string_view name);
// Every key name, comma separated, for messages that list them.
std::string keyNameList();
// Digit1..Digit9 as 1..9; 0 for any other key.
int digitOf(Key key);

struct PointerEvent {
    enum class Type { Down, Up, Move, Wheel };
    Type type = Type::Move;
    Vec2 screen;     // window pixels, y down
    float wheel = 0; // lines, positive scrolls up
};

class Input {
public:
    // Host side.
    void reportKey(Key key, bool down);
    void reportPointer(PointerEvent event) { m_pointerQueue.push_back(event); }
    void reportText(std::string utf8) { m_text += utf8; }
    void beginFrame();

    // Game side.
    bool getKey(Key key) const { return m_held[index(key)]; }
    bool getKeyDown(Key key) const { return m_down[index(key)]; }
    bool getKeyUp(Key key) const { return m_up[index(key)]; }
    // Wheel lines turned this frame, positive up (also handed to the UI as events).
    float wheel() const { return m_wheel; }
    bool shiftHeld() const { return getKey(Key::LeftShift) || getKey(Key::RightShift); }
    bool controlHeld() const { return getKey(Key::LeftControl) || getKey(Key::RightControl); }
    // The platform's "back" action: Escape or a pad's B, once per press.
    bool backPressed() const { return getKeyDown(Key::Escape) || getKeyDown(Key::PadB); }
    bool altHeld() const { return getKey(Key::LeftAlt) || getKey(Key::RightAlt); }

    // Taken by the UI event system once per frame.
    std::deque<PointerEvent> takePointerEvents() { return std::exchange(m_pointerQueue, {}); }
    std::string takeText() { return std::exchange(m_frameText, {}); }

private:
    static std::size_t index(Key key) { return std::size_t(key); }
    std::array<bool, keyCount> m_held {};
    std::array<bool, keyCount> m_down {};
    std::array<bool, keyCount> m_up {};
    std::array<std::deque<bool>, keyCount> m_pending {};
    std::deque<PointerEvent> m_pointerQueue;
    std::string m_text;
    std::string m_frameText;
    float m_wheel = 0;
};

} // namespace engine
