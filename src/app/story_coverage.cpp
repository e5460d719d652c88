// Index:
//   computeCoverage     counts per chapter and route against the story's files
//   mergeRunCoverage    one run's reached positions into the whole
//   coverageJson        the JSON report (its "reached" part feeds graph --coverage)
//   coverageHtml        the page: totals, a table per route with bars, unreached scenes
#include "app/story_coverage.h"

#include "core/markup_escape.h"

#include "core/chapter_catalogue.h"
#include "menus/story_menu_tables.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <sstream>

namespace novel {

namespace {

// Measures how much of the story a set of runs visited and renders the result. Positions are
// triples of chapter, series and a scene id or option number; mergeRunCoverage gathers them from
// run files into sets, and computeCoverage walks the story's routes and looks its parts up in
// those sets. Counts are built per chapter, then summed into the route and from there into the
// totals, and coverageJson and coverageHtml just format that finished structure. Merge the runs
// before computing, because computeCoverage copies the sets as they stand at that moment.
std::string routeName(const StoryContent& content, const RouteModel& route)
{
    // A menu belongs to the route when its first chapter is among the route's chapters, so these
    // are collected before the menus are searched. The first match in table order wins.
    std::set<int> chapters;
    for (const auto& story : route.stories)
        for (const auto& chapter : story->chapters)
            chapters.insert(chapter->chapterId);
    for (const auto& menu : kStoryMenus)
        if (chapters.count(menu.firstChapterId))
            return std::string(menu.route);
    (void)content;
    // No menu starts inside this route. The empty name makes the page's heading show the route
    // number alone.
    return {};
}

} // namespace

StoryCoverage computeCoverage(const StoryContent& content, const RunCoverage& reached)
{
    StoryCoverage out;
    out.reached = reached;
    // Runs record scenes, not series or chapters, so both are derived: the scene {3, 2, 7} marks
    // series {3, 2} and chapter 3. A reached option by itself marks neither.
    std::set<std::pair<int, int>> seriesHit;
    std::set<int> chaptersHit;
    for (auto [chapter, series, scene] : reached.scenes) {
        seriesHit.insert({chapter, series});
        chaptersHit.insert(chapter);
    }
    // Shared by the whole walk, not reset per route: a chapter listed by two routes counts for the
    // first one, which keeps the totals from holding it twice.
    std::set<int> counted;
    for (const auto& route : content.game.routes) {
        RouteCoverage r;
        r.routeId = route->routeId;
        r.name = routeName(content, *route);
        for (const auto& story : route->stories)
            for (const auto& record : story->chapters) {
                const int id = record->chapterId;
                const ContentChapter* entry = content.chapter(id);
                // The insert both records the chapter and reports a repeat, so it stands last,
                // after the null check that the file test depends on.
                if (!isCataloguedChapter(id) || !entry || !entry->fileFound || !counted.insert(id).second)
                    continue;
                ChapterCoverage c;
                c.chapterId = id;
                c.file = entry->file;
                c.reached = chaptersHit.count(id) > 0;
                // A missing list adds nothing to the totals. A chapter without any series still
                // counts as a chapter.
                if (entry->record->_sceneSeries)
                    for (const auto& series : *entry->record->_sceneSeries) {
                        c.series.add(seriesHit.count({id, series->sceneSeriesId}) > 0);
                        if (series->_scenes)
                            for (const auto& scene : *series->_scenes) {
                                // The match is by ids within the chapter and series, so the same
                                // scene id in another series is a different position.
                                const bool hit = reached.scenes.count({id, series->sceneSeriesId, scene->sceneID}) > 0;
                                c.scenes.add(hit);
                                if (!hit)
                                    c.unreached.push_back(
                                        {scene->sceneID, entry->file, content.positions.lineOf(scene.get())});
                            }
                        // The list is copied below before it is sorted, which leaves the loaded
                        // story in its own order.
                        if (series->_options) {
                            // Buttons are numbered top first, in the order play sorts them.
                            auto options = *series->_options;
                            // A stable sort keeps options with equal stackOrder in file order, so
                            // their numbers stay fixed. With stackOrder 5, 1, 3 in the file, the
                            // second option becomes number 1, the third number 2 and the first
                            // number 3.
                            std::stable_sort(options.begin(), options.end(), [](const auto& a, const auto& b) {
                                return a->stackOrder < b->stackOrder;
                            });
                            // Numbers start at 1 because they are compared with the recorded
                            // positions, not used as indexes.
                            for (std::size_t n = 1; n <= options.size(); ++n)
                                c.options.add(reached.options.count({id, series->sceneSeriesId, int(n)}) > 0);
                        }
                    }
                // The chapter's counts must go into the route before the push at the end, which
                // moves the chapter away.
                r.chapterCount.add(c.reached);
                r.series.add(c.series);
                r.scenes.add(c.scenes);
                r.options.add(c.options);
                r.chapters.push_back(std::move(c));
            }
        // Routes with no counted chapter get no entry in the report; their counts are zero, so the
        // totals lose nothing.
        if (r.chapters.empty())
            continue;
        out.chapters.add(r.chapterCount);
        out.series.add(r.series);
        out.scenes.add(r.scenes);
        out.options.add(r.options);
        out.routes.push_back(std::move(r));
    }
    return out;
}

// Stops at the first malformed entry and returns false, but triples inserted before it stay in the
// sets. If the scenes are malformed the options are not looked at.
bool mergeRunCoverage(const nlohmann::json& run, RunCoverage& into)
{
    // A text that failed to parse without exceptions arrives as a discarded value and is turned
    // away here. The value() calls further down would throw on anything but an object.
    if (!run.is_object())
        return false;
    // The target is a set, so a position reached by several runs, or merged twice, is held once.
    auto add = [](const nlohmann::json& list, std::set<std::tuple<int, int, int>>& to) {
        if (!list.is_array())
            return false;
        for (const auto& item : list) {
            if (!item.is_array() || item.size() != 3 || !item[0].is_number_integer() || !item[1].is_number_integer() ||
                !item[2].is_number_integer())
                return false;
            to.insert({item[0].get<int>(), item[1].get<int>(), item[2].get<int>()});
        }
        return true;
    };
    // An absent key falls back to an empty array and passes; a key that holds something other than
    // an array fails.
    return add(run.value("scenes", nlohmann::json::array()), into.scenes) &&
        add(run.value("options", nlohmann::json::array()), into.options);
}

// ordered_json writes keys in the order they are added, so the totals come first and the long list
// of raw positions last.
nlohmann::ordered_json coverageJson(const StoryCoverage& coverage)
{
    using json = nlohmann::ordered_json;
    auto count = [](const CoverageCount& c) { return json {{"reached", c.reached}, {"total", c.total}}; };
    json out;
    out["totals"] = {{"chapters", count(coverage.chapters)},
                     {"series", count(coverage.series)},
                     {"scenes", count(coverage.scenes)},
                     {"options", count(coverage.options)}};
    out["routes"] = json::array();
    for (const auto& route : coverage.routes) {
        json r = {{"routeId", route.routeId},
                  {"name", route.name},
                  {"chapters", count(route.chapterCount)},
                  {"series", count(route.series)},
                  {"scenes", count(route.scenes)},
                  {"options", count(route.options)}};
        r["perChapter"] = json::array();
        for (const auto& c : route.chapters) {
            json unreached = json::array();
            for (const auto& scene : c.unreached)
                unreached.push_back({{"sceneId", scene.sceneId}, {"file", scene.file}, {"line", scene.line}});
            r["perChapter"].push_back({{"chapterId", c.chapterId},
                                       {"file", c.file},
                                       {"reached", c.reached},
                                       {"series", count(c.series)},
                                       {"scenes", count(c.scenes)},
                                       {"options", count(c.options)},
                                       {"unreachedScenes", unreached}});
        }
        out["routes"].push_back(r);
    }
    // These take the same keys and three-number arrays that mergeRunCoverage reads, so the
    // "reached" object can be merged again like a run's own file. Coming from sets, they are
    // sorted, and equal coverage gives equal text.
    json scenes = json::array(), options = json::array();
    for (auto [a, b, c] : coverage.reached.scenes)
        scenes.push_back({a, b, c});
    for (auto [a, b, c] : coverage.reached.options)
        options.push_back({a, b, c});
    out["reached"] = {{"scenes", scenes}, {"options", options}};
    return out;
}

namespace {

std::string escaped(const std::string& text) { return markupEscaped(text); }

std::string percent(const CoverageCount& c)
{
    // With nothing to reach the share is 100%: a chapter without options has none missing.
    // Multiplying by 100.0 first keeps the division out of integers, so 7 of 8 gives "87.5%".
    char text[16];
    std::snprintf(text, sizeof text, "%.1f%%", c.total ? 100.0 * c.reached / c.total : 100.0);
    return text;
}

// A bar and its figures, in one table cell.
std::string bar(const CoverageCount& c)
{
    // The unrounded share decides the "full" class. 2999 of 3000 is printed as 100.0% yet keeps
    // the unfinished colour, so a single miss still shows.
    const double share = c.total ? double(c.reached) / c.total : 1.0;
    char width[16];
    std::snprintf(width, sizeof width, "%.1f", share * 100);
    return "<td><div class=\"bar\"><div class=\"fill" + std::string(share >= 1.0 ? " full" : "") +
        "\" style=\"width:" + width + "%\"></div></div><span class=\"figure\">" + std::to_string(c.reached) + " / " +
        std::to_string(c.total) + " (" + percent(c) + ")</span></td>";
}

} // namespace

std::string coverageHtml(const StoryCoverage& coverage)
{
    std::ostringstream html;
    // A complete bar carries both classes, "fill" and "full", and the more specific .fill.full
    // rule overrides the colour of .fill.
    html << "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>Story coverage</title>\n<style>\n"
            "body{font-family:'DejaVu Sans',sans-serif;margin:24px;color:#1d2433;background:#f6f7fb}\n"
            "h1{font-size:22px}h2{font-size:18px;margin-top:28px}\n"
            "table{border-collapse:collapse;background:#fff;margin-bottom:8px}\n"
            "th,td{border:1px solid #d6dae6;padding:4px 8px;text-align:left;font-size:13px;vertical-align:middle}\n"
            "th{background:#e9ecf5}\n"
            ".bar{display:inline-block;width:120px;height:10px;background:#e3e6ef;border-radius:3px;margin-right:6px;"
            "vertical-align:middle}\n"
            ".fill{height:10px;background:#e0a040;border-radius:3px}.fill.full{background:#4a9a5a}\n"
            ".figure{font-variant-numeric:tabular-nums}\n"
            "#totals td{font-size:15px}\nul.unreached{font-family:monospace;font-size:12px;margin:4px 0 0 0}\n"
            "</style></head><body>\n<h1>Story coverage</h1>\n";
    html << "<table id=\"totals\"><tr><th>in total</th><th>reached</th></tr>\n";
    // The table holds pointers into the coverage argument, so the four rows share one loop without
    // copying the counts.
    const std::pair<const char*, const CoverageCount*> totals[] = {{"chapters", &coverage.chapters},
                                                                   {"series", &coverage.series},
                                                                   {"scenes", &coverage.scenes},
                                                                   {"options", &coverage.options}};
    for (const auto& [name, count] : totals)
        html << "<tr><td>" << name << "</td>" << bar(*count) << "</tr>\n";
    html << "</table>\n";
    for (const auto& route : coverage.routes) {
        html << "<h2>Route " << route.routeId << (route.name.empty() ? "" : " (" + escaped(route.name) + ")")
             << "</h2>\n"
             << "<table><tr><th>chapter</th><th>series</th><th>scenes</th><th>options</th><th>unreached "
                "scenes</th></tr>\n";
        for (const auto& c : route.chapters) {
            html << "<tr><td>" << c.chapterId << "</td>" << bar(c.series) << bar(c.scenes) << bar(c.options) << "<td>";
            // The scene list is folded behind its count to keep long tables readable; a chapter
            // with nothing unreached gets an empty cell.
            if (!c.unreached.empty()) {
                html << "<details><summary>" << c.unreached.size() << "</summary><ul class=\"unreached\">";
                for (const auto& scene : c.unreached)
                    html << "<li>" << escaped(scene.file) << ":" << scene.line << " scene " << scene.sceneId << "</li>";
                html << "</ul></details>";
            }
            html << "</td></tr>\n";
        }
        // The closing row uses the sums computeCoverage made for the route, so nothing is added up
        // again here.
        html << "<tr><th>all</th>" << bar(route.series) << bar(route.scenes) << bar(route.options) << "<td></td></tr>\n"
             << "</table>\n";
    }
    html << "</body></html>\n";
    return html.str();
}

} // namespace novel
