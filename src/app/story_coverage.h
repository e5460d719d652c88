#pragma once
// Story coverage: which chapters, series, scenes and options a set of runs reached, per
// chapter, per route and in total, against the story as its files hold it. Written as
// JSON (with the raw reached positions, which the graph colours by) or as one
// self-contained HTML page.
#include "app/headless_runner.h"
#include "app/story_content.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace novel {

struct CoverageCount {
    int reached = 0;
    int total = 0;
    void add(bool hit)
    {
        ++total;
        reached += hit ? 1 : 0;
    }
    void add(const CoverageCount& other)
    {
        reached += other.reached;
        total += other.total;
    }
};

struct UnreachedScene {
    int sceneId = 0;
    std::string file;
    int line = 0;
};

struct ChapterCoverage {
    int chapterId = 0;
    std::string file;
    bool reached = false;
    CoverageCount series, scenes, options;
    std::vector<UnreachedScene> unreached;
};

struct RouteCoverage {
    int routeId = 0;
    std::string name; // the menus' name of the route, when they start one of its chapters
    std::vector<ChapterCoverage> chapters;
    CoverageCount chapterCount, series, scenes, options;
};

struct StoryCoverage {
    std::vector<RouteCoverage> routes;
    CoverageCount chapters, series, scenes, options;
    RunCoverage reached;
};

// Released chapters only: a locked chapter's file is a placeholder play never enters.
StoryCoverage computeCoverage(const StoryContent& content, const RunCoverage& reached);

// Adds what one run's coverage file holds; false when it is not one.
bool mergeRunCoverage(const nlohmann::json& run, RunCoverage& into);

nlohmann::ordered_json coverageJson(const StoryCoverage& coverage);
std::string coverageHtml(const StoryCoverage& coverage);

} // namespace novel
