// Index:
//   parseGraphFilter     the --only text
//   GraphWriter          which chapters to draw, then clusters, nodes and edges
//   renderSvg            DOT -> SVG through Graphviz's dot, without a shell
//   runGraph             the command
#include "app/graph.h"

#include "core/chapter_catalogue.h"
#include "menus/chapter_list_tables.h"
#include "menus/story_menu_tables.h"
#include "state/state_trigger_tables.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

// Turns the story content into a Graphviz DOT graph: chapters become clusters, series become
// boxes, and continuations, options and endings become edges. The command parses the filter, may
// add a coverage report to it, reads the content, and hands both to a writer that first fixes
// which chapters are drawn, then writes the clusters, then the edges. Writing the edges also
// collects the jump targets that have no box, which are why the dashed stubs come last. The DOT
// text goes to the output stream or a file, or through a temporary file to the dot program for
// SVG.
extern char** environ;

namespace novel {

namespace {

std::string lower(std::string_view text)
{
    // The lambda takes unsigned char because tolower is undefined for a negative char, which bytes
    // above 127 can be. Names and file extensions are compared in this form, so their case never
    // matters.
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

std::optional<int> parseId(std::string_view text)
{
    // The whole text has to be one positive number: "12" gives 12, while "", "12a", "0", "-3" and
    // a number too large for int give nothing. Zero is refused because the tables and jumps here
    // use it for "no chapter" or "this chapter".
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value <= 0)
        return std::nullopt;
    return value;
}

// A DOT string literal.
std::string dotString(std::string_view text)
{
    // Quotes and backslashes gain a backslash, so a"b becomes "a\"b" and story text can't end the
    // literal early.
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\')
            out += '\\';
        // A real newline becomes the two characters \n, which DOT draws as a line break. A
        // backslash already in the text was doubled above, so it stays visible and starts no
        // escape.
        if (c == '\n') {
            out += "\\n";
            continue;
        }
        out += c;
    }
    return out + "\"";
}

std::string shorten(std::string_view text, std::size_t limit = 40)
{
    // The dots count towards the limit: with 40, a text of 40 bytes stays whole and one of 41
    // becomes its first 37 plus "...". The limit must be at least 3, or the subtraction wraps
    // round.
    if (text.size() <= limit)
        return std::string(text);
    return std::string(text.substr(0, limit - 3)) + "...";
}

// Builds one graph and is used for one write() call, since the chapter list and the text only ever
// grow. It keeps references, so the content and the filter must outlive it.
class GraphWriter {
public:
    GraphWriter(const StoryContent& content, const GraphFilter& filter) : m_content(content), m_filter(filter) {}

    // A route named as the menus name it is the index route holding the chapter its story
    // menu starts, so that route:NAME draws what route:ID draws. None for a route the
    // index has no chapter of (an announced one).
    std::optional<int> indexRouteNamed(const std::string& name) const
    {
        // Gathers the chapters that the menus of this name start, skipping 0, which marks a menu
        // without such a chapter. The first index route holding one of them wins.
        std::set<int> menuChapters;
        for (const auto& menu : kStoryMenus)
            if (lower(menu.route) == lower(name))
                for (int id : {menu.firstChapterId, menu.secretChapterId})
                    if (id != 0)
                        menuChapters.insert(id);
        for (const auto& route : m_content.game.routes)
            for (const auto& story : route->stories)
                for (const auto& chapter : story->chapters)
                    if (menuChapters.count(chapter->chapterId))
                        return route->routeId;
        return std::nullopt;
    }

    engine::Result<std::string, std::string> write()
    {
        // Has to come first: the loops below walk m_chapters, and target() consults it to tell a
        // drawn chapter from an outside one.
        selectChapters();
        if (m_chapters.empty())
            return engine::fail(std::string("no chapter of the story matches the filter"));
        m_out << "digraph story {\n"
              << "  graph [rankdir=LR, fontname=\"DejaVu Sans\", compound=true];\n"
              << "  node [shape=box, style=rounded, fontname=\"DejaVu Sans\", fontsize=10];\n"
              << "  edge [fontname=\"DejaVu Sans\", fontsize=9];\n";
        for (int chapterId : m_chapters)
            writeChapter(chapterId);
        // Runs before the stubs are written, because target() fills m_outside while the edges are
        // being made.
        for (int chapterId : m_chapters)
            writeEdges(chapterId);
        for (const auto& [node, label] : m_outside)
            m_out << "  " << node << " [label=" << dotString(label) << ", style=dashed];\n";
        m_out << "}\n";
        return m_out.str();
    }

private:
    static std::string seriesNode(int chapterId, int seriesId)
    {
        // Series are looked up per chapter, so the chapter is part of the name: chapter 12, series
        // 3 is s12_3. The underscore keeps it apart from chapter 1, series 23, and the leading
        // letter lets DOT take it unquoted.
        return "s" + std::to_string(chapterId) + "_" + std::to_string(seriesId);
    }

    void selectChapters()
    {
        // A set, because several menus or lists can name the same chapter. It also puts the
        // chapters in ascending order, so the output doesn't depend on the order of the tables.
        std::set<int> wanted;
        // The narrowest filter wins: a chapter, then a route by number or by a name the index can
        // resolve. A name it can't resolve leaves routeId empty and falls through to the menu
        // tables; no filter at all takes every chapter.
        if (m_filter.chapterId) {
            wanted.insert(*m_filter.chapterId);
        } else if (auto routeId = m_filter.routeId ? m_filter.routeId
                       : m_filter.route            ? indexRouteNamed(*m_filter.route)
                                                   : std::nullopt) {
            for (const auto& route : m_content.game.routes)
                if (route->routeId == *routeId)
                    for (const auto& story : route->stories)
                        for (const auto& chapter : story->chapters)
                            wanted.insert(chapter->chapterId);
        } else if (m_filter.route) {
            // A route by name: the chapters its menus start and those that return to its story menu.
            const std::string name = lower(*m_filter.route);
            // Matches on the scene a chapter returns to: for the name "abc" that is
            // main_abc_story, compared in lower case.
            for (const auto& row : kChapterCatalogue)
                if (lower(row.returnScene) == "main_" + name + "_story")
                    wanted.insert(row.chapterId);
            for (const auto& menu : kStoryMenus)
                if (lower(menu.route) == name)
                    for (int id : {menu.firstChapterId, menu.secretChapterId})
                        if (id != 0)
                            wanted.insert(id);
            for (const auto& list : kChapterLists)
                if (lower(list.route) == name)
                    for (const auto& button : list.buttons)
                        if (button.chapterId != 41) // the shared prologue belongs to no single route
                            wanted.insert(button.chapterId);
        } else {
            for (const auto& [id, chapter] : m_content.chapters)
                wanted.insert(id);
        }
        // Drops ids that the content has no chapter for or whose chapter has no series list.
        // writeChapter and writeEdges rely on this when they dereference both without a check. If
        // nothing is left, write() reports that the filter matches nothing.
        for (int id : wanted)
            if (const ContentChapter* chapter = m_content.chapter(id); chapter && chapter->record->_sceneSeries)
                m_chapters.push_back(id);
    }

    void writeChapter(int chapterId)
    {
        const ContentChapter& chapter = *m_content.chapter(chapterId);
        const ChapterModel& record = *chapter.record;
        std::string title = "chapter " + std::to_string(chapterId);
        if (record.chapterTitle && !record.chapterTitle->empty())
            title += ": " + shorten(*record.chapterTitle);
        if (record.chapterIsLocked)
            title += " (locked)";
        m_out << "  subgraph cluster_" << chapterId << " {\n    label=" << dotString(title)
              << "; style=rounded; color=gray50;\n";
        for (const auto& series : *record._sceneSeries) {
            // A series may have no scene list at all; it is still drawn, with 0 scenes, so that
            // edges to it find a box.
            const std::size_t scenes = series->_scenes ? series->_scenes->size() : 0;
            std::string label = "series " + std::to_string(series->sceneSeriesId);
            if (series->sceneTitle && !series->sceneTitle->empty())
                label += "\n" + shorten(*series->sceneTitle);
            label += "\n" + std::to_string(scenes) + (scenes == 1 ? " scene" : " scenes");
            m_out << "    " << seriesNode(chapterId, series->sceneSeriesId) << " [label=" << dotString(label);
            // The thick green outline marks where the chapter begins. A locked chapter gets none,
            // even when it names a first series.
            if (record.firstSceneSeriesId == series->sceneSeriesId && !record.chapterIsLocked)
                m_out << ", penwidth=2.5, color=forestgreen";
            // Colours appear only when a coverage report was given: green for a reached series,
            // pink for one that was not. The style repeats "rounded" because a node's own style
            // replaces the default, and fillcolor needs "filled" to show.
            if (m_filter.reached)
                m_out << ", style=\"rounded,filled\", fillcolor="
                      << (m_filter.reached->series.count({chapterId, series->sceneSeriesId}) ? "palegreen"
                                                                                             : "mistyrose");
            m_out << "];\n";
            // Story ends: the scene sends the player to the ending screen.
            if (series->_scenes)
                for (const auto& scene : *series->_scenes)
                    if (const StoryEndRow* end = findStoryEnd(scene->sceneID)) {
                        // The end node and its edge are written inside the cluster, so the ending
                        // is drawn within its chapter. The edge starts at the series, as scenes
                        // have no nodes of their own, and its label names the scene.
                        const std::string node = "end_" + std::to_string(scene->sceneID);
                        std::string endLabel = "story end";
                        if (!end->endFlag.empty())
                            endLabel += "\n" + std::string(end->endFlag);
                        endLabel += "\nback to " + std::string(end->menuScene);
                        m_out << "    " << node << " [label=" << dotString(endLabel)
                              << ", shape=doubleoctagon, style=filled, fillcolor=lightyellow];\n"
                              << "    " << seriesNode(chapterId, series->sceneSeriesId) << " -> " << node
                              << " [label=" << dotString("scene " + std::to_string(scene->sceneID)) << "];\n";
                    }
        }
        m_out << "  }\n";
    }

    // The node of a jump target; one outside the drawn chapters becomes a dashed stub.
    std::string target(int chapterId, int seriesId)
    {
        // A stub is needed in two cases: the chapter isn't drawn, or it is drawn but lacks the
        // series. Only a series the content doesn't hold gets "(missing)". The map keeps one stub
        // per node, however many edges lead to it.
        const std::string node = seriesNode(chapterId, seriesId);
        const bool drawn = std::find(m_chapters.begin(), m_chapters.end(), chapterId) != m_chapters.end();
        if (!drawn || !m_content.series(chapterId, seriesId))
            m_outside.emplace(node,
                              "chapter " + std::to_string(chapterId) + "\nseries " + std::to_string(seriesId) +
                                  (m_content.series(chapterId, seriesId) ? "" : "\n(missing)"));
        return node;
    }

    void writeEdges(int chapterId)
    {
        const ChapterModel& record = *m_content.chapter(chapterId)->record;
        for (const auto& series : *record._sceneSeries) {
            const std::string from = seriesNode(chapterId, series->sceneSeriesId);
            const bool hasOptions = series->_options && !series->_options->empty();
            // Play offers the options at the last scene; the continuation applies only without them.
            if (!hasOptions && series->nextSeriesID > 0) {
                // A next chapter of 0 means the series continues in the same chapter.
                const int next = series->nextChapterID != 0 ? series->nextChapterID : chapterId;
                m_out << "  " << from << " -> " << target(next, series->nextSeriesID) << ";\n";
            }
            if (hasOptions) {
                // Sorts a copy, as the content is const and keeps its own order.
                auto options = *series->_options;
                std::sort(options.begin(), options.end(),
                          [](const auto& a, const auto& b) { return a->stackOrder < b->stackOrder; });
                // Buttons count from 1 in stackOrder, not in the order of the content. The
                // coverage lookup below uses this number, so changing the sort or the start value
                // would colour the wrong options.
                int button = 0;
                for (const auto& option : options) {
                    ++button;
                    const int next = option->jumpToChapterID != 0 ? option->jumpToChapterID : chapterId;
                    std::string label =
                        shorten(option->optionName.value_or("option " + std::to_string(option->optionID)), 28);
                    // to_string brings the minus sign but no plus: 5 points give " (+5)", -3 give
                    // " (-3)", and 0 adds nothing.
                    if (option->awardGamePoints != 0)
                        label += (option->awardGamePoints > 0 ? " (+" : " (") +
                            std::to_string(option->awardGamePoints) + ")";
                    // Blue is the colour without a coverage report. With one, a picked option
                    // turns green and thick, and one never picked turns red.
                    const char* colour = "royalblue";
                    const char* width = "1";
                    if (m_filter.reached) {
                        const bool picked =
                            m_filter.reached->optionButtons.count({chapterId, series->sceneSeriesId, button}) > 0;
                        colour = picked ? "forestgreen" : "firebrick";
                        width = picked ? "2.5" : "1";
                    }
                    m_out << "  " << from << " -> " << target(next, option->jumpToSceneSeriesID)
                          << " [label=" << dotString(label) << ", color=" << colour << ", fontcolor=" << colour
                          << ", penwidth=" << width << "];\n";
                }
            }
            // Route ends: leaving the scene jumps to one of three endings by the points.
            if (series->_scenes)
                for (const auto& scene : *series->_scenes)
                    if (const RouteEndRow* end = findRouteEnd(scene->sceneID)) {
                        // All three endings are drawn, whatever the points would be. With
                        // percentages of 80 and 50 the labels read "happy ending >= 80%", "normal
                        // ending >= 50%" and "bad ending below".
                        const std::tuple<const char*, const EndingTarget*, const char*, std::string> branches[] = {
                            {"happy", &end->happy, "darkgreen", ">= " + std::to_string(end->happyEndingPerc) + "%"},
                            {"normal", &end->normal, "darkorange", ">= " + std::to_string(end->goodEndingPerc) + "%"},
                            {"bad", &end->bad, "firebrick", "below"}};
                        for (const auto& [name, branch, colour, when] : branches)
                            m_out << "  " << from << " -> " << target(branch->chapterId, branch->sceneSeriesId)
                                  << " [label=" << dotString(std::string(name) + " ending " + when)
                                  << ", color=" << colour << ", fontcolor=" << colour << ", style=bold];\n";
                    }
        }
    }

    const StoryContent& m_content;
    const GraphFilter& m_filter;
    // Ascending ids, filled by selectChapters(); each has a record with a series list.
    std::vector<int> m_chapters;
    std::map<std::string, std::string> m_outside; // node -> label
    std::ostringstream m_out;
};

// Runs `dot -Tsvg -o output input` directly (no shell, so no path is ever interpreted).
engine::Result<void, std::string> renderSvg(const std::filesystem::path& dotFile, const std::filesystem::path& output)
{
    // posix_spawnp takes pointers to writable characters, so each argument gets a string of its
    // own. argv points into these strings, which must stay alive and unchanged until the spawn.
    std::string program = "dot";
    std::string format = "-Tsvg";
    std::string outFlag = "-o";
    std::string outPath = output.string();
    std::string inPath = dotFile.string();
    char* argv[] = {program.data(), format.data(), outFlag.data(), outPath.data(), inPath.data(), nullptr};
    pid_t pid = 0;
    // Looks dot up on the PATH and passes on this process's environment. The null after the last
    // argument in argv marks its end.
    int spawned = posix_spawnp(&pid, "dot", nullptr, nullptr, argv, environ);
    if (spawned != 0)
        return engine::fail(std::string("Graphviz's dot program is not installed; write a .dot file instead"));
    int status = 0;
    // Waits until dot has finished, so the caller may delete the input file afterwards. Being
    // ended by a signal counts as a failure, just like a non-zero exit status.
    if (waitpid(pid, &status, 0) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        // A spawn can report success although the program could not be run; the child then exits
        // with 127. That case gets the same message as a failed spawn.
        if (WIFEXITED(status) && WEXITSTATUS(status) == 127)
            return engine::fail(std::string("Graphviz's dot program is not installed; write a .dot file instead"));
        return engine::fail("dot could not draw " + output.string());
    }
    return {};
}

} // namespace

engine::Result<GraphFilter, std::string> parseGraphFilter(std::string_view text)
{
    GraphFilter filter;
    // An empty text is no error: the filter with nothing set draws the whole story.
    if (text.empty())
        return filter;
    auto colon = text.find(':');
    const std::string_view kind = text.substr(0, colon);
    // Without a colon the value must be empty. npos + 1 would wrap to 0 and make the value the
    // whole text, so a bare "route" would pass as a route called "route".
    const std::string_view value = colon == std::string_view::npos ? std::string_view() : text.substr(colon + 1);
    if (kind == "chapter") {
        if (auto id = parseId(value)) {
            filter.chapterId = *id;
            return filter;
        }
    } else if (kind == "route" && !value.empty()) {
        // A positive number is taken as an id, anything else as a name: route:3 sets routeId,
        // while route:abc and even route:0 set route. Whether such a route exists only shows once
        // the chapters are selected. A chapter has no names, so chapter:abc ends in the error
        // below.
        if (auto id = parseId(value))
            filter.routeId = *id;
        else
            filter.route = std::string(value);
        return filter;
    }
    return engine::fail("\"" + std::string(text) + "\" is no filter: use chapter:ID, route:ID or route:NAME");
}

engine::Result<std::string, std::string> storyGraphDot(const StoryContent& content, const GraphFilter& filter)
{
    return GraphWriter(content, filter).write();
}

engine::Result<ReachedStory, std::string> readReachedStory(const std::filesystem::path& coverageFile)
{
    std::ifstream in(coverageFile, std::ios::binary);
    if (!in)
        return engine::fail("cannot read " + coverageFile.string());
    // With exceptions turned off, broken JSON gives a discarded value. That is no object, so it
    // ends in the same error as a report without "reached".
    auto report = nlohmann::json::parse(in, nullptr, false);
    const nlohmann::json* reached = report.is_object() && report.contains("reached") ? &report["reached"] : nullptr;
    if (!reached || !reached->is_object())
        return engine::fail(coverageFile.string() + " is not a coverage report of novel test (no \"reached\")");
    ReachedStory out;
    // Hands each triple of one list to add and stops at the first item of another shape. A missing
    // key counts as an empty list. Triples added before a bad item do no harm, as the whole result
    // is then dropped.
    auto triples = [&](const char* key, auto add) {
        for (const auto& item : reached->value(key, nlohmann::json::array()))
            if (item.is_array() && item.size() == 3 && item[0].is_number_integer() && item[1].is_number_integer() &&
                item[2].is_number_integer())
                add(item[0].get<int>(), item[1].get<int>(), item[2].get<int>());
            else
                return false;
        return true;
    };
    if (!triples("scenes",
                 [&](int c, int s, int) {
                     // The third number is ignored because the graph colours whole series: one
                     // reached scene is enough to mark its series.
                     out.series.insert({c, s});
                 }) ||
        !triples("options", [&](int c, int s, int b) {
            out.optionButtons.insert({c, s, b});
        }))
        return engine::fail(coverageFile.string() +
                            ": \"reached\" holds something other than [chapter, series, n] triples");
    return out;
}

int runGraph(const std::filesystem::path& contentDir, const std::filesystem::path& outputPath, std::string_view filter,
             std::ostream& out, std::ostream& err, const std::filesystem::path& coverageFile)
{
    // Returns 2 when the filter, the coverage report or the output name is unusable, 1 when
    // reading the story, drawing or writing fails, and 0 on success. The arguments are checked
    // before the story is read, so a mistyped one is reported at once.
    auto parsed = parseGraphFilter(filter);
    if (!parsed) {
        err << "novel graph: " << parsed.error() << '\n';
        return 2;
    }
    if (!coverageFile.empty()) {
        auto reached = readReachedStory(coverageFile);
        if (!reached) {
            err << "novel graph: " << reached.error() << '\n';
            return 2;
        }
        parsed->reached = std::move(*reached);
    }
    const std::string extension = lower(outputPath.extension().string());
    // An empty path is allowed and means DOT text on the output stream. The extension is in lower
    // case by now, so .SVG works too.
    if (!outputPath.empty() && extension != ".dot" && extension != ".gv" && extension != ".svg") {
        err << "novel graph: " << outputPath.string() << ": the output must end in .dot, .gv or .svg\n";
        return 2;
    }
    const StoryContent content = readStoryContent(contentDir);
    // Only an unread index stops the command, and only then are the findings printed. The line
    // number is left out for a finding that has none.
    if (!content.indexRead) {
        for (const auto& finding : content.findings)
            err << finding.file << (finding.line > 0 ? ":" + std::to_string(finding.line) : "") << ": "
                << finding.message << '\n';
        return 1;
    }
    auto dot = storyGraphDot(content, *parsed);
    if (!dot) {
        err << "novel graph: " << dot.error() << '\n';
        return 1;
    }
    if (outputPath.empty()) {
        out << *dot;
        return 0;
    }
    // For SVG the DOT text goes to a file beside the output, such as story.svg.dot.tmp for
    // story.svg. Otherwise the DOT file is the output itself.
    const std::filesystem::path dotFile =
        extension == ".svg" ? std::filesystem::path(outputPath.string() + ".dot.tmp") : outputPath;
    {
        // The block closes the stream before dot starts, so that dot reads the full text and not
        // just the part already flushed.
        std::ofstream file(dotFile, std::ios::binary);
        file << *dot;
        if (!file) {
            err << "novel graph: cannot write " << dotFile.string() << '\n';
            return 1;
        }
    }
    if (extension == ".svg") {
        auto drawn = renderSvg(dotFile, outputPath);
        // The temporary file goes whether or not the drawing worked. The error_code form of remove
        // doesn't throw, so a failed removal can't hide the result of the drawing.
        std::error_code ignored;
        std::filesystem::remove(dotFile, ignored);
        if (!drawn) {
            err << "novel graph: " << drawn.error() << '\n';
            return 1;
        }
    }
    return 0;
}

} // namespace novel
