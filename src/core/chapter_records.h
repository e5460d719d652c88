#pragma once
// What the chapter reader works with: the element name -> field tables of series, scenes and options, and the way their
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

// What a chapter reader keeps from record to record: the field orders it has learned,
// the blocks records come from, and how long the last list of each kind was (a list
// starts with room for as many: series written by one tool tend to be alike, and the
// list then grows without moving).
class ChapterRecordMaker {
public:
    explicit ChapterRecordMaker(int chapterId) : m_chapterId(chapterId) {}

    FieldOrder seriesOrder, sceneOrder, optionOrder;

    std::shared_ptr<SceneModel> newScene()
    {
        std::shared_ptr<SceneModel> scene = m_scenes.next();
        scene->chapterID = m_chapterId;
        return scene;
    }
    std::shared_ptr<OptionsModel> newOption() { return m_options.next(); }

    void add(SceneSeriesModel& series, std::shared_ptr<SceneModel> scene)
    {
        startList(series._scenes, m_lastSceneCount);
        series.AddScene(std::move(scene));
    }
    void add(SceneSeriesModel& series, std::shared_ptr<OptionsModel> option)
    {
        startList(series._options, m_lastOptionCount);
        series.AddOption(std::move(option));
    }
    // After a container of scenes or options.
    void listsRead(const SceneSeriesModel& series)
    {
        if (series._scenes)
            m_lastSceneCount = series._scenes->size();
        if (series._options)
            m_lastOptionCount = series._options->size();
    }

private:
    template<typename List>
    static void startList(std::optional<List>& list, std::size_t lastCount)
    {
        if (!list)
            list.emplace().reserve(lastCount);
    }

    int m_chapterId;
    RecordBlocks<SceneModel> m_scenes;
    RecordBlocks<OptionsModel> m_options;
    std::size_t m_lastSceneCount = 0;
    std::size_t m_lastOptionCount = 0;
};

} // namespace novel
