// Save records as a damaged file or a hostile cloud copy may hold them: the reader gives
// a record within its bounds or an error, never an exception, and a record it gives is
// written back to a text that reads as the same record.
#include "saves/save_record.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto read = novel::readSaveRecord(text);
    if (!read.ok()) {
        if (read.error().what.empty())
            std::abort();
        return 0;
    }
    const novel::SaveRecord& r = read.value();
    if (r.chapterId <= 0 || r.points.size() != r.pointChapters.size() ||
        r.points.size() > novel::SaveRecord::kMaxPoints || r.words.size() > novel::SaveRecord::kMaxTextBytes)
        std::abort();
    auto again = novel::readSaveRecord(novel::writeSaveRecord(r));
    if (!again.ok() || again.value().sceneId != r.sceneId || again.value().points != r.points)
        std::abort();
    return 0;
}
