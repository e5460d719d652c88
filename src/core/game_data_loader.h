#pragma once
// GameDataLoader: owns the story tree for the life of the application and keeps one
// chapter's scene series in memory at a time (the current chapter), plus the scene most
// recently looked up by id (the current scene).
//
// Text comes from a TextSource: the content's resources in the game, a table of
// buffers in tests, fuzzing and benchmarks. Failures come back as StoryError values
// and are also written to the debug log as "Data Loader Error: file:line: message".
#include "core/game_model.h"
#include "core/story_document.h"
#include "core/story_error.h"

#include "engine/core/result.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace novel {

class GameDataLoader {
public:
    // The raw bytes of a text resource by path ("XML/main"), or nothing if it does not exist.
    using TextSource = std::function<std::optional<std::string>(std::string_view path)>;

    // engine::Resources::loadText.
    static TextSource resourceTextSource();

    // Builds the loader and reads the story index. A missing, rootless or refused index
    // file means there is no loader; the error names the file and the place.
    static engine::Result<std::unique_ptr<GameDataLoader>, StoryError> create(TextSource source = resourceTextSource());

    GameDataLoader(const GameDataLoader&) = delete;
    GameDataLoader& operator=(const GameDataLoader&) = delete;

    // The chapter with that id, made current and loaded (answered from memory when it
    // already is current; 0 returns the current chapter unchanged). A chapter the index
    // does not list is not made current and leaves every chapter as it was: the caller
    // gets a fresh locked record of that id without series, and an error line is logged.
    // A missing or refused chapter file is an error; the chapter is current by then and
    // keeps the series read before the fault.
    engine::Result<std::shared_ptr<ChapterModel>, StoryError> GetChapter(int chapterId);
    // Reads the chapter's file into its record, which becomes current. Fails like
    // GetChapter, and also for a chapter the index does not list (nothing changes then).
    engine::Result<void, StoryError> loadChapter(int chapterId);
    // Drops the series of every chapter and makes the (last) chapter with that id current.
    void destroyAndSetCurrentChpater(int chapterId);

    // The scene with that id in the current chapter, made the current scene; null when
    // the chapter has no such scene (the current scene is then absent too).
    std::shared_ptr<SceneModel> GetScene(int sceneId);
    void loadScene(int sceneId);
    std::shared_ptr<SceneSeriesModel> GetSceneSeries(int sceneSeriesID);
    // An empty scene record when the current chapter has no such series.
    std::shared_ptr<SceneModel> GetFirstSceneOfSeries(int sceneSeriesID);
    std::shared_ptr<SceneModel> GetNextScene(int sceneId, int sceneSeriesId);

    const std::shared_ptr<GameModel>& GetGameData() const { return m_GameData; }
    const std::shared_ptr<ChapterModel>& GetCurrentChapter() const { return m_CurrentChapter; }
    const std::shared_ptr<SceneModel>& GetCurrentScene() const { return m_CurrentScene; }
    int gameId() const { return m_GameId; }

    // The chapter record the index lists under that id (the last one when several
    // share it), or null.
    std::shared_ptr<ChapterModel> findChapter(int chapterId) const;

    // A text resource's bytes, or parsed into a document; fail only when the resource is
    // missing.
    engine::Result<std::string, StoryError> loadBytes(std::string_view fileName) const;
    engine::Result<std::unique_ptr<StoryDocument>, StoryError> loadXml(std::string_view fileName) const;

    static std::string chapterFileName(int chapterId) { return "XML/chapter_" + std::to_string(chapterId); }
    static constexpr std::string_view kIndexFileName = "XML/main";

private:
    explicit GameDataLoader(TextSource source);
    engine::Result<void, StoryError> loadMain();
    StoryError placed(StoryError error) const;

    TextSource m_source;
    int m_GameId = 0;
    std::shared_ptr<GameModel> m_GameData;
    std::shared_ptr<ChapterModel> m_CurrentChapter;
    std::shared_ptr<SceneModel> m_CurrentScene;
};

} // namespace novel
