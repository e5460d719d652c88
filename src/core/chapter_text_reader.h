#pragma once
// Reading a chapter's records straight from its text, without building a document tree
// first: the loader's way for files in the shape authoring tools write. A file of that
// shape gives exactly the records the document reader (chapter_reader.h) would give;
// the reader gives up, having added nothing, on whatever it does not take on itself,
// and the document reader then reads the file as before, errors and all.
//
// The shape: an optional XML declaration, then one root element, with comments and white
// space around it. Elements carry no attributes. Inside the series containers, series,
// scenes and options are elements, and their fields hold plain text (the five predefined
// entities allowed, no character references, no carriage returns) whose conversion
// accepts it. Any other element is skipped whole, comments inside it too; text stands
// only in fields and in skipped elements.
#include "core/chapter_model.h"

#include <string_view>

namespace novel {

// Appends the series of chapter text `text` (decoded to UTF-8, see story_text.h) to
// `chapter` and logs "Loading SceneSeries: <id>" for each, as readChapterFile does; or
// returns false, having appended and logged nothing.
bool readChapterText(std::string_view text, int chapterId, ChapterModel& chapter);

} // namespace novel
