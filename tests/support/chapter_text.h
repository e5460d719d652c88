#pragma once
// The opening words of a chapter's first shown line, read from its XML file, so that a
// test which edits a chapter on disk follows whatever the story says today.
#include <filesystem>
#include <string>

namespace novel::testing {

// The first line's text up to the first character the file escapes or the game replaces
// (`&`, `<`, `[`), at most `longest` characters: the same in the file and on the screen.
// Empty when the chapter has no line.
std::string openingWordsOfChapter(const std::filesystem::path& chapterXml, std::size_t longest = 40);

} // namespace novel::testing
