// Stored read-scenes texts as a damaged store or a hostile cloud copy may hold them:
// any text reads within the bounds (ids in range, at most kMostRanges ranges, sorted and
// apart), and what it reads encodes to a text that reads back to the same set.
#include "state/read_scene_ranges.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using novel::ReadSceneRanges;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    // Odd chapter ids stand for chapters the story does not hold.
    auto decoded = ReadSceneRanges::decode(text, [](int chapterId) { return chapterId % 2 == 0; });
    const ReadSceneRanges& read = decoded.ranges;
    if (read.rangeCount() > ReadSceneRanges::kMostRanges)
        std::abort();
    std::size_t counted = 0;
    for (const auto& [chapterId, ranges] : read.chapters()) {
        if (chapterId <= 0 || chapterId % 2 != 0)
            std::abort();
        for (std::size_t i = 0; i < ranges.size(); ++i) {
            const auto& range = ranges[i];
            if (range.first < 1 || range.last > ReadSceneRanges::kHighestSceneId || range.first > range.last)
                std::abort();
            if (i > 0 && range.first <= ranges[i - 1].last + 1)
                std::abort();
        }
        counted += ranges.size();
    }
    if (counted != read.rangeCount())
        std::abort();
    auto again = ReadSceneRanges::decode(read.encode());
    if (!(again.ranges == read) || again.dropped != 0)
        std::abort();
    return 0;
}
