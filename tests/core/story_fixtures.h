#pragma once
// Small story files for the core tests: a table of text resources served to the loader,
// and helpers that write chapter XML from a compact description.
#include "core/game_data_loader.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace novel::testing {

// Resource path -> bytes; counts how often each path was asked for.
class FixtureFiles {
public:
    void put(std::string path, std::string bytes) { m_files[std::move(path)] = std::move(bytes); }
    void remove(const std::string& path) { m_files.erase(path); }
    int reads(const std::string& path) const
    {
        auto it = m_reads.find(path);
        return it == m_reads.end() ? 0 : it->second;
    }
    GameDataLoader::TextSource source()
    {
        return [this](std::string_view path) -> std::optional<std::string> {
            ++m_reads[std::string(path)];
            auto it = m_files.find(std::string(path));
            if (it == m_files.end())
                return std::nullopt;
            return it->second;
        };
    }

private:
    std::map<std::string, std::string> m_files;
    std::map<std::string, int> m_reads;
};

// One scene and one series of a fixture chapter, as chapterXml writes them.
struct FixtureScene {
    int id;
    int order;
};

struct FixtureSeries {
    int id;
    std::vector<FixtureScene> scenes;
    int nextSeries = 0;
    int nextChapter = 0;
};

inline std::string sceneXml(int seriesId, FixtureScene scene)
{
    return "<scene><sceneID>" + std::to_string(scene.id) + "</sceneID><sceneSeriesID>" + std::to_string(seriesId) +
        "</sceneSeriesID><sceneDisplayOrder>" + std::to_string(scene.order) + "</sceneDisplayOrder></scene>";
}

inline std::string chapterXml(const std::vector<FixtureSeries>& series)
{
    std::string out = "<chapter><sceneSerieses>";
    for (const auto& s : series) {
        out += "<series><sceneSeriesId>" + std::to_string(s.id) + "</sceneSeriesId><nextSeriesID>" +
            std::to_string(s.nextSeries) + "</nextSeriesID><nextChapterID>" + std::to_string(s.nextChapter) +
            "</nextChapterID><scenes>";
        for (const auto& scene : s.scenes)
            out += sceneXml(s.id, scene);
        out += "</scenes></series>";
    }
    return out + "</sceneSerieses></chapter>";
}

// An index with one route and one story listing the given chapter ids.
inline std::string indexXml(const std::vector<int>& chapterIds, int gameId = 7)
{
    std::string out = "<game><gameID>" + std::to_string(gameId) +
        "</gameID><routes><route><routeId>1</routeId><stories><story><storyId>10</storyId><chapters>";
    for (int id : chapterIds)
        out += "<chapter><chapterId>" + std::to_string(id) + "</chapterId><storyId>10</storyId></chapter>";
    return out + "</chapters></story></stories></route></routes></game>";
}

} // namespace novel::testing
