// Runs the content generator for the tests: twice into two fresh folders, once per
// build of the generator, and gathers what the story holds into plain tables that outlive the
// story loader's one-chapter-at-a-time memory.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/game_data_loader.h"

namespace content_test {

struct SceneInfo {
    int id = 0;
    int seriesId = 0;
    int chapterId = 0;
    int background = 0;
    int left = 0, right = 0, centre = 0;
    std::string leftEffect, rightEffect, text, plate, type;
    int music = 0;
    int effect = 0;
    int showCg = 0;
};

struct OptionInfo {
    int points = 0;
    int jumpSeries = 0;
    int jumpChapter = 0;
};

struct SeriesInfo {
    int id = 0;
    int chapterId = 0;
    int next = 0;
    int nextChapter = 0;
    std::vector<int> scenes;         // in display order
    std::vector<OptionInfo> options; // in stack order
};

struct ChapterInfo {
    int id = 0;
    bool locked = false;
    std::string title;
    std::string returnScene;
    std::vector<SeriesInfo> series;
    const SeriesInfo* findSeries(int seriesId) const;
};

struct StoryInfo {
    std::map<int, ChapterInfo> chapters;  // every chapter the index lists
    std::multimap<int, SceneInfo> scenes; // by scene id, over all chapters
    std::vector<std::string> readErrors;  // file:line: message, for chapters that failed
    const SceneInfo* findScene(int sceneId) const;
};

struct GeneratedContent {
    std::filesystem::path first;  // full content, first run
    std::filesystem::path second; // full content, second run
    int firstStatus = -1;
    int secondStatus = -1;
    StoryInfo story; // read from `first` with the game's own loader
};

// Runs novel-content with `arguments`; returns the exit status and fills `errors`.
int runGenerator(const std::string& arguments, std::string* errors = nullptr);
const GeneratedContent& generatedContent();
// A loader over a content folder's Resources, the way the game reads it.
std::unique_ptr<novel::GameDataLoader> loaderFor(const std::filesystem::path& contentRoot);
std::string readFile(const std::filesystem::path& path);
// The story files the generator reads (tools/content/story).
std::filesystem::path storyDirectory();

} // namespace content_test
