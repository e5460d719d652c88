/*
 * Holds one line of UTF-8 text and edits it by whole code points. Typed text and backspaces build
 * a new string and hand it to setText, which marks the engine dirty only on a change. The focus is
 * recorded both in m_focused and in the event system, and focus and endEdit update the two
 * together.
 */
#include "engine/ui/input_field.h"

#include "engine/core/engine.h"
#include "engine/ui/event_system.h"

#include <nlohmann/json.hpp>

namespace engine {

namespace {
std::size_t codePoints(std::string_view s)
{
    std::size_t n = 0;
    // Skips continuation bytes (10xxxxxx), so a two-byte letter counts once.
    for (unsigned char c : s)
        n += (c & 0xC0) != 0x80;
    return n;
}
} // namespace

void InputField::setText(std::string value)
{
    if (value == m_text)
        return;
    setTextWithoutNotify(std::move(value));
}

void InputField::setTextWithoutNotify(std::string value)
{
    m_text = std::move(value);
    // Text can be set while no engine exists.
    if (Engine::currentOrNull())
        Engine::current().markDirty();
}

std::string InputField::displayText() const
{
    if (m_text.empty())
        return m_focused ? std::string() : placeholder;
    if (contentType == ContentType::Password) {
        std::string dots;
        for (std::size_t i = 0; i < codePoints(m_text); ++i)
            dots += "\xE2\x80\xA2"; // bullet
        return dots;
    }
    return m_text;
}

void InputField::submit()
{
    // Runs a copy, so a listener may change the list during the loop.
    auto listeners = m_onSubmit;
    for (auto& l : listeners)
        l();
}

void InputField::focus()
{
    if (!isInteractable())
        return;
    engine().ui().setFocus(this);
    m_focused = true;
    engine().markDirty();
}

void InputField::endEdit()
{
    if (!m_focused)
        return;
    // Cleared first: setFocus calls endEdit again, and the test above then returns at once.
    m_focused = false;
    if (engine().ui().focus() == this)
        engine().ui().setFocus(nullptr);
    engine().markDirty();
}

bool InputField::full() const { return characterLimit > 0 && codePoints(m_text) >= std::size_t(characterLimit); }

void InputField::appendText(std::string_view utf8)
{
    std::string next = m_text;
    for (std::size_t i = 0; i < utf8.size();) {
        unsigned char c = utf8[i];
        // The lead byte gives the length: 0xC3 >> 5 is 6, so two bytes.
        std::size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
        if (c == '\n' || c == '\r' || c == '\t') {
            ++i;
            continue; // one line only
        }
        if (characterLimit > 0 && codePoints(next) >= std::size_t(characterLimit))
            break;
        next.append(utf8.substr(i, len));
        i += len;
    }
    setText(std::move(next));
}

void InputField::backspace()
{
    if (m_text.empty())
        return;
    std::string next = m_text;
    std::size_t cut = next.size() - 1;
    // Steps back to the lead byte: for 61 C3 A9, cut goes from 2 to 1 and "a" remains.
    while (cut > 0 && (static_cast<unsigned char>(next[cut]) & 0xC0) == 0x80)
        --cut;
    next.erase(cut);
    setText(std::move(next));
}

void InputField::describe(nlohmann::ordered_json& out) const
{
    Selectable::describe(out);
    // A password never leaves the field: only its shown dots.
    out["text"] = contentType == ContentType::Password ? displayText() : m_text;
    out["focused"] = m_focused;
}

} // namespace engine
