#include "core/markup_warnings.h"

#include <array>
#include <cstring>

namespace novel {

namespace {

bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isNameStart(char c) { return isAsciiLetter(c) || c == '_' || c == ':' || static_cast<unsigned char>(c) >= 0x80; }
bool isNameChar(char c) { return isNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.'; }
bool isHexDigit(char c) { return (c >= '0' && c <= '9') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'f'); }
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The length of the reference at `at` ('&' and ';' included) when it is one; 0 when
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

// Whether the '&' at `at` stands in character data, where the reader decodes references:
// not in a comment, a CDATA section, a processing instruction, a declaration or a tag.
// Told from the nearest '<' before it, so that only the text around an ampersand is
// looked at (a '<' inside a comment can mislead it; a warning is then left out).
bool inCharacterData(std::string_view text, std::size_t at)
{
    const void* found = at == 0 ? nullptr : ::memrchr(text.data(), '<', at);
    if (!found)
        return false; // before the root element: the parser refuses anything there
    const std::size_t open = std::size_t(static_cast<const char*>(found) - text.data());
    std::string_view closing = ">";
    if (text.compare(open, 4, "<!--") == 0)
        closing = "-->";
    else if (text.compare(open, 9, "<![CDATA[") == 0)
        closing = "]]>";
    else if (text.compare(open, 2, "<?") == 0)
        closing = "?>";
    const std::size_t close = text.find(closing, open);
    return close != std::string_view::npos && close + closing.size() <= at;
}

} // namespace

std::vector<MarkupWarning> findMarkupWarnings(std::string_view text)
{
    std::vector<MarkupWarning> warnings;
    // Ampersands are few in a story file: each is found with memchr and looked at alone.
    for (const char* found = static_cast<const char*>(std::memchr(text.data(), '&', text.size())); found;) {
        const std::size_t at = std::size_t(found - text.data());
        if (referenceLength(text, at) == 0 && inCharacterData(text, at)) {
            if (std::string_view name = predefinedWithoutSemicolon(text, at); !name.empty())
                warnings.push_back({at,
                                    "\"&" + std::string(name) + "\" without its \";\" is shown as written; write \"&" +
                                        std::string(name) + ";\""});
            else
                warnings.push_back({at, "a bare \"&\" is shown as written; write \"&amp;\" for an ampersand"});
        }
        found = at + 1 < text.size()
            ? static_cast<const char*>(std::memchr(text.data() + at + 1, '&', text.size() - at - 1))
            : nullptr;
    }
    return warnings;
}

std::optional<std::size_t> textAfterLastTag(std::string_view text)
{
    const void* found = text.empty() ? nullptr : ::memrchr(text.data(), '>', text.size());
    std::size_t at = found ? std::size_t(static_cast<const char*>(found) - text.data()) + 1 : 0;
    while (at < text.size() && isSpace(text[at]))
        ++at;
    if (!found || at >= text.size())
        return std::nullopt;
    return at;
}

} // namespace novel
