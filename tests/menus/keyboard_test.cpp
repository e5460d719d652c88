// The menus by keyboard: focus in reading order with Tab, Shift+Tab and the arrows, a
// ring around it, Return pressing it or submitting the form, and the focused control
// read aloud.
#include "engine/core/input.h"
#include "engine/platform/speech.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "menu_world.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace novel::testing {
namespace {

using engine::Key;
using engine::Prefs;

// Sends key presses to running menu scenes and checks which control holds the focus, where the
// ring is drawn and what gets stored. Two helpers turn the event system's focus state into object
// names, so that the tests compare readable text; an empty name means that nothing is focused.
// Each test starts a scene and steps one frame before it presses a key, and steps again where a
// result is read a frame later.
std::string focused(TestWorld& world)
{
    engine::Selectable* s = world.engine().ui().keyFocus();
    return s ? s->object().name() : "";
}

// Gives the names in the order that Tab walks them. From no focus the first press lands on entry
// 0, so the entry at index i takes i + 1 presses.
std::vector<std::string> order(TestWorld& world)
{
    std::vector<std::string> names;
    for (auto* s : world.engine().ui().focusOrder())
        names.push_back(s->object().name());
    return names;
}

TEST(KeyboardFocus, NameScreenInReadingOrderAndReturnSaves)
{
    auto world = freshWorld();
    ASSERT_TRUE(world->start("Main_PlayerName"));
    world->frames(1);
    EXPECT_EQ(order(*world), (std::vector<std::string> {"onBackClick", "firstName", "lastName", "savePlayerName"}));

    world->keyPress(Key::Tab);
    EXPECT_EQ(focused(*world), "onBackClick");
    world->keyPress(Key::Tab);
    EXPECT_EQ(focused(*world), "firstName");
    // Typed text goes to the control that holds the focus, so each part is reported only after Tab
    // has reached its field. The stored names at the end show that each went to the right one.
    world->engine().input().reportText("Aki");
    world->keyPress(Key::Tab);
    EXPECT_EQ(focused(*world), "lastName");
    world->engine().input().reportText("Mori");
    // Shift+Tab goes back, and wraps round at the start.
    world->script("key down LeftShift");
    // With Shift held the focus steps from lastName back to firstName, then to onBackClick, and
    // the third press wraps from the first control to the last.
    world->keyPress(Key::Tab);
    EXPECT_EQ(focused(*world), "firstName");
    world->keyPress(Key::Tab);
    world->keyPress(Key::Tab);
    EXPECT_EQ(focused(*world), "savePlayerName");
    world->script("key up LeftShift");
    // Without Shift the same wrap runs forwards, from the last control to the first. Two more
    // presses put the focus in a text field, so that Return below has to submit the form rather
    // than press a focused button.
    world->keyPress(Key::Tab);
    EXPECT_EQ(focused(*world), "onBackClick");
    world->keyPress(Key::Tab);
    world->keyPress(Key::Tab);
    EXPECT_EQ(focused(*world), "lastName");

    // The ring is drawn around the focused control.
    engine::Object* ring = world->find("FocusRing");
    ASSERT_NE(ring, nullptr);
    EXPECT_TRUE(ring->activeSelf());
    engine::Rect field = world->find("lastName")->getComponent<engine::RectTransform>()->worldRect();
    engine::Rect top = ring->findChild("Top")->getComponent<engine::RectTransform>()->worldRect();
    // Here y grows downwards: the ring's top bar ends where the field begins. The bar also starts
    // one thickness to the left of the field, which covers the corner.
    EXPECT_NEAR(top.y + top.height, field.y, 0.5f);
    EXPECT_NEAR(top.x, field.x - top.height, 0.5f);

    world->keyPress(Key::Return);
    world->frames(1);
    EXPECT_EQ(world->scene(), "Main_Menu");
    // The names were only typed, never saved by a click, so finding them stored shows that Return
    // ran the save.
    EXPECT_EQ(Prefs::getString("firstName"), "Aki");
    EXPECT_EQ(Prefs::getString("lastName"), "Mori");
}

// A field the reader clicked into holds the keyboard focus: Tab goes on from it to the
// next field, where the typed text lands, not from the top of the form.
TEST(KeyboardFocus, TabStartsFromTheFieldClickedInto)
{
    auto world = freshWorld();
    ASSERT_TRUE(world->start("Main_PlayerName"));
    world->frames(1);
    ASSERT_TRUE(world->click("firstName"));
    world->frames(1);
    EXPECT_EQ(focused(*world), "firstName");
    world->engine().input().reportText("Aki");
    world->keyPress(Key::Tab);
    EXPECT_EQ(focused(*world), "lastName");
    world->engine().input().reportText("Mori");
    world->keyPress(Key::Tab);
    EXPECT_EQ(focused(*world), "savePlayerName");
    world->keyPress(Key::Return);
    world->frames(1);
    EXPECT_EQ(Prefs::getString("firstName"), "Aki");
    EXPECT_EQ(Prefs::getString("lastName"), "Mori");
}

// Upright, a long chapter list scrolls to the control the focus moves to: Tab alone
// reaches every chapter, its endings too, and the list scrolls back at the wrap.
TEST(KeyboardFocus, TabReachesEveryChapterOfALongListHeldUpright)
{
    for (const char* list : {"Main_Yorito_Chapters_Main", "Main_Nagimori_Chapters_Main"}) {
        SCOPED_TRACE(list);
        novel::testing::WorldOptions options;
        options.width = 720;
        options.height = 1280;
        auto world = freshWorld(options);
        storeName("Aki", "Mori");
        ASSERT_TRUE(world->start(list));
        world->frames(2);
        std::set<std::string> chapters;
        for (auto* content = world->find("Content"); content;) {
            std::function<void(engine::Object&)> gather = [&](engine::Object& o) {
                if (o.getComponent<engine::Selectable>())
                    chapters.insert(o.name());
                for (auto& child : o.children())
                    gather(*child);
            };
            gather(*content);
            break;
        }
        ASSERT_GT(chapters.size(), 20u);
        std::set<std::string> reached;
        for (int i = 0; i < 80; ++i) {
            world->keyPress(Key::Tab);
            reached.insert(focused(*world));
        }
        for (const auto& chapter : chapters)
            EXPECT_TRUE(reached.count(chapter)) << chapter;
    }
}

// Upright, the menus' canvas takes its tall reference area: the ring's canvas must follow
// it, or the ring is drawn at another scale, away from the control.
TEST(KeyboardFocus, RingSitsOnTheControlInAnUprightView)
{
    WorldOptions options;
    options.width = 720;
    options.height = 1280;
    auto world = freshWorld(options);
    ASSERT_TRUE(world->start("Main_PlayerName"));
    world->frames(1);
    world->keyPress(Key::Tab);
    world->keyPress(Key::Tab);
    ASSERT_EQ(focused(*world), "firstName");
    // The ring is read one frame after the focus has moved.
    world->frames(1);
    // Each corner is converted through its own canvas. The ring and the field may lie on canvases
    // with different scales, so their raw rectangles cannot be compared, but their screen
    // positions can.
    auto onScreen = [](engine::Object& o) {
        auto* rect = o.getComponent<engine::RectTransform>();
        engine::Rect r = rect->worldRect();
        return rect->canvas()->canvasToScreen({r.x, r.y});
    };
    engine::Object* ring = world->find("FocusRing");
    ASSERT_NE(ring, nullptr);
    engine::Vec2 field = onScreen(*world->find("firstName"));
    engine::Object* top = ring->findChild("Top");
    engine::Object* left = ring->findChild("Left");
    // The top edge ends where the field starts; the left edge starts at the field's top.
    auto* topRect = top->getComponent<engine::RectTransform>();
    engine::Rect t = topRect->worldRect();
    // The bar's height is its thickness, and the bar starts that far left of the field and above
    // it. With a thickness of 4 and a field at 100,200 it starts at 96,196, and adding 4 to both
    // gives the field's own corner.
    engine::Vec2 topEnd = topRect->canvas()->canvasToScreen({t.x + t.height, t.y + t.height});
    EXPECT_NEAR(topEnd.x, field.x, 1.f);
    EXPECT_NEAR(topEnd.y, field.y, 1.f);
    EXPECT_NEAR(onScreen(*left).y, field.y, 1.f);
}

TEST(KeyboardFocus, MainMenuArrowsMoveAndReturnPresses)
{
    auto world = freshWorld();
    storeName("Aki", "Mori");
    ASSERT_TRUE(world->start("Main_Menu"));
    world->frames(1);
    // The menu's column reads top to bottom (the corner buttons have their own places).
    auto names = order(*world);
    std::vector<std::string> column;
    for (const auto& name : names)
        if (name == "onStartGameClick" || name == "onResumeClick" || name == "onLoadClick" ||
            name == "onSettingsClick" || name == "onHelpClick" || name == "onQuitClick")
            column.push_back(name);
    EXPECT_EQ(column,
              (std::vector<std::string> {"onStartGameClick", "onResumeClick", "onLoadClick", "onSettingsClick",
                                         "onHelpClick", "onQuitClick"}));
    const long settingsAt = std::find(names.begin(), names.end(), "onSettingsClick") - names.begin();
    for (long i = 0; i <= settingsAt; ++i)
        world->keyPress(Key::Down);
    EXPECT_EQ(focused(*world), "onSettingsClick");
    world->keyPress(Key::Up);
    EXPECT_EQ(focused(*world), "onLoadClick");
    world->keyPress(Key::PadDown); // a pad's d-pad moves it the same way
    EXPECT_EQ(focused(*world), "onSettingsClick");
    world->keyPress(Key::Return);
    world->frames(1);
    EXPECT_EQ(world->scene(), "Main_Settings");
    EXPECT_EQ(focused(*world), ""); // a new screen starts without focus
}

TEST(KeyboardFocus, SettingsSliderTakesTheArrowsWhileFocused)
{
    auto world = freshWorld();
    ASSERT_TRUE(world->start("Main_Settings"));
    world->frames(1);
    Prefs::setFloat("AutoForwardDelay", 0.5f);
    auto names = order(*world);
    auto at = std::find(names.begin(), names.end(), "AutoForwardDelaySlider");
    ASSERT_NE(at, names.end());
    for (long i = 0; i <= at - names.begin(); ++i)
        world->keyPress(Key::Tab);
    ASSERT_EQ(focused(*world), "AutoForwardDelaySlider");
    // On a focused slider Right changes the value, here from 0.5 to 0.55, and the focus stays. On
    // the main menu's buttons the arrows move the focus instead.
    world->keyPress(Key::Right);
    EXPECT_NEAR(Prefs::getFloat("AutoForwardDelay"), 0.55f, 1e-4);
    EXPECT_EQ(focused(*world), "AutoForwardDelaySlider");
}

TEST(KeyboardFocus, FocusedControlIsSpokenWhileSelfVoicingIsOn)
{
    auto world = freshWorld();
    storeName("Aki", "Mori");
    ASSERT_TRUE(world->start("Main_Settings"));
    world->frames(1);
    world->script("toggle SelfVoicingToggle on");
    EXPECT_EQ(Prefs::getInt("SelfVoicing"), 1);
    world->keyPress(Key::Tab);
    // The spoken text is a readable label, not an object name such as focused() returns.
    EXPECT_NE(world->events().find(R"({"event":"speech","text":"Back"})"), std::string::npos) << world->events();
    world->script("toggle SelfVoicingToggle off");
    // Speech is switched by a static call and not through the world, so it is turned off here to
    // keep it from reaching a later test.
    engine::Speech::setEnabled(false);
}

// Takes the one fullscreen state through three controls: F11 turns it on, Alt+Return turns it off
// and the toggle turns it on again. Each step starts from the opposite state, so a control that
// did nothing would fail.
TEST(Fullscreen, KeysAndTheToggleSwitchItAndStoreIt)
{
    auto world = freshWorld();
    ASSERT_TRUE(world->start("Main_Settings"));
    world->frames(1);
    world->keyPress(Key::F11);
    EXPECT_TRUE(world->engine().fullscreen());
    EXPECT_EQ(Prefs::getInt("Fullscreen"), 1);
    // A frame passes before the toggle is inspected, so that it can show a change made by key and
    // not by itself.
    world->frames(1);
    world->script("inspect FullscreenToggle");
    EXPECT_NE(world->events().rfind("\"isOn\":true"), std::string::npos) << world->events();
    world->script("key down LeftAlt");
    world->keyPress(Key::Return);
    // Alt is held only around Return, since Return alone presses the focused control or submits a
    // form.
    world->script("key up LeftAlt");
    EXPECT_FALSE(world->engine().fullscreen());
    world->script("toggle FullscreenToggle on");
    EXPECT_TRUE(world->engine().fullscreen());
    EXPECT_EQ(Prefs::getInt("Fullscreen"), 1);
}

} // namespace
} // namespace novel::testing
