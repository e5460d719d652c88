// A chapter the story index does not list, wherever its id comes from (a menu button,
// an option, the saved position at the start of play), leads to the coming-soon screen
// and leaves the saved position as it was.
#include "menus/chapter_start.h"
#include "play/play_fixture.h"

#include <gtest/gtest.h>

namespace novel::testing {
namespace {

// Chapter 43, whose option 1 names chapter 44 (which the index lacks) with one of 43's
// own series, and whose option 2 stays in chapter 43.
std::vector<FChapter> storyWithoutChapter44()
{
    return {{43,
             {{301, {{65514, "Choose."}}, 0, 0, {{1, "Away", 302, 44, 5}, {2, "Stay", 302, 0, 1}}},
              {302, {{65515, "Stayed."}}}}}};
}

struct Position {
    int chapter, series, scene;
    bool operator==(const Position&) const = default;
};

Position saved(PlayWorld& w)
{
    return {w.prefInt("SavedChapterId"), w.prefInt("SavedSceneSeriesId"), w.prefInt("SavedSceneId")};
}

TEST(UnlistedChapter, EveryWayThereShowsComingSoonAndKeepsTheSavedPosition)
{
    struct Case {
        const char* name;
        std::function<void(PlayWorld&)> go;
        Position before;
        std::string returnsTo;
    };
    const std::vector<Case> cases = {
        {"an option",
         [](PlayWorld& w) {
             w.startAt(43, 301, 65514);
             w.advance();
             ASSERT_TRUE(w.world->click("Option1"));
         },
         {43, 301, 65514},
         ""},
        {"a chapter-list button",
         [](PlayWorld& w) {
             w.startAt(43, 301, 65514);
             w.world->script("load Main_Sorei_Chapters_Main");
             navToGame(w.world->engine(), 44, MusicOnStart::Reset);
         },
         {43, 301, 65514},
         "Main_Sorei_Chapters_Main"},
        {"the saved position at the start of play",
         [](PlayWorld& w) { w.startAt(44, 312, 65524); },
         {44, 312, 65524},
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PlayWorld w(storyWithoutChapter44());
        c.go(w);
        w.world->frames(2);
        EXPECT_EQ(w.world->scene(), "Game_Play_ComingSoon");
        EXPECT_EQ(saved(w), c.before);
        EXPECT_EQ(engine::Prefs::getString("End_Game_Redirect", "?"), c.returnsTo);
        EXPECT_TRUE(w.world->log().contains("Chapter 44 is not in the story index; showing it as coming soon"));
    }
}

TEST(UnlistedChapter, AListedChapterStillPlays)
{
    PlayWorld w(storyWithoutChapter44());
    w.startAt(43, 301, 65514);
    w.advance();
    ASSERT_TRUE(w.world->click("Option2"));
    EXPECT_EQ(w.world->scene(), "Game_Play");
    EXPECT_EQ(saved(w), (Position {43, 302, 65515}));
}

} // namespace
} // namespace novel::testing
