#include "core/markup_warnings.h"

#include <algorithm>
#include <array>

namespace novel {

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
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

} // namespace

std::vector<MarkupWarning> findMarkupWarnings(std::string_view text)
{
    std::vector<MarkupWarning> warnings;
    int depth = 0;
    bool rootSeen = false, rootClosed = false, textAfterRootWarned = false;
    for (std::size_t at = 0; at < text.size();) {
        const char c = text[at];
        if (c == '<') {
            if (text.compare(at, 4, "<!--") == 0) {
                at = pastClosing(text, at, "-->");
            } else if (text.compare(at, 9, "<![CDATA[") == 0) {
                at = pastClosing(text, at, "]]>");
            } else if (text.compare(at, 2, "<?") == 0) {
                at = pastClosing(text, at, "?>");
            } else if (text.compare(at, 2, "<!") == 0) {
                at = pastTag(text, at);
            } else if (text.compare(at, 2, "</") == 0) {
                depth = std::max(0, depth - 1);
                rootClosed = rootSeen && depth == 0;
                at = pastTag(text, at);
            } else {
                if (depth == 0 && rootClosed)
                    warnings.push_back({at, "a second root element: the game reads only the first"});
                const std::size_t end = pastTag(text, at);
                const bool empty = end >= 2 && text[end - 2] == '/';
                rootSeen = true;
                if (!empty)
                    ++depth;
                else if (depth == 0)
                    rootClosed = true;
                at = end;
            }
            continue;
        }
        if (depth == 0) {
            if (rootClosed && !isSpace(c) && !textAfterRootWarned) {
                warnings.push_back({at, "text after the root element: the game does not read it"});
                textAfterRootWarned = true;
            }
            ++at;
            continue;
        }
        if (c == '&') {
            if (std::size_t length = referenceLength(text, at)) {
                at += length;
                continue;
            }
            if (std::string_view name = predefinedWithoutSemicolon(text, at); !name.empty())
                warnings.push_back({at,
                                    "\"&" + std::string(name) + "\" without its \";\" is shown as written; write \"&" +
                                        std::string(name) + ";\""});
            else
                warnings.push_back({at, "a bare \"&\" is shown as written; write \"&amp;\" for an ampersand"});
        }
        at = std::min(text.find_first_of("<&", at + 1), text.size());
    }
    return warnings;
}

} // namespace novel
