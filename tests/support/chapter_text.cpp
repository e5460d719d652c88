/*
 * Scans the raw XML text for dialogue elements without parsing it, passes over empty ones and the
 * [NoDialogue] marker, and returns a shortened start of the first one left.
 */
#include "support/chapter_text.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace novel::testing {

std::string openingWordsOfChapter(const std::filesystem::path& chapterXml, std::size_t longest)
{
    std::ifstream in(chapterXml, std::ios::binary);
    std::ostringstream read;
    read << in.rdbuf();
    const std::string xml = read.str();
    const std::string open = "<dialogText>", close = "</dialogText>";
    for (auto at = xml.find(open); at != std::string::npos; at = xml.find(open, at)) {
        at += open.size();
        const auto end = xml.find(close, at);
        if (end == std::string::npos)
            break;
        std::string text = xml.substr(at, end - at);
        if (text.empty() || text == "[NoDialogue]")
            continue;
        // With no special character the search gives npos, so `longest` decides. A cut at 40
        // characters that lands inside a word goes back to the last space.
        text = text.substr(0, std::min(text.find_first_of("&<["), longest));
        // End on a whole word, so the words read the same however the line is typed out.
        if (const auto space = text.find_last_of(' '); text.size() == longest && space != std::string::npos)
            text.resize(space);
        return text;
    }
    return {};
}

} // namespace novel::testing
