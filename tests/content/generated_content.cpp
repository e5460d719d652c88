#include "generated_content.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace content_test {

const SeriesInfo* ChapterInfo::findSeries(int seriesId) const {
    for (const auto& s : series)
        if (s.id == seriesId) return &s;
    return nullptr;
}

const SceneInfo* StoryInfo::findScene(int sceneId) const {
    auto it = scenes.find(sceneId);
    return it == scenes.end() ? nullptr : &it->second;
}

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

namespace {

std::filesystem::path freshFolder(const std::string& name) {
    auto path = std::filesystem::temp_directory_path() /
                ("novel-content-test-" + std::to_string(::getpid()) + "-" + name);
    std::filesystem::remove_all(path);
    return path;
}

std::string text(const std::optional<std::string>& value) { return value.value_or(""); }

StoryInfo readStory(const std::filesystem::path& root) {
    StoryInfo info;
    auto loader = loaderFor(root);
    if (!loader) {
        info.readErrors.push_back("the story index could not be read");
        return info;
    }
    std::vector<int> ids;
    for (const auto& route : loader->GetGameData()->routes)
        for (const auto& story : route->stories)
            for (const auto& chapter : story->chapters) ids.push_back(chapter->chapterId);
    for (int id : ids) {
        auto chapter = loader->GetChapter(id);
        if (!chapter) {
            info.readErrors.push_back(chapter.error().describe());
            continue;
        }
        ChapterInfo c;
        c.id = id;
        c.locked = chapter.value()->chapterIsLocked;
        c.returnScene = text(chapter.value()->returnScene);
        if (chapter.value()->_sceneSeries) {
            for (const auto& series : *chapter.value()->_sceneSeries) {
                SeriesInfo s;
                s.id = series->sceneSeriesId;
                s.chapterId = id;
                s.next = series->nextSeriesID;
                s.nextChapter = series->nextChapterID;
                series->GetFirstScene(); // orders the scenes by display order
                if (series->_scenes)
                    for (const auto& scene : *series->_scenes) {
                        s.scenes.push_back(scene->sceneID);
                        SceneInfo si;
                        si.id = scene->sceneID;
                        si.seriesId = scene->sceneSeriesID;
                        si.chapterId = id;
                        si.background = scene->backgroundImageID;
                        si.left = scene->stageLeftPosImageID;
                        si.right = scene->stageRightPosImageID;
                        si.centre = scene->stageCenterPosImageID;
                        si.leftEffect = text(scene->stageLeftPosEffect);
                        si.rightEffect = text(scene->stageRightPosEffect);
                        si.text = text(scene->dialogText);
                        si.plate = text(scene->actorDisplayName);
                        si.type = text(scene->dialogType);
                        si.music = scene->bckgrdMusicSoundID;
                        si.effect = scene->effectSoundID;
                        si.showCg = scene->showCgImage;
                        info.scenes.emplace(si.id, si);
                    }
                if (auto* options = series->GetOptions())
                    for (const auto& option : *options)
                        s.options.push_back({option->awardGamePoints, option->jumpToSceneSeriesID, option->jumpToChapterID});
                c.series.push_back(std::move(s));
            }
        }
        info.chapters[id] = std::move(c);
    }
    return info;
}

} // namespace

int runGenerator(const std::string& arguments, std::string* errors) {
    const auto errorFile = freshFolder("stderr.txt");
    const std::string command = std::string(NOVEL_BINARY_DIR) + "/bin/novel-content " + arguments + " >/dev/null 2>" +
                                errorFile.string();
    const int status = std::system(command.c_str());
    if (errors) *errors = readFile(errorFile);
    std::filesystem::remove(errorFile);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::unique_ptr<novel::GameDataLoader> loaderFor(const std::filesystem::path& contentRoot) {
    const auto xml = contentRoot / "Resources";
    auto source = [xml](std::string_view path) -> std::optional<std::string> {
        const auto file = xml / (std::string(path) + ".xml");
        if (!std::filesystem::exists(file)) return std::nullopt;
        return readFile(file);
    };
    auto created = novel::GameDataLoader::create(source);
    if (!created) return nullptr;
    return std::move(created.value());
}

const GeneratedContent& generatedContent() {
    static const GeneratedContent content = [] {
        GeneratedContent c;
        c.first = freshFolder("first");
        c.second = freshFolder("second");
        c.firstStatus = runGenerator("--out " + c.first.string());
        c.secondStatus = runGenerator("--out " + c.second.string());
        c.story = readStory(c.first);
        return c;
    }();
    // The folders go when the test program ends.
    static const struct Cleanup {
        ~Cleanup() {
            std::error_code ignored;
            std::filesystem::remove_all(generatedContent().first, ignored);
            std::filesystem::remove_all(generatedContent().second, ignored);
        }
    } cleanup;
    return content;
}

} // namespace content_test
