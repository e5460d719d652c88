#pragma once
// StoryContent: a content folder's whole story read for the authoring tools (lint,
// graph): the index, every chapter file the index lists, where each record came from,
// and every problem met while reading. Reads the folder directly; the game's global
// resource root is left alone.
#include "app/text_encoding.h"

#include "core/chapter_model.h"
#include "core/game_model.h"
#include "core/source_map.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <unordered_map>
#include <vector>

namespace novel {

struct ContentFinding {
    enum class Severity { Error, Warning };
    Severity severity = Severity::Error;
    std::string file; // path as shown to the author
    int line = 0;
    std::string message;
};

struct ContentChapter {
    std::shared_ptr<ChapterModel> record; // the index's record, filled with the file's series
    std::string file;                     // shown path of its file, or of where it was looked for
    bool fileFound = false;
    int indexLine = 0; // where the index lists it
};

struct StoryContent {
    std::filesystem::path contentDir;
    std::string indexFile;
    bool indexRead = false; // false: the index is missing or refused; nothing else was read
    GameModel game;
    int gameId = 0;
    std::map<int, ContentChapter> chapters; // by chapter id; the last record when the index repeats one
    SourceMap positions;
    std::vector<ContentFinding> findings; // read problems, in reading order
    // Whether each story file read decodes in the encoding it declares, checked while
    // its bytes were in memory; the lint reports it with the other media findings.
    EncodingChecks encodingChecked;

    const ContentChapter* chapter(int chapterId) const;
    // The series with that id in that chapter's file, or null. Constant time once
    // indexSeries() has run (readStoryContent runs it); the tools look series up once per
    // jump, so a linear search made large chapters quadratic.
    std::shared_ptr<SceneSeriesModel> series(int chapterId, int seriesId) const;
    // (Re)builds the lookup behind series(); the first series wins when a file repeats an id.
    void indexSeries();

private:
    static std::uint64_t seriesKey(int chapterId, int seriesId)
    {
        return (std::uint64_t(std::uint32_t(chapterId)) << 32) | std::uint32_t(seriesId);
    }
    std::unordered_map<std::uint64_t, std::shared_ptr<SceneSeriesModel>> m_seriesByKey;
    bool m_seriesIndexed = false;
};

// The shown path of a resource ("XML/chapter_4") with the first extension that exists
// among `extensions`; the first extension's path when none does.
std::filesystem::path findContentFile(const std::filesystem::path& contentDir, std::string_view resourcePath,
                                      std::initializer_list<std::string_view> extensions, bool* found = nullptr);

StoryContent readStoryContent(const std::filesystem::path& contentDir);

// The whole tree for inspection: the index's routes, stories and chapters, then every
// chapter's series, scenes and options (one chapter when `chapterId` is not 0).
void dumpStoryContent(const StoryContent& content, std::ostream& out, int chapterId = 0);

} // namespace novel
