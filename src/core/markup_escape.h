#pragma once
// Text put into the XML and HTML the story tools write: story files, JUnit reports,
// coverage pages.
#include <string>
#include <string_view>

namespace novel {

// `text` with &, <, > and " escaped; with `dropControls`, control characters other than
// tab and newline (not allowed in XML 1.0) become spaces.
inline std::string markupEscaped(std::string_view text, bool dropControls = false)
{
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        switch (ch) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            if (dropControls && static_cast<unsigned char>(ch) < 0x20 && ch != '\t' && ch != '\n')
                out += ' ';
            else
                out += ch;
        }
    }
    return out;
}

} // namespace novel
