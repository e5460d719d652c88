#pragma once
// What both chapter readers (from the parsed document and straight from the text) share:
// the element name -> field tables of series, scenes and options, and the way their
// records are allocated and listed.
#include "core/chapter_model.h"
#include "core/field_table.h"
#include "core/options_model.h"
#include "core/scene_model.h"
#include "core/scene_series_model.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

namespace novel {

const FieldTable<SceneSeriesModel>& seriesFields();
const FieldTable<SceneModel>& sceneFields();
const FieldTable<OptionsModel>& optionFields();

// Every field of every record of `chapter`'s series, a line a record, in list order:
// two reads of one file compare equal exactly when they made the same records.
std::string describeChapterRecords(const ChapterModel& chapter);

// Scenes and options are made in blocks that their pointers share: a chapter holds
// thousands of them, and one allocation for many saves most of the allocator's work
// both when the chapter is read and when it is dropped. A held record keeps its block.
template<typename Record>
class RecordBlocks {
public:
    std::shared_ptr<Record> next()
    {
        if (m_used == kPerBlock) {
            m_block = std::make_shared<Record[]>(kPerBlock);
            m_used = 0;
        }
        return std::shared_ptr<Record>(m_block, &m_block[m_used++]);
    }

private:
    static constexpr std::size_t kPerBlock = 16;
    std::shared_ptr<Record[]> m_block;
    std::size_t m_used = kPerBlock;
};

// A list starts with room for as many records as the last one of its kind held: series
// written by one tool tend to be alike, and the list then grows without moving.
template<typename List>
void startList(std::optional<List>& list, std::size_t lastCount)
{
    if (!list)
        list.emplace().reserve(lastCount);
}

} // namespace novel
