// Index:
//   StoryLint            the checks, one method each, over one StoryContent
//   lintStory, runLint   entry points
#include "app/lint.h"

#include "app/media_lint.h"

#include "engine/assets/picture_bundle.h"
#include "engine/render/text_layout.h"
#include "play/play_settings.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace novel {

namespace {

using Severity = ContentFinding::Severity;

// Where a record was read. The file is the chapter's own shown path, which the content
// keeps for as long as the lint runs: one a record, copies of it were most of the work.
struct Place {
    std::string_view file;
    // 0 when the line is not known; where() then gives the file alone.
    int line = 0;
    int chapterId = 0;
};

std::string where(const Place& place)
{
    std::string file(place.file);
    return place.line > 0 ? file + ":" + std::to_string(place.line) : file;
}

// Made for one run: run() moves the findings out at its end. The order of the checks matters.
// collectIds fills the scene and background sets that checkTriggerTables asks, checkCatalogue
// gathers the absent chapters, and reportAbsentChapters comes last because the checks before it
// still count folded findings. Content, tables and options are held by reference and have to
// outlive the object.
class StoryLint {
public:
    StoryLint(const StoryContent& content, const LintTables& tables, const LintOptions& options)
        : m_content(content), m_tables(tables), m_options(options)
    {
        // The map points at the table's own rows. Should a chapter have two rows, the first one
        // stays.
        for (const ChapterCatalogueRow& row : m_tables.catalogue)
            m_catalogueRows.try_emplace(row.chapterId, &row);
    }

    std::vector<ContentFinding> run()
    {
        // What was found while reading comes first in the result. Without a readable index there
        // is nothing to check against, and every catalogue chapter would be reported as not
        // listed, so only those findings are returned.
        m_findings = m_content.findings;
        if (!m_content.indexRead)
            return std::move(m_findings);
        // Has to be settled before the first check, as foldedAway and several checks behave
        // differently in a story in progress.
        m_partial = m_options.partial || isSmallPartOfCatalogue(m_content, m_tables);
        collectIds();
        checkCatalogue();
        checkUncataloguedChapters();
        checkJumps();
        checkTriggerTables();
        checkMenuTables();
        checkAssets();
        lintMedia(m_content.contentDir, m_findings, &m_content.encodingChecked);
        checkReachability();
        checkDialogueFits();
        reportAbsentChapters();
        return std::move(m_findings);
    }

private:
    // The file name is copied into the finding, so findings stay valid after the content they were
    // made from is gone.
    void report(Severity severity, std::string_view file, int line, std::string message)
    {
        m_findings.push_back({severity, std::string(file), line, std::move(message)});
    }
    void error(std::string_view file, int line, std::string message)
    {
        report(Severity::Error, file, line, std::move(message));
    }
    // Story-wide findings (fixed ids of the program) are reported against the index.
    void storyError(std::string message) { error(m_content.indexFile, 0, std::move(message)); }

    // Records are looked up by address, so callers have to pass the object the content holds; a
    // copy of a series or scene would not be found.
    int lineOf(const void* record) const { return m_content.positions.lineOf(record); }

    // Chapters without a series list are skipped, so visitors can use the chapter's record freely.
    // The visitor gets the content's own series by reference, which lineOf depends on. A series
    // may still have no scenes or no options; each visitor checks that itself.
    template<typename Visit>
    void forEachSeries(Visit&& visit) const
    {
        for (const auto& [chapterId, chapter] : m_content.chapters)
            if (chapter.record->_sceneSeries)
                for (const auto& series : *chapter.record->_sceneSeries)
                    visit(chapter, *series);
    }

    // Scene and series ids must be unique across the whole story: the loader finds its
    // current scene by id alone.
    void collectIds()
    {
        forEachSeries([&](const ContentChapter& chapter, const SceneSeriesModel& series) {
            const Place seriesPlace {chapter.file, lineOf(&series), chapter.record->chapterId};
            // A series without an id is not entered in the map, but its scenes are still checked
            // below. For a repeated id the map keeps the first place, so each later copy is
            // reported against that one.
            if (series.sceneSeriesId <= 0)
                error(seriesPlace.file, seriesPlace.line,
                      "a scene series without an id (a comment or stray text among the series counts as one)");
            else if (auto [it, added] = m_seriesAt.try_emplace(series.sceneSeriesId, seriesPlace);
                     !added && !startsBoth(series.sceneSeriesId, it->second.chapterId, seriesPlace.chapterId))
                error(seriesPlace.file, seriesPlace.line,
                      "series " + std::to_string(series.sceneSeriesId) + " is defined again (first at " +
                          where(it->second) + ")");
            if (!series._scenes)
                return;
            for (const auto& scene : *series._scenes) {
                const Place scenePlace {chapter.file, lineOf(scene.get()), chapter.record->chapterId};
                // Noted before the id is checked, so a background counts as shown for the gallery
                // check even when its scene has no id.
                m_backgrounds.insert(scene->backgroundImageID);
                if (scene->sceneID <= 0) {
                    error(scenePlace.file, scenePlace.line,
                          "a scene without an id ends play when it is reached (a comment or stray text among "
                          "the scenes counts as one)");
                    continue;
                }
                // Unlike series, scenes have no exception for two chapters that start alike: any
                // second use of an id is an error.
                if (auto [it, added] = m_sceneAt.try_emplace(scene->sceneID, scenePlace); !added)
                    error(scenePlace.file, scenePlace.line,
                          "scene " + std::to_string(scene->sceneID) + " is defined again (first at " +
                              where(it->second) + ")");
            }
        });
    }

    // The catalogue itself starts two chapters with one series id; each chapter file then
    // has to hold it, and as only one chapter is loaded at a time that is harmless.
    bool startsBoth(int seriesId, int firstChapter, int secondChapter) const
    {
        // Twice in one chapter is a real duplicate, even for a series the chapter starts with. For
        // example, series 40 may be in chapters 3 and 7 when the catalogue starts both of them at
        // 40, but not when only chapter 3 starts there.
        if (firstChapter == secondChapter)
            return false;
        auto starts = [&](int chapterId) {
            auto it = m_catalogueRows.find(chapterId);
            return it != m_catalogueRows.end() && it->second->firstSceneSeriesId == seriesId;
        };
        return starts(firstChapter) && starts(secondChapter);
    }

    // Released means having a row in the catalogue; whether the index lists the chapter or its
    // file exists is not asked.
    bool released(int chapterId) const { return m_catalogueRows.count(chapterId) > 0; }

    // A chapter not written yet: the index does not list it. A chapter the index lists
    // is meant to be there, in a story in progress too: without its file the game
    // shows an empty line and ends, so that stays an error.
    bool unwritten(int chapterId) const { return !m_content.chapter(chapterId); }

    // In a story in progress a finding that only says a catalogue chapter is absent is
    // counted into one summary instead; true when `chapterId` is such a chapter.
    bool foldedAway(int chapterId)
    {
        // Each call that returns true adds to the count in the summary. It should therefore be
        // called once for a finding, and only at the point where that finding is dropped. Outside
        // a story in progress it returns false and counts nothing.
        if (!m_partial || !unwritten(chapterId))
            return false;
        ++m_folded;
        return true;
    }

    // A reason why (chapterId, seriesId) cannot be jumped to, or empty when it can.
    std::string unreachableTarget(int chapterId, int seriesId) const
    {
        // The tests go from the outside in, and the first that fails gives the reason. The text is
        // the second half of a sentence, which callers put after "but ". An empty result also
        // promises that the series lookup succeeds, which checkTriggerTables relies on.
        const ContentChapter* chapter = m_content.chapter(chapterId);
        if (!chapter)
            return "chapter " + std::to_string(chapterId) + " is not listed in the story index";
        if (!chapter->fileFound)
            return "chapter " + std::to_string(chapterId) + " has no chapter file";
        if (!m_content.series(chapterId, seriesId))
            return "chapter " + std::to_string(chapterId) + " holds no series " + std::to_string(seriesId);
        return {};
    }

    // Looks in this one series only: a scene that exists elsewhere in the story does not count, as
    // a start position names its series and scene together.
    static bool seriesHoldsScene(const SceneSeriesModel& series, int sceneId)
    {
        if (!series._scenes)
            return false;
        for (const auto& scene : *series._scenes)
            if (scene->sceneID == sceneId)
                return true;
        return false;
    }

    void checkCatalogue()
    {
        for (const ChapterCatalogueRow& row : m_tables.catalogue) {
            const std::string id = std::to_string(row.chapterId);
            const ContentChapter* chapter = m_content.chapter(row.chapterId);
            // Gathered in any story, but reportAbsentChapters uses the list only for a story in
            // progress.
            if (unwritten(row.chapterId))
                m_absentRows.push_back(row.chapterId);
            // Each test from here on needs the one before it to have passed, so a row yields at
            // most one finding: not listed, no file, no such first series, no such first scene.
            if (foldedAway(row.chapterId))
                continue;
            if (!chapter) {
                storyError("chapter " + id + " is released but not listed in the story index");
                continue;
            }
            if (!chapter->fileFound) {
                error(m_content.indexFile, chapter->indexLine,
                      "chapter " + id + " is released but its file " + chapter->file + " is missing");
                continue;
            }
            auto series = m_content.series(row.chapterId, row.firstSceneSeriesId);
            if (!series) {
                // There is no record to point at when the series is missing, so the finding names
                // the file without a line.
                error(chapter->file, 0,
                      "chapter " + id + " starts at series " + std::to_string(row.firstSceneSeriesId) +
                          ", which this file does not hold");
                continue;
            }
            if (!seriesHoldsScene(*series, row.firstSceneId))
                error(chapter->file, lineOf(series.get()),
                      "chapter " + id + " starts at scene " + std::to_string(row.firstSceneId) + ", which series " +
                          std::to_string(row.firstSceneSeriesId) + " does not hold");
        }
    }

    // In a story in progress, a chapter written before its catalogue row: the menus know
    // chapters by the catalogue alone, and play takes one without a row for locked.
    void checkUncataloguedChapters()
    {
        // Outside a story in progress this is not reported at all, and within one it stays a
        // warning that leaves the exit status alone. Chapter id 0 is passed over.
        if (!m_partial)
            return;
        for (const auto& [chapterId, chapter] : m_content.chapters)
            if (chapterId != 0 && !released(chapterId))
                report(Severity::Warning, m_content.indexFile, chapter.indexLine,
                       "chapter " + std::to_string(chapterId) +
                           " is not in the game's chapter catalogue: no menu opens it, and play that reaches "
                           "it turns to the coming-soon screen at its first scene");
    }

    void checkJumps()
    {
        forEachSeries([&](const ContentChapter& chapter, const SceneSeriesModel& series) {
            const int here = chapter.record->chapterId;
            // A series with no positive next id simply has no continuation, which is no finding
            // here. A next chapter of 0 means the same chapter: series 12 of chapter 3 with next
            // series 13 and next chapter 0 is checked as series 13 of chapter 3.
            if (series.nextSeriesID > 0) {
                const int target = series.nextChapterID != 0 ? series.nextChapterID : here;
                // Jumps are not folded away: a series that continues in a chapter the index does
                // not list is an error in a story in progress too.
                if (auto why = unreachableTarget(target, series.nextSeriesID); !why.empty())
                    error(chapter.file, lineOf(&series),
                          "series " + std::to_string(series.sceneSeriesId) + " continues with series " +
                              std::to_string(series.nextSeriesID) + ", but " + why);
            }
            if (!series._options)
                return;
            for (const auto& option : *series._options) {
                const int line = lineOf(option.get());
                const std::string name = "option " + std::to_string(option->optionID);
                // Unlike a series, which may end without a continuation, an option has to name a
                // series.
                if (option->jumpToSceneSeriesID <= 0) {
                    error(chapter.file, line, name + " jumps to no series");
                    continue;
                }
                const int target = option->jumpToChapterID != 0 ? option->jumpToChapterID : here;
                if (auto why = unreachableTarget(target, option->jumpToSceneSeriesID); !why.empty())
                    error(chapter.file, line,
                          name + " jumps to series " + std::to_string(option->jumpToSceneSeriesID) + ", but " + why);
            }
        });
    }

    void checkTriggerTables()
    {
        // With chapters absent, a table row whose scene or background no present chapter
        // holds most likely belongs to one of them.
        auto missingInPartial = [&] {
            // Counts a folded finding like foldedAway does, but for rows that name only a scene or
            // background and no chapter to ask about.
            if (!m_partial)
                return false;
            ++m_folded;
            return true;
        };
        // The lookup has to stand before missingInPartial, here and in the story-end loop: the
        // counter then moves only for rows that really miss something.
        for (const GalleryUnlockRow& row : m_tables.galleryUnlocks)
            if (!m_backgrounds.count(row.backgroundImageId) && !missingInPartial())
                storyError("gallery picture " + std::string(row.firstKey) + " is unlocked by background " +
                           std::to_string(row.backgroundImageId) + ", which no scene shows");

        for (const RouteEndRow& row : m_tables.routeEnds) {
            // In a story in progress a row without its trigger scene is dropped whole and counted
            // once, its endings unchecked. Otherwise the missing scene is an error and the three
            // endings are checked all the same.
            if (!m_sceneAt.count(row.triggerSceneId) && missingInPartial())
                continue;
            if (!m_sceneAt.count(row.triggerSceneId))
                storyError("route-end scene " + std::to_string(row.triggerSceneId) + " is in no chapter");
            const std::pair<const char*, EndingTarget> branches[] = {
                {"bad", row.bad}, {"normal", row.normal}, {"happy", row.happy}};
            for (const auto& [name, target] : branches) {
                const std::string what =
                    std::string("the ") + name + " ending of route-end scene " + std::to_string(row.triggerSceneId);
                // Drops only endings whose chapter the index does not list. A chapter that is
                // listed but lacks its file or the series is still reported below.
                if (foldedAway(target.chapterId))
                    continue;
                if (auto why = unreachableTarget(target.chapterId, target.sceneSeriesId); !why.empty()) {
                    storyError(what + " starts at series " + std::to_string(target.sceneSeriesId) + ", but " + why);
                    continue;
                }
                // Cannot be null here: unreachableTarget came back empty, so this same lookup has
                // just succeeded.
                auto series = m_content.series(target.chapterId, target.sceneSeriesId);
                if (!seriesHoldsScene(*series, target.sceneId))
                    storyError(what + " starts at scene " + std::to_string(target.sceneId) + ", which series " +
                               std::to_string(target.sceneSeriesId) + " does not hold");
            }
        }

        for (const StoryEndRow& row : m_tables.storyEnds)
            if (!m_sceneAt.count(row.sceneId) && !missingInPartial())
                storyError("story-end scene " + std::to_string(row.sceneId) + " (back to " +
                           std::string(row.menuScene) + ") is in no chapter");
    }

    // A chapter id of 0 passes as no chapter. Only the index is asked here; a missing file is left
    // to checkCatalogue. foldedAway stands last in the condition so that it counts only what would
    // have been reported.
    void requireListed(int chapterId, const std::string& what)
    {
        if (chapterId != 0 && !m_content.chapter(chapterId) && !foldedAway(chapterId))
            storyError(what + " starts chapter " + std::to_string(chapterId) + ", which the story index does not list");
    }

    void checkMenuTables()
    {
        for (const StoryMenuRow& row : m_tables.storyMenus) {
            requireListed(row.firstChapterId, std::string(row.storyScene) + "'s first-chapter button");
            requireListed(row.secretChapterId, std::string(row.storyScene) + "'s secret-ending button");
        }
        for (const ChapterListRow& list : m_tables.chapterLists)
            for (const ChapterButton& button : list.buttons)
                requireListed(button.chapterId, std::string(list.scene) + "'s " + std::string(button.handler));
    }

    // Lets a missing picture or clip give one finding, at the first place that uses it, however
    // many scenes need it.
    struct AssetUse {
        Place first;
        int uses = 0;
    };

    void checkAssets()
    {
        // Ordered maps, so the findings come out by rising id and are the same from run to run.
        std::map<int, AssetUse> pictures;
        std::map<int, AssetUse> clips;
        forEachSeries([&](const ContentChapter& chapter, const SceneSeriesModel& series) {
            if (!series._scenes)
                return;
            for (const auto& scene : *series._scenes) {
                const Place place {chapter.file, lineOf(scene.get()), chapter.record->chapterId};
                auto use = [&](std::map<int, AssetUse>& uses, int id) {
                    auto& entry = uses[id];
                    if (entry.uses++ == 0)
                        entry.first = place;
                };
                // For pictures only 0 means none, so a negative id is still looked up and
                // reported. For clips every id below 1 means none.
                for (int id : {scene->backgroundImageID, scene->stageLeftPosImageID, scene->stageRightPosImageID,
                               scene->stageCenterPosImageID})
                    if (id != 0)
                        use(pictures, id);
                for (int id : {scene->bckgrdMusicSoundID, scene->effectSoundID})
                    if (id > 0)
                        use(clips, id);
            }
        });

        const auto bundlePath = m_content.contentDir / "StreamingAssets" / "AssetBundles" / "sprite_assets";
        auto bundle = engine::PictureBundle::open(bundlePath);
        // Without the bundle each picture would be missing, so one finding stands for them all,
        // and none is made when no scene shows a picture.
        if (!bundle) {
            if (!pictures.empty())
                error(bundlePath.string(), 0, "the picture bundle is missing or not a zip archive");
        } else {
            for (const auto& [id, use] : pictures)
                if (!bundle->contains("Sprite" + std::to_string(id)))
                    error(use.first.file, use.first.line,
                          "picture Sprite" + std::to_string(id) + " is not in the picture bundle (" +
                              std::to_string(use.uses) + " scene(s) show it)");
        }

        // The clips folder read once: a story may name thousands of clips, and asking the
        // file system for each candidate name was a failed lookup per extension.
        std::set<std::string> clipFiles;
        // With an error code a folder that cannot be opened gives an empty listing instead of an
        // exception. The set then stays empty and each clip used is reported as missing.
        std::error_code unreadable;
        for (const auto& entry :
             std::filesystem::directory_iterator(m_content.contentDir / "Resources" / "AudioClips", unreadable))
            if (std::error_code error; entry.is_regular_file(error))
                clipFiles.insert(entry.path().filename().string());
        // Either extension will do. The names are compared exactly, so the case of letters counts
        // even where the file system ignores it.
        auto clipMissing = [&](const std::string& name) {
            const std::string base = "AudioClip" + name;
            return !clipFiles.contains(base + ".ogg") && !clipFiles.contains(base + ".wav");
        };
        for (const auto& [id, use] : clips)
            if (clipMissing(std::to_string(id)))
                error(use.first.file, use.first.line,
                      "audio clip AudioClip" + std::to_string(id) + " is not in Resources/AudioClips (" +
                          std::to_string(use.uses) + " scene(s) play it)");
        // No scene names this track, so it is asked for separately, also in a story that plays no
        // clips.
        if (clipMissing("gui"))
            storyError("the menu track AudioClipgui is not in Resources/AudioClips");
    }

    // Series that no start position, ending branch, continuation or option leads to. A
    // locked chapter's file is a placeholder that play never enters, so it is left out.
    void checkReachability()
    {
        using Key = std::pair<int, int>; // chapter, series
        // Both ids are made unsigned 32-bit values first; otherwise a negative series id would
        // spread its sign over the chapter half. Chapter 2, series 5 gives 2 * 2^32 + 5 =
        // 8589934597.
        auto packed = [](int chapterId, int seriesId) {
            return (std::uint64_t(std::uint32_t(chapterId)) << 32) | std::uint32_t(seriesId);
        };
        std::unordered_set<std::uint64_t> reached;
        std::vector<Key> pending;
        // Takes in a series only when the content holds it and it has not been seen before. The
        // first makes the lookup in the loop below succeed, the second ends the loop when series
        // lead back to each other.
        auto reach = [&](int chapterId, int seriesId) {
            if (m_content.series(chapterId, seriesId) && reached.insert(packed(chapterId, seriesId)).second)
                pending.push_back({chapterId, seriesId});
        };
        for (const ChapterCatalogueRow& row : m_tables.catalogue)
            reach(row.chapterId, row.firstSceneSeriesId);
        // The endings of each row count as starting points, whether or not the scene that triggers
        // them is itself reached.
        for (const RouteEndRow& row : m_tables.routeEnds)
            for (const EndingTarget& target : {row.bad, row.normal, row.happy})
                reach(target.chapterId, target.sceneSeriesId);
        // Follows the links until no new series turns up; the order does not matter. If a chapter
        // starts at series 10, which continues with 11, and an option of 11 jumps back to 10, both
        // are reached and 10 is not queued again.
        while (!pending.empty()) {
            auto [chapterId, seriesId] = pending.back();
            pending.pop_back();
            auto series = m_content.series(chapterId, seriesId);
            // Reads the links by the same rules as checkJumps: no positive series id means no
            // link, chapter 0 means the same chapter. Links to missing series are ignored here,
            // since checkJumps reports them.
            if (series->nextSeriesID > 0)
                reach(series->nextChapterID != 0 ? series->nextChapterID : chapterId, series->nextSeriesID);
            if (series->_options)
                for (const auto& option : *series->_options)
                    reach(option->jumpToChapterID != 0 ? option->jumpToChapterID : chapterId,
                          option->jumpToSceneSeriesID);
        }
        forEachSeries([&](const ContentChapter& chapter, const SceneSeriesModel& series) {
            const int chapterId = chapter.record->chapterId;
            // A series without an id was already reported by collectIds. Chapters without a
            // catalogue row are left out.
            if (series.sceneSeriesId > 0 && released(chapterId) &&
                !reached.count(packed(chapterId, series.sceneSeriesId)))
                report(Severity::Warning, chapter.file, lineOf(&series),
                       "series " + std::to_string(series.sceneSeriesId) +
                           " is reached by no chapter start, ending, continuation or option");
        });
    }

    // A line that overflows the dialogue box at the largest text size runs off its
    // bottom. Measured with the real font in the box of the widest and of the narrowest
    // common window shape.
    void checkDialogueFits()
    {
        struct Shape {
            const char* name;
            float aspect;
        };
        static constexpr Shape kShapes[] = {{"16:9", 16.f / 9}, {"4:3", 4.f / 3}};
        const int size = play::largestFontSize;
        // Kept outside the loop so that its memory is reused from line to line. `text` may point
        // into it, so it must not change until both window shapes are measured.
        std::string quoted; // a line of speech as shown, in quotes
        forEachSeries([&](const ContentChapter& chapter, const SceneSeriesModel& series) {
            if (!series._scenes)
                return;
            for (const auto& scene : *series._scenes) {
                // Done before the line can be skipped, so the speaker's name is checked in scenes
                // without dialogue too, as is a line that is too long to measure.
                for (const auto* shown : {&scene->dialogText, &scene->actorDisplayName})
                    if (shown->has_value())
                        reportMissingGlyphs(chapter.file, lineOf(scene.get()), scene->sceneID, **shown);
                const std::string_view line = scene->dialogText ? std::string_view(*scene->dialogText) : "";
                if (line.empty() || line == "[NoDialogue]") // a scene shown without a line
                    continue;
                // The limit counts bytes, not characters, so text in a script of several bytes a
                // character reaches it sooner. The quotes added to speech below are not counted.
                if (line.size() > play::look::longestDialogueLine) {
                    // Past what play keeps: measuring it would cost what showing it once did.
                    error(chapter.file, lineOf(scene.get()),
                          "scene " + std::to_string(scene->sceneID) + ": the line of dialogue is " +
                              std::to_string(line.size()) + " bytes long, more than the " +
                              std::to_string(play::look::longestDialogueLine) +
                              " a line may hold; the game shows only what its box holds of its start");
                    continue;
                }
                std::string_view text = line;
                // The quotes take up room, so speech is measured with them; a line that just fits
                // without them may need one more row.
                if (scene->dialogType && *scene->dialogType == "speech") {
                    quoted.assign(1, '"').append(line).push_back('"');
                    text = quoted;
                }
                for (const Shape& shape : kShapes) {
                    engine::Vec2 box = play::look::dialogTextArea(play::look::canvasWidth(shape.aspect));
                    // Most lines are proved to fit at the largest size without measuring. The
                    // others are laid out as the dialogue label draws them: at the largest
                    // size that fits the box, down to its smallest; only a line that does
                    // not fit even then runs off the box.
                    if (engine::TextMeasure::fitsHeight(text, size, box.x, box.y))
                        continue;
                    const int shownSize =
                        engine::TextMeasure::fittedSize(text, size, play::look::dialogMinFontSize, box.x, box.y);
                    const engine::TextLayout drawn = engine::TextMeasure::layout(text, shownSize, box.x);
                    // Wrapping limits the height only by using more width, so both are tested: a
                    // stretch of text that cannot be broken may be wider than the box while its
                    // height still fits.
                    if (drawn.height > box.y || drawn.width > box.x) {
                        int lines = int(drawn.lines.size());
                        // Rounded down, as a row cut off at the bottom is not shown whole: a box
                        // 200 high with rows of 45 has room for 4.
                        int room = int(box.y / drawn.lineHeight);
                        report(Severity::Warning, chapter.file, lineOf(scene.get()),
                               "scene " + std::to_string(scene->sceneID) + ": the line runs off the dialogue box: at " +
                                   shape.name + ", even drawn at the smallest text size (" + std::to_string(shownSize) +
                                   ") it needs " + std::to_string(lines) + " lines, the box shows " +
                                   std::to_string(room) + "; play shows the start that fits");
                        // One warning a scene is enough. The shapes are tried in the order of the
                        // table, so a line too long for both is reported for 16:9.
                        break;
                    }
                }
            }
        });
    }

    // A character no installed font draws shows as a box.
    void reportMissingGlyphs(const std::string& file, int line, int sceneId, const std::string& text)
    {
        for (char32_t c : engine::TextMeasure::missingGlyphs(text)) {
            // Room enough for any 32-bit value: "U+", at most eight hex digits and the terminator
            // take 11 characters. Short codes are padded to four digits, as in U+00E9, and longer
            // ones such as U+1F600 stay whole.
            char code[16];
            std::snprintf(code, sizeof code, "U+%04X", unsigned(c));
            report(Severity::Warning, file, line,
                   "scene " + std::to_string(sceneId) + ": no installed font has a glyph for " + code);
        }
    }

    void reportAbsentChapters()
    {
        // With no absent chapter there is no summary, even in a story in progress.
        if (!m_partial || m_absentRows.empty())
            return;
        std::sort(m_absentRows.begin(), m_absentRows.end());
        std::string ids;
        // Keeps the message short: of 15 absent chapters the 12 lowest ids are named, followed by
        // ", ...", while the total in the message still says 15.
        constexpr std::size_t kShownIds = 12;
        for (std::size_t i = 0; i < m_absentRows.size() && i < kShownIds; ++i)
            ids += (i ? ", " : "") + std::to_string(m_absentRows[i]);
        if (m_absentRows.size() > kShownIds)
            ids += ", ...";
        // A warning, so absent chapters alone do not make the lint fail while the story is being
        // written.
        report(Severity::Warning, m_content.indexFile, 0,
               "story in progress: " + std::to_string(m_absentRows.size()) + " of " +
                   std::to_string(m_tables.catalogue.size()) + " catalogue chapter(s) are absent (" + ids + "); " +
                   std::to_string(m_folded) +
                   " finding(s) about them and the table rows, menu buttons and endings that need them are left out");
    }

    const StoryContent& m_content;
    const LintTables& m_tables;
    const LintOptions& m_options;
    // Begins as a copy of the reader's findings, grows through report() and lintMedia, and is
    // moved out by run().
    std::vector<ContentFinding> m_findings;
    bool m_partial = false;
    // Findings dropped because of absent chapters, raised by foldedAway and by the table check; it
    // is final only when all other checks are done.
    int m_folded = 0;
    std::vector<int> m_absentRows;
    std::unordered_map<int, const ChapterCatalogueRow*> m_catalogueRows;
    // Where each scene id was first read; the map below does the same for series. Ids of 0 or less
    // are not entered.
    std::unordered_map<int, Place> m_sceneAt;
    std::unordered_map<int, Place> m_seriesAt;
    std::unordered_set<int> m_backgrounds;
};

} // namespace

LintTables LintTables::game()
{
    return {kChapterCatalogue, kGalleryUnlocks, kRouteEnds, kStoryEnds, kStoryMenus, kChapterLists};
}

bool isSmallPartOfCatalogue(const StoryContent& content, const LintTables& tables)
{
    std::size_t listed = 0;
    for (const ChapterCatalogueRow& row : tables.catalogue)
        listed += content.chapter(row.chapterId) ? 1 : 0;
    // True below a quarter, multiplied out to avoid the rounding of a division: of 100 rows, 24
    // listed chapters give 96 < 100 and count as a small part, 25 do not. An empty catalogue gives
    // false. A chapter counts once the index lists it, even if its file is missing.
    return listed * 4 < tables.catalogue.size();
}

std::vector<ContentFinding> lintStory(const StoryContent& content, const LintTables& tables, const LintOptions& options)
{
    // A new object for each call, since a run uses up its findings and leaves its id maps filled.
    return StoryLint(content, tables, options).run();
}

int runLint(const std::filesystem::path& contentDir, std::ostream& out, const LintTables& tables,
            const LintOptions& options)
{
    // Has to live until the lint is done, as the lint keeps references and string views into it;
    // the findings returned hold their own texts.
    const StoryContent content = readStoryContent(contentDir);
    const auto findings = lintStory(content, tables, options);
    int errors = 0;
    int warnings = 0;
    for (const auto& finding : findings) {
        const bool isError = finding.severity == Severity::Error;
        (isError ? errors : warnings) += 1;
        out << finding.file;
        if (finding.line > 0)
            out << ':' << finding.line;
        out << ": " << (isError ? "error: " : "warning: ") << finding.message << '\n';
    }
    std::size_t series = 0;
    std::size_t scenes = 0;
    std::size_t files = 0;
    for (const auto& [id, chapter] : content.chapters) {
        // A chapter the index lists without a file counts as a chapter but not as a file, so the
        // summary shows the two numbers apart.
        files += chapter.fileFound ? 1 : 0;
        if (!chapter.record->_sceneSeries)
            continue;
        series += chapter.record->_sceneSeries->size();
        for (const auto& s : *chapter.record->_sceneSeries)
            scenes += s->_scenes ? s->_scenes->size() : 0;
    }
    out << "lint: " << errors << " error(s), " << warnings << " warning(s) in " << content.chapters.size()
        << " chapter(s), " << files << " chapter file(s), " << series << " series, " << scenes << " scene(s)\n";
    // Warnings alone leave the status at 0; a single error, from the reader or from a check, makes
    // it 1.
    return errors > 0 ? 1 : 0;
}

} // namespace novel
