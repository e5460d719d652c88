#pragma once
// The story lint: reads a content folder and reports every problem an author can fix,
// one "file:line: message" a line, then a summary line with the counts.
#include "app/story_content.h"

#include "core/chapter_catalogue.h"
#include "menus/chapter_list_tables.h"
#include "menus/story_menu_tables.h"
#include "state/state_trigger_tables.h"

#include <filesystem>
#include <ostream>
#include <span>
#include <vector>

namespace novel {

// The program's fixed ids that the content has to agree with.
struct LintTables {
    std::span<const ChapterCatalogueRow> catalogue;
    std::span<const GalleryUnlockRow> galleryUnlocks;
    std::span<const RouteEndRow> routeEnds;
    std::span<const StoryEndRow> storyEnds;
    std::span<const StoryMenuRow> storyMenus;
    std::span<const ChapterListRow> chapterLists;

    // The game's own tables.
    static LintTables game();
};

struct LintOptions {
    // A story in progress: catalogue chapters its index does not list yet are one
    // summary warning, not an error each (and what only fails because of them is left
    // out); a listed chapter without its file stays an error, and a listed chapter
    // without a catalogue row is a warning. Also on by itself when the index lists
    // under a quarter of the catalogue.
    bool partial = false;
};

// True when the index lists fewer than a quarter of the catalogue's chapters.
bool isSmallPartOfCatalogue(const StoryContent& content, const LintTables& tables);

// Every finding of the content: read errors, then the checks on the story as a whole.
std::vector<ContentFinding> lintStory(const StoryContent& content, const LintTables& tables = LintTables::game(),
                                      const LintOptions& options = {});

// Reports on `out`; exit status 1 when there is an error, 0 otherwise (warnings alone
// do not fail).
int runLint(const std::filesystem::path& contentDir, std::ostream& out, const LintTables& tables = LintTables::game(),
            const LintOptions& options = {});

} // namespace novel
