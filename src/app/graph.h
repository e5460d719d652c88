#pragma once
// The story graph: chapters, their scene series, continuations, options with their
// points, route endings and story ends, as Graphviz DOT, or SVG drawn by Graphviz's
// `dot` program when it is installed.
#include "app/story_content.h"

#include "engine/core/result.h"

#include <filesystem>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>

namespace novel {

// What story tests reached (from `novel test --coverage FILE.json`): the graph fills
// reached series green and unreached ones red, and draws picked options bold.
struct ReachedStory {
    std::set<std::pair<int, int>> series;              // chapter, series
    std::set<std::tuple<int, int, int>> optionButtons; // chapter, series, button number top first
};

// Which part of the story to draw; nothing set draws it all.
struct GraphFilter {
    std::optional<int> chapterId;
    std::optional<int> routeId;          // a route of the story index
    std::optional<std::string> route;    // a route by name ("Sorei"), through the menus' tables
    std::optional<ReachedStory> reached; // colour by coverage
};

// The reached part of a coverage report; fails naming what is wrong with the file.
engine::Result<ReachedStory, std::string> readReachedStory(const std::filesystem::path& coverageFile);

// "" (everything), "chapter:ID", "route:ID" or "route:NAME".
engine::Result<GraphFilter, std::string> parseGraphFilter(std::string_view text);

// The DOT text; fails when the filter selects no chapter.
engine::Result<std::string, std::string> storyGraphDot(const StoryContent& content, const GraphFilter& filter);

// Writes the graph to `outputPath` (.dot/.gv as DOT, .svg through `dot`), or DOT to
// `out` when the path is empty. Problems go to `err`; exit status 0 on success, 1 when
// the story cannot be read or drawn, 2 for a bad filter or output name.
int runGraph(const std::filesystem::path& contentDir, const std::filesystem::path& outputPath, std::string_view filter,
             std::ostream& out, std::ostream& err, const std::filesystem::path& coverageFile = {});

} // namespace novel
