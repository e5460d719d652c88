/*
 * Turns a GameSettings value into JSON text by joining strings, with the layout written out by
 * hand and each value passed through one escaping helper.
 */
#include "game_settings.h"

#include <cstdio>
#include <string_view>

namespace novel::content {
namespace {

std::string quoted(std::string_view text)
{
    std::string out = "\"";
    for (char c : text) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                // Six characters and the terminator need seven bytes.
                char buffer[8];
                std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
                out += buffer;
            } else {
                out += c;
            }
        }
    }
    return out + "\"";
}

} // namespace

std::string writeGameSettings(const GameSettings& s)
{
    std::string out = "{\n";
    out += "  \"gameName\": " + quoted(s.gameName) + ",\n";
    out += "  \"serviceUrl\": " + quoted(s.serviceUrl) + ",\n";
    out += "  \"autoLoginMailDomain\": " + quoted(s.autoLoginMailDomain) + ",\n";
    out += "  \"links\": {\n";
    out += "    \"facebookLink\": " + quoted(s.facebookLink) + ",\n";
    out += "    \"youtubeLink\": " + quoted(s.youtubeLink) + ",\n";
    out += "    \"twitterLink\": " + quoted(s.twitterLink) + ",\n";
    out += "    \"infoLink\": " + quoted(s.infoLink) + "\n";
    out += "  }\n";
    out += "}\n";
    return out;
}

} // namespace novel::content
