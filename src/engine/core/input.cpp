/*
 * Turns the key, wheel and text reports of the host into state that holds still for one frame, and
 * maps keys to and from their names. Reports only queue up between frames; beginFrame moves them
 * into the held, down and up flags, the wheel sum and the frame's text, which the getters then
 * read. It has to run once per frame, before game code asks about input. Pointer events stay
 * queued here until the UI takes them.
 */
#include "engine/core/input.h"

#include <algorithm>

namespace engine {

namespace {
// Indexed by the value of Key, so the order must follow the enum entry for entry: two swapped
// names would still compile but name the wrong keys.
constexpr std::array<std::string_view, keyCount> keyNames {"Escape",
                                                           "Space",
                                                           "LeftControl",
                                                           "RightControl",
                                                           "Q",
                                                           "Return",
                                                           "Backspace",
                                                           "Tab",
                                                           "F12",
                                                           "F5",
                                                           "A",
                                                           "V",
                                                           "Left",
                                                           "Right",
                                                           "Up",
                                                           "Down",
                                                           "PageUp",
                                                           "PageDown",
                                                           "F11",
                                                           "LeftShift",
                                                           "RightShift",
                                                           "LeftAlt",
                                                           "RightAlt",
                                                           "1",
                                                           "2",
                                                           "3",
                                                           "4",
                                                           "5",
                                                           "6",
                                                           "7",
                                                           "8",
                                                           "9",
                                                           "PadA",
                                                           "PadB",
                                                           "PadX",
                                                           "PadY",
                                                           "PadStart",
                                                           "PadBack",
                                                           "PadUp",
                                                           "PadDown",
                                                           "PadLeft",
                                                           "PadRight",
                                                           "PadLeftShoulder",
                                                           "PadRightShoulder",
                                                           "F6",
                                                           "F9"};
static_assert(keyNames.size() == keyCount, "every key has a name");
} // namespace

// Needs a real key; Key::Count would read one past the end of the table.
std::string_view keyName(Key key) { return keyNames[std::size_t(key)]; }

// The match is exact, case included, and goes by the table's names: "1" gives Digit1, while
// "Digit1" gives nothing.
std::optional<Key> keyFromName(std::string_view name)
{
    for (std::size_t i = 0; i < keyCount; ++i)
        if (keyNames[i] == name)
            return Key(i);
    return std::nullopt;
}

std::string keyNameList()
{
    std::string out;
    for (std::string_view name : keyNames)
        out += (out.empty() ? "" : ", ") + std::string(name);
    return out;
}

int digitOf(Key key)
{
    // Relies on Digit1 to Digit9 being consecutive in the enum. Digit3 gives 3; PadA, right after
    // Digit9, gives 10 and so falls to 0.
    int n = int(key) - int(Key::Digit1) + 1;
    return n >= 1 && n <= 9 ? n : 0;
}

void Input::reportKey(Key key, bool down) { m_pending[index(key)].push_back(down); }

void Input::beginFrame()
{
    for (std::size_t i = 0; i < keyCount; ++i) {
        // Down and up last a single frame, while held carries over.
        m_down[i] = m_up[i] = false;
        auto& queue = m_pending[i];
        // With the key up and down, down, up queued, this frame takes the first down and stops;
        // the next one drops the repeated down and takes the up.
        while (!queue.empty()) {
            bool down = queue.front();
            queue.pop_front();
            if (down == m_held[i])
                continue; // a repeat changes nothing
            m_held[i] = down;
            (down ? m_down : m_up)[i] = true;
            break; // the next transition shows in the next frame
        }
    }
    // Summed afresh from events that stay in the queue, so takePointerEvents must empty it every
    // frame or the same turn counts again.
    m_wheel = 0;
    for (auto& e : m_pointerQueue)
        if (e.type == PointerEvent::Type::Wheel)
            m_wheel += e.wheel;
    // Replaces the last frame's text, so whatever takeText did not collect by now is dropped.
    m_frameText = std::exchange(m_text, {});
}

} // namespace engine
