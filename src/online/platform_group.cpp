/*
 * Maps a system description to a group by searching its lower-case form for four words in turn; a
 * text with none of them gets the default group, 0 and false.
 */
#include "online/platform_group.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

namespace novel {

PlatformGroup detectPlatformGroup(std::string_view osDescription)
{
    struct Row {
        std::string_view word;
        PlatformGroup group;
    };
    static constexpr std::array<Row, 4> kRows = {{
        {"windows", {27, true}},
        {"mac", {28, true}},
        {"ios", {25, false}},
        {"android", {26, false}},
    }};
    std::string lower(osDescription);
    // Taken as unsigned char because std::tolower is undefined for negative values other than EOF.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    for (const Row& row : kRows) {
        if (lower.find(row.word) != std::string::npos)
            return row.group;
    }
    return {};
}

} // namespace novel
