#include "engine/core/input.h"

#include <algorithm>

namespace engine {

namespace {
constexpr std::array<std::string_view, keyCount> keyNames {
    "Escape", "Space", "LeftControl", "RightControl", "Q", "Return", "Backspace", "Tab", "F12"};
static_assert(keyNames.size() == keyCount, "every key has a name");
}

std::string_view keyName(Key key) { return keyNames[std::size_t(key)]; }

std::optional<Key> keyFromName(std::string_view name)
{
    for (std::size_t i = 0; i < keyCount; ++i)
        if (keyNames[i] == name)
            return Key(i);
    return std::nullopt;
}

void Input::reportKey(Key key, bool down) { m_pending[index(key)].push_back(down); }

void Input::beginFrame()
{
    for (std::size_t i = 0; i < keyCount; ++i) {
        m_down[i] = m_up[i] = false;
        auto& queue = m_pending[i];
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
    m_frameText = std::exchange(m_text, {});
}

} // namespace engine
