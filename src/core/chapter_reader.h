#pragma once
// The chapter reader: the scene series of one chapter file, with their scenes and
// options. A series is attached once complete, so a content error keeps the series read
// before it and drops the one being read.
#include "core/chapter_model.h"
#include "core/source_map.h"
#include "core/story_document.h"
#include "core/story_error.h"

#include "engine/core/result.h"

namespace novel {

// Appends the series of `doc` to `chapter`; every scene's chapterID is `chapterId`.
// Logs "Loading SceneSeries: <text>" for every series id element. Fails on a document
// without a root element or on a value its conversion refuses. `positions`, when given,
// receives the line of every series, scene and option record.
engine::Result<void, StoryError> readChapterFile(const StoryDocument& doc, int chapterId, ChapterModel& chapter,
                                                 SourceMap* positions = nullptr);

// What the loader reads a chapter file with: the bytes of file `fileName` decoded
// (story_text.h), parsed in place and read by readChapterFile. Errors carry an offset but no line (the loader counts it when it reports
// one).
engine::Result<void, StoryError> readChapterBytes(const std::string& fileName, std::string bytes, int chapterId,
                                                  ChapterModel& chapter);

} // namespace novel
