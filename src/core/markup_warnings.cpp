#include "core/markup_warnings.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

namespace novel {

namespace {

bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isNameStart(char c) { return isAsciiLetter(c) || c == '_' || c == ':' || static_cast<unsigned char>(c) >= 0x80; }
bool isNameChar(char c) { return isNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.'; }
bool isHexDigit(char c) { return (c >= '0' && c <= '9') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'f'); }

std::size_t pastClosing(std::string_view text, std::size_t at, std::string_view closing)
{
    std::size_t end = text.find(closing, at);
    return end == std::string_view::npos ? text.size() : end + closing.size();
}

// Past the '>' of the tag or declaration at `at`; a '>' in a quoted value does not end it.
// A document type's internal subset is stepped over as a whole.
std::size_t pastTag(std::string_view text, std::size_t at)
{
    int brackets = 0;
    for (std::size_t p = at + 1; p < text.size(); ++p) {
        const char c = text[p];
        if (c == '"' || c == '\'') {
            std::size_t close = text.find(c, p + 1);
            if (close == std::string_view::npos)
                return text.size();
            p = close;
        } else if (c == '[') {
            ++brackets;
        } else if (c == ']') {
            brackets = std::max(0, brackets - 1);
        } else if (c == '>' && brackets == 0) {
            return p + 1;
        }
    }
    return text.size();
}

// The length of the reference at `at` ('&' included, ';' included) when it is one; 0 when
// the '&' starts none.
std::size_t referenceLength(std::string_view text, std::size_t at)
{
    std::size_t p = at + 1;
    if (p < text.size() && text[p] == '#') {
        ++p;
        const bool hex = p < text.size() && text[p] == 'x';
        p += hex ? 1 : 0;
        const std::size_t digits = p;
        while (p < text.size() && (hex ? isHexDigit(text[p]) : (text[p] >= '0' && text[p] <= '9')))
            ++p;
        return p > digits && p < text.size() && text[p] == ';' ? p + 1 - at : 0;
    }
    if (p >= text.size() || !isNameStart(text[p]))
        return 0;
    while (p < text.size() && isNameChar(text[p]))
        ++p;
    return p < text.size() && text[p] == ';' ? p + 1 - at : 0;
}

// The predefined entity that the text at `at` names without its ';', if any.
std::string_view predefinedWithoutSemicolon(std::string_view text, std::size_t at)
{
    static constexpr std::array<std::string_view, 5> kNames = {"amp", "lt", "gt", "quot", "apos"};
    for (std::string_view name : kNames)
        if (text.substr(at + 1, name.size()) == name)
            return name;
    return {};
}

// The first `c` in `text` from `at`, or its size: memchr, which reads many bytes at a
// time, since this runs over every byte of a large chapter.
std::size_t nextByte(std::string_view text, std::size_t at, char c)
{
    if (at >= text.size())
        return text.size();
    const void* found = std::memchr(text.data() + at, c, text.size() - at);
    return found ? std::size_t(static_cast<const char*>(found) - text.data()) : text.size();
}

// Past the '>' of an ordinary tag at `at`: a story file's tags carry no attributes, so
// the first '>' ends one unless a quote comes before it.
std::size_t pastPlainTag(std::string_view text, std::size_t at)
{
    const std::size_t close = nextByte(text, at, '>');
    for (std::size_t p = at; p < close; ++p)
        if (text[p] == '"' || text[p] == '\'')
            return pastTag(text, at);
    return std::min(close + 1, text.size());
}

// No element of a story file lies deeper than a field of a scene or an option inside its
// record, list, series list and root; far past that, what nests is no element the game
// knows, and it skips all of it.
constexpr int kDeepestNesting = 64;

} // namespace

std::vector<MarkupWarning> findMarkupWarnings(std::string_view text)
{
    std::vector<MarkupWarning> warnings;
    int depth = 0;
    bool rootSeen = false, rootClosed = false, textAfterRootWarned = false, deepWarned = false;
    std::size_t nextAmpersand = nextByte(text, 0, '&');
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t nextTag = nextByte(text, at, '<');
        if (nextAmpersand < at)
            nextAmpersand = nextByte(text, at, '&');
        if (depth == 0 && rootClosed && !textAfterRootWarned) {
            const std::string_view between = text.substr(at, nextTag - at);
            const std::size_t visible = between.find_first_not_of(" \t\r\n");
            if (visible != std::string_view::npos) {
                warnings.push_back({at + visible, "text after the root element: the game does not read it"});
                textAfterRootWarned = true;
            }
        }
        // The references in the text before the next tag.
        while (nextAmpersand < nextTag) {
            const std::size_t amp = nextAmpersand;
            nextAmpersand = nextByte(text, amp + 1, '&');
            if (depth == 0 || referenceLength(text, amp) > 0)
                continue;
            if (std::string_view name = predefinedWithoutSemicolon(text, amp); !name.empty())
                warnings.push_back({amp,
                                    "\"&" + std::string(name) + "\" without its \";\" is shown as written; write \"&" +
                                        std::string(name) + ";\""});
            else
                warnings.push_back({amp, "a bare \"&\" is shown as written; write \"&amp;\" for an ampersand"});
        }
        at = nextTag;
        if (at >= text.size())
            break;
        const char kind = at + 1 < text.size() ? text[at + 1] : '\0';
        if (kind == '!') {
            if (text.compare(at, 4, "<!--") == 0)
                at = pastClosing(text, at, "-->");
            else if (text.compare(at, 9, "<![CDATA[") == 0)
                at = pastClosing(text, at, "]]>");
            else
                at = pastTag(text, at);
        } else if (kind == '?') {
            at = pastClosing(text, at, "?>");
        } else if (kind == '/') {
            depth = std::max(0, depth - 1);
            rootClosed = rootSeen && depth == 0;
            at = pastPlainTag(text, at);
        } else {
            if (depth == 0 && rootClosed)
                warnings.push_back({at, "a second root element: the game reads only the first"});
            const std::size_t end = pastPlainTag(text, at);
            const bool empty = end >= 2 && text[end - 2] == '/';
            rootSeen = true;
            if (!empty && ++depth > kDeepestNesting && !deepWarned) {
                std::size_t name = at + 1;
                while (name < end && isNameChar(text[name]))
                    ++name;
                warnings.push_back({at,
                                    "elements nested more than " + std::to_string(kDeepestNesting) + " deep (<" +
                                        std::string(text.substr(at + 1, name - at - 1)) +
                                        "> here): no story element nests so deep, and the game skips them"});
                deepWarned = true;
            } else if (depth == 0)
                rootClosed = true;
            at = end;
        }
    }
    return warnings;
}

} // namespace novel
