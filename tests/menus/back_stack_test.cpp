// The back stack and the standard back handling.
#include "menu_world.h"

#include "engine/core/engine.h"

#include <gtest/gtest.h>

using novel::MenuBackButton;

TEST(MenuBackButton, PushIgnoresTheNameOnTopAndPopFallsBackToTheMainMenu)
{
    // The stack is static, so it is emptied here; the next line then shows that going back from an
    // empty stack gives Main_Menu.
    MenuBackButton::reset();
    EXPECT_EQ(MenuBackButton::goBackToScene(), "Main_Menu");
    MenuBackButton::addLastScene("Main_Menu");
    MenuBackButton::addLastScene("Main_Menu");
    MenuBackButton::addLastScene("Main_Season");
    MenuBackButton::addLastScene("Main_Menu");
    // Four pushes leave three entries. The second Main_Menu repeats the top and is dropped, while
    // the last is kept because Main_Season lies between: only the top is compared, not the whole
    // stack.
    EXPECT_EQ(MenuBackButton::scenes(), (std::vector<std::string> {"Main_Menu", "Main_Season", "Main_Menu"}));
    EXPECT_EQ(MenuBackButton::goBackToScene(), "Main_Menu");
    EXPECT_EQ(MenuBackButton::goBackToScene(), "Main_Season");
    EXPECT_EQ(MenuBackButton::goBackToScene(), "Main_Menu");
    // The third pop took the last entry, so this Main_Menu is the fallback, and the empty stack
    // below shows that the fallback is not stored.
    EXPECT_EQ(MenuBackButton::goBackToScene(), "Main_Menu");
    EXPECT_TRUE(MenuBackButton::scenes().empty());
}

TEST(MenuBack, SkipsEntriesNamingTheScreenShown)
{
    auto world = novel::testing::freshWorld();
    ASSERT_TRUE(world->start("Main_Settings"));
    world->frames(1);
    MenuBackButton::addLastScene("Main_Menu");
    // The top entry names the screen already showing. One click must discard it and go on to
    // Main_Menu, using up both entries.
    MenuBackButton::addLastScene("Main_Settings");
    ASSERT_TRUE(world->click("onBackClick"));
    EXPECT_EQ(world->scene(), "Main_Menu");
    EXPECT_TRUE(MenuBackButton::scenes().empty());
}

TEST(MenuBack, AnEmptyStackLeadsToTheMainMenu)
{
    auto world = novel::testing::freshWorld();
    ASSERT_TRUE(world->start("Main_Sorei_Chapters_POV"));
    world->frames(1);
    // Nothing has been pushed since the world was made, so this click takes the fallback.
    ASSERT_TRUE(world->click("onBackClick"));
    EXPECT_EQ(world->scene(), "Main_Menu");
}

TEST(MenuBack, EachEscapeGoesBackOneScreenHoweverLongItIsHeld)
{
    auto world = novel::testing::freshWorld();
    novel::testing::storeName("Aki", "Mori");
    ASSERT_TRUE(world->start("Main_Menu"));
    world->frames(1);
    ASSERT_TRUE(world->click("onStartGameClick"));
    ASSERT_TRUE(world->click("onCharacterClick"));
    ASSERT_TRUE(world->click("onSoreiClick"));
    ASSERT_TRUE(world->click("OnClickMainStoryOpen"));
    // Each click pushed the screen it left, so the stack now holds Main_Menu, Main_Season,
    // Main_CharacterChoose and Main_Sorei_Story, which the Escapes below take off in reverse.
    ASSERT_EQ(world->scene(), "Main_Sorei_Chapters_Main");
    // Held for six frames, as a quick press in a window is: one screen back.
    world->script("key down Escape");
    world->frames(6);
    world->script("key up Escape");
    world->frames(1);
    EXPECT_EQ(world->scene(), "Main_Sorei_Story");
    for (const char* expected : {"Main_CharacterChoose", "Main_Season", "Main_Menu"}) {
        world->keyPress(engine::Key::Escape);
        world->frames(2);
        EXPECT_EQ(world->scene(), expected);
    }
    EXPECT_TRUE(MenuBackButton::scenes().empty());
}

TEST(MenuBack, EscapeIsIgnoredWhereTheScreenHasNoPolling)
{
    for (const char* scene : {"Main_Mizuha_Chapters_POV", "Main_Help_Story"}) {
        SCOPED_TRACE(scene);
        auto world = novel::testing::freshWorld();
        ASSERT_TRUE(world->start(scene));
        world->frames(1);
        world->script("key down Escape");
        world->frames(5);
        world->script("key up Escape");
        EXPECT_EQ(world->scene(), scene);
        // Back still works by button on these screens, so it is only the key they ignore.
        ASSERT_TRUE(world->click("onBackClick"));
        EXPECT_EQ(world->scene(), "Main_Menu");
    }
}
