// Index:
//   create, loadXml, loadMain, placed      building the loader and reading files
//   GetChapter, loadChapter, destroy...    the current chapter
//   GetScene and the series lookups        the current scene, on the current chapter
#include "core/game_data_loader.h"

#include "core/chapter_reader.h"
#include "core/story_index_reader.h"

#include "engine/assets/resources.h"
#include "engine/core/debug_log.h"

namespace novel {

namespace {

// Turns story files into the shared tree of routes, stories and chapters, and answers lookups on
// one current chapter and one current scene. Construction reads the index first, because a chapter
// can be loaded only into a record the index has put in the tree. Loading a chapter empties the
// series of all listed chapters, makes the target current and then reads its file into it. Scene
// and series lookups go to that current chapter, so their answers depend on the last chapter
// loaded. Errors pass through one logging helper on their way back to the caller.
StoryError logged(StoryError error)
{
    engine::DebugLog::log("Data Loader Error: " + error.describe());
    return error;
}

} // namespace

GameDataLoader::TextSource GameDataLoader::resourceTextSource()
{
    return [](std::string_view path) { return engine::Resources::loadText(path); };
}

// The three records start as empty objects rather than null, so the chapter lookups can
// dereference the current chapter before anything has been loaded.
GameDataLoader::GameDataLoader(TextSource source)
    : m_source(std::move(source))
    , m_GameData(std::make_shared<GameModel>())
    , m_CurrentChapter(std::make_shared<ChapterModel>())
    , m_CurrentScene(std::make_shared<SceneModel>())
{
}

engine::Result<std::unique_ptr<GameDataLoader>, StoryError> GameDataLoader::create(TextSource source)
{
    // The constructor is private, which std::make_unique could not reach. If the index fails to
    // load, this pointer frees the half-built loader on return.
    std::unique_ptr<GameDataLoader> loader(new GameDataLoader(std::move(source)));
    NOVEL_TRY(loader->loadMain());
    return loader;
}

engine::Result<std::string, StoryError> GameDataLoader::loadBytes(std::string_view fileName) const
{
    // Calling an empty std::function would throw, so a loader without a source treats each file as
    // missing.
    std::optional<std::string> bytes = m_source ? m_source(fileName) : std::nullopt;
    if (!bytes) {
        StoryError error;
        error.file = std::string(fileName);
        error.message = "story file not found";
        // A resource over the size limit is never read; say so rather than "not found".
        if (auto size = engine::Resources::textSize(fileName); size && *size > engine::Resources::kMaxTextBytes)
            error.message = "story file is " + std::to_string(*size) + " bytes, more than the limit of " +
                std::to_string(engine::Resources::kMaxTextBytes >> 20) + " MiB";
        return engine::fail(std::move(error));
    }
    return std::move(*bytes);
}

engine::Result<std::unique_ptr<StoryDocument>, StoryError> GameDataLoader::loadXml(std::string_view fileName) const
{
    std::string bytes = NOVEL_TRY(loadBytes(fileName));
    return StoryDocument::parse(std::string(fileName), std::move(bytes), StoryDocument::Lines::Skip);
}

StoryError GameDataLoader::placed(StoryError error) const
{
    // Documents are parsed without a line index; the line is counted here, from the
    // file again, only when there is an error to place.
    if (error.line == 0 && error.offset >= 0 && m_source)
        if (auto bytes = m_source(error.file))
            error.line = StoryDocument::lineInFile(error.file, std::move(*bytes), error.offset);
    // An error that already has a line, has no offset, or whose file cannot be fetched again comes
    // back unchanged.
    return error;
}

engine::Result<void, StoryError> GameDataLoader::loadMain()
{
    auto doc = loadXml(kIndexFileName);
    // This branch means the bytes could not be fetched, so there is no position to work out.
    // Decoding and parsing faults stay inside the document and surface through the read below.
    if (!doc)
        return engine::fail(logged(doc.error()));
    auto read = readStoryIndex(**doc, *m_GameData, m_GameId);
    if (!read)
        return engine::fail(logged(placed(read.error())));
    return {};
}

// The search runs on after a match, so the last duplicate wins: if id 5 is listed in two stories,
// the later record is returned. destroyAndSetCurrentChpater picks the same way, and the two must
// agree.
std::shared_ptr<ChapterModel> GameDataLoader::findChapter(int chapterId) const
{
    std::shared_ptr<ChapterModel> found;
    for (const auto& route : m_GameData->routes)
        for (const auto& story : route->stories)
            for (const auto& chapter : story->chapters)
                if (chapter->chapterId == chapterId)
                    found = chapter;
    return found;
}

engine::Result<std::shared_ptr<ChapterModel>, StoryError> GameDataLoader::GetChapter(int chapterId)
{
    engine::DebugLog::logParts("Data Loader Getting Chapter: ", std::to_string(chapterId));
    if (m_CurrentChapter->chapterId == chapterId)
        return m_CurrentChapter;
    if (chapterId != 0 && !findChapter(chapterId)) {
        // Appending this file's series to whatever chapter is current would mix two
        // chapters. loadChapter logs the refusal and changes nothing; the caller gets
        // a locked chapter, which play turns into the coming-soon screen.
        (void)loadChapter(chapterId);
        auto locked = std::make_shared<ChapterModel>();
        locked->chapterId = chapterId;
        locked->chapterIsLocked = true;
        locked->returnScene = std::string();
        locked->statusIsSet = true;
        return locked;
    }
    // Id 0 also arrives here; loadChapter then does nothing, and the current chapter is returned.
    NOVEL_TRY(loadChapter(chapterId));
    return m_CurrentChapter;
}

engine::Result<void, StoryError> GameDataLoader::loadChapter(int chapterId)
{
    const std::string fileName = chapterFileName(chapterId);
    engine::DebugLog::logParts("Loading Resource: ", fileName);
    if (chapterId == 0)
        return {};
    // Checked before anything is dropped, so an unlisted id leaves the loaded series intact.
    if (!findChapter(chapterId)) {
        StoryError error;
        error.file = fileName;
        error.message = "chapter " + std::to_string(chapterId) + " is not listed in " + std::string(kIndexFileName);
        return engine::fail(logged(std::move(error)));
    }
    // Must come before the read: it points m_CurrentChapter at the target record and empties it,
    // so that reloading a chapter does not add its series twice.
    destroyAndSetCurrentChpater(chapterId);
    auto bytes = loadBytes(fileName);
    if (!bytes)
        return engine::fail(logged(bytes.error()));
    // The bytes are moved into the reader, so placing an error has to fetch the file again.
    auto read = readChapterBytes(fileName, std::move(*bytes), chapterId, *m_CurrentChapter);
    if (!read)
        return engine::fail(logged(placed(read.error())));
    return {};
}

void GameDataLoader::destroyAndSetCurrentChpater(int chapterId)
{
    for (const auto& route : m_GameData->routes)
        for (const auto& story : route->stories)
            for (const auto& chapter : story->chapters) {
                chapter->destroySceneSeries();
                // No early exit here, since the chapters after the match must be emptied too.
                if (chapter->chapterId == chapterId)
                    m_CurrentChapter = chapter;
            }
}

std::shared_ptr<SceneModel> GameDataLoader::GetScene(int sceneId)
{
    // The current scene can be null after a failed lookup, hence the test before the id is
    // compared.
    if (m_CurrentScene && m_CurrentScene->sceneID == sceneId)
        return m_CurrentScene;
    loadScene(sceneId);
    return m_CurrentScene;
}

void GameDataLoader::loadScene(int sceneId) { m_CurrentScene = m_CurrentChapter->getScene(sceneId); }

std::shared_ptr<SceneSeriesModel> GameDataLoader::GetSceneSeries(int sceneSeriesID)
{
    return m_CurrentChapter->getSceneSeries(sceneSeriesID);
}

// Getting the first scene also sorts the series in place by sceneDisplayOrder, and a series steps
// to its next scene in whatever order its list then has.
std::shared_ptr<SceneModel> GameDataLoader::GetFirstSceneOfSeries(int sceneSeriesID)
{
    auto series = m_CurrentChapter->getSceneSeries(sceneSeriesID);
    if (!series)
        return std::make_shared<SceneModel>();
    return series->GetFirstScene();
}

// Leaves the current scene as it was; only loadScene replaces it.
std::shared_ptr<SceneModel> GameDataLoader::GetNextScene(int sceneId, int sceneSeriesId)
{
    return m_CurrentChapter->getNextScene(sceneId, sceneSeriesId);
}

} // namespace novel
