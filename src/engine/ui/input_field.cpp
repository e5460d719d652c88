/*
 * Edits a one-line UTF-8 text at its end and keeps the editing state in step with the event
 * system. Typing and Backspace each build a new string and hand it to setText(), which ignores an
 * unchanged value and otherwise stores it and marks the screen changed. The limit counts code
 * points, while Backspace removes one visible character, which may span several of them. Focus
 * lives in two places, m_focused here and the event system's pointer, so focus() and endEdit()
 * update both.
 */
#include "engine/ui/input_field.h"

#include <vector>

#include "engine/core/engine.h"
#include "engine/ui/event_system.h"

#include <nlohmann/json.hpp>

namespace engine {

namespace {
std::size_t codePoints(std::string_view s)
{
    std::size_t n = 0;
    // Continuation bytes look like 10xxxxxx and are skipped: "é" (C3 A9) counts once.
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
    // Text may be set while no engine exists; then there is no screen to mark.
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
    // Runs over a copy, so a listener that adds another one does not upset the loop.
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
    // Cleared first, so that a call back into endEdit() from setFocus() would return at once.
    m_focused = false;
    // Another field may hold the focus by now; it must keep it.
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
        // The lead byte gives the length: E2 >> 4 is 14, so "€" takes 3 bytes. A stray byte counts
        // as 1.
        std::size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
        if (c == '\n' || c == '\r' || c == '\t') {
            ++i;
            continue; // one line only
        }
        // Asked before each code point, so a paste is cut between characters: with a limit of 5,
        // "abcd" plus "éx" becomes "abcdé".
        if (characterLimit > 0 && codePoints(next) >= std::size_t(characterLimit))
            break;
        next.append(utf8.substr(i, len));
        i += len;
    }
    setText(std::move(next));
}

namespace {

// The code points of a UTF-8 text, with the byte where each starts.
struct CodePoint {
    char32_t value;
    std::size_t at;
};

std::vector<CodePoint> codePointsOf(const std::string& text)
{
    std::vector<CodePoint> out;
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const std::size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
        // Keeps the lead byte's payload bits; each later byte adds six. C3 A9 gives 3, then 3 * 64
        // + 0x29 = 0xE9.
        char32_t value = len == 1 ? c : len == 2 ? c & 0x1F : len == 3 ? c & 0x0F : c & 0x07;
        for (std::size_t k = 1; k < len && i + k < text.size(); ++k)
            value = (value << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        out.push_back({value, i});
        i += len;
    }
    return out;
}

constexpr char32_t kZeroWidthJoiner = 0x200D;

// Marks that belong to the character before them: accents, variation selectors, skin
// tones, tags, the keycap, the joiner.
bool extendsThePrevious(char32_t c)
{
    return (c >= 0x0300 && c <= 0x036F) || (c >= 0x1AB0 && c <= 0x1AFF) || (c >= 0x1DC0 && c <= 0x1DFF) ||
        (c >= 0x20D0 && c <= 0x20FF) || (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xFE20 && c <= 0xFE2F) ||
        (c >= 0x1F3FB && c <= 0x1F3FF) || (c >= 0xE0020 && c <= 0xE007F) || (c >= 0xE0100 && c <= 0xE01EF) ||
        c == kZeroWidthJoiner;
}

bool regionalIndicator(char32_t c) { return c >= 0x1F1E6 && c <= 0x1F1FF; }

// Where the last character as a reader sees it starts: its marks, and emoji joined to
// it, belong to it; two regional indicators make one flag.
std::size_t lastCharacterStart(const std::vector<CodePoint>& cps)
{
    // Needs at least one code point, or the subtraction wraps; backspace() returns early on an
    // empty text.
    std::size_t start = cps.size() - 1;
    while (start > 0 && (extendsThePrevious(cps[start].value) || cps[start - 1].value == kZeroWidthJoiner))
        --start;
    if (start == cps.size() - 1 && regionalIndicator(cps[start].value)) {
        // Indicators pair up from the start of their run, so only an even run ends in a whole
        // flag. Of four, the last two go; of five, just the unpaired last one.
        std::size_t run = 0;
        while (run <= start && regionalIndicator(cps[start - run].value))
            ++run;
        if (run % 2 == 0)
            --start;
    }
    return cps[start].at;
}

} // namespace

void InputField::backspace()
{
    if (m_text.empty())
        return;
    std::string next = m_text;
    next.erase(lastCharacterStart(codePointsOf(next)));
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
