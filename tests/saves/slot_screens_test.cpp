// The Load screen of the main menu, driven by its named controls: cards show what each
// slot holds, pages turn, deleting asks first, loading opens play at the slot's place.
#include "engine/prefs/prefs.h"
#include "engine/prefs/sqlite_prefs_store.h"
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "engine/ui/label.h"
#include "engine/ui/selectable.h"
#include "saves/slot_store.h"
#include "support/test_world.h"

#include <gtest/gtest.h>

namespace novel {
namespace {

// A missing card or child comes back as text such as "(no LoadSlot9)", so a failed comparison
// names what was absent instead of the test crashing on a null pointer. A child that is found must
// carry a Label, since its text is read without a further check.
std::string labelText(testing::TestWorld& world, const std::string& card, const char* label)
{
    auto* object = world.find(card);
    if (!object)
        return "(no " + card + ")";
    auto* child = object->findChild(label);
    return child ? child->getComponent<engine::Label>()->text : "(no " + std::string(label) + ")";
}

// The route and chapter title are the same for each record, which is why a used card's caption is
// expected to read "Sorei - Prologue"; tests tell slots apart by `words` and the three ids.
SaveRecord recordAt(int chapter, int series, int scene, std::string words)
{
    SaveRecord r;
    r.savedAt = 1767225600;
    r.chapterId = chapter;
    r.seriesId = series;
    r.sceneId = scene;
    r.route = "Sorei";
    r.chapterTitle = "Prologue";
    r.words = std::move(words);
    return r;
}

struct LoadScreen : ::testing::Test {
    std::unique_ptr<testing::TestWorld> world = std::make_unique<testing::TestWorld>();
    void SetUp() override
    {
        engine::Prefs::setString("firstName", "Aki");
        engine::Prefs::setString("lastName", "Mori");
    }
};

// The steps share one world, and each starts on the page and slots the previous one left, so their
// order matters.
TEST_F(LoadScreen, CardsPagesAndDeletingWithAQuestion)
{
    ASSERT_TRUE(SlotStore::write(1, recordAt(1, 1, 1, "The lighthouse stands"), {}).ok());
    // Slot 8 is on the second page: its card is looked up only after one SlotPageNext, when slot
    // 1's card must be gone.
    ASSERT_TRUE(SlotStore::write(8, recordAt(1, 1, 1, "Page two"), {}).ok());
    const std::string id = SlotStore::contentId();
    ASSERT_TRUE(world->start("Main_Menu"));
    world->frames(1);
    ASSERT_TRUE(world->click("onLoadClick"));
    world->frames(1);
    ASSERT_EQ(world->scene(), "Main_Load");
    EXPECT_EQ(labelText(*world, "LoadSlot1", "SlotCaption"), "Sorei - Prologue");
    EXPECT_EQ(labelText(*world, "LoadSlot1", "SlotWords"), "The lighthouse stands");
    EXPECT_EQ(labelText(*world, "LoadSlot2", "SlotCaption"), "Slot 2: empty");
    std::string refusal;
    EXPECT_FALSE(world->click("LoadSlot2", &refusal)) << "an empty slot has nothing to load";
    EXPECT_FALSE(world->click("DeleteSlot2", &refusal));

    ASSERT_TRUE(world->click("SlotPageNext"));
    EXPECT_EQ(labelText(*world, "LoadSlot8", "SlotWords"), "Page two");
    EXPECT_EQ(world->find("LoadSlot1"), nullptr);
    ASSERT_TRUE(world->click("DeleteSlot8"));
    // The question keeps every other control from taps.
    EXPECT_FALSE(world->click("LoadSlot8", &refusal));
    // No has to leave the record in place and close the question, or the second click on
    // DeleteSlot8 would be refused like the one on LoadSlot8.
    ASSERT_TRUE(world->click("SlotQuestionNo"));
    EXPECT_EQ(SlotStore::read(8).status, SlotStatus::Used);
    ASSERT_TRUE(world->click("DeleteSlot8"));
    ASSERT_TRUE(world->click("SlotQuestionYes"));
    EXPECT_EQ(SlotStore::read(8).status, SlotStatus::Empty);
    EXPECT_NE(world->events().find(R"({"event":"deleted","slot":8})"), std::string::npos);

    // The last page holds the quick saves and chapter starts.
    for (int page = 1; page < slots::kPages; ++page)
        world->click("SlotPageNext");
    // The loop makes kPages - 1 clicks, enough even from the first page; starting on the second,
    // the last one has nowhere to go, so the results are not checked.
    EXPECT_EQ(labelText(*world, "LoadSlot37", "SlotCaption"), "Quick save: empty");
    EXPECT_EQ(labelText(*world, "LoadSlot40", "SlotCaption"), "Chapter start: empty");
    EXPECT_FALSE(world->click("SlotPageNext", &refusal));
    // A controller's B goes back as Escape does: the question first, then the screen.
    world->click("SlotPagePrevious");
    for (int page = slots::kPages - 1; page > 0; --page)
        world->click("SlotPagePrevious");
    // DeleteSlot1 exists only on the first page, which the kPages clicks backwards are sure to
    // reach.
    ASSERT_TRUE(world->click("DeleteSlot1"));
    world->keyPress(engine::Key::PadB);
    world->frames(1);
    EXPECT_EQ(world->scene(), "Main_Load");
    // Backing out of the question counts as No: slot 1 is still used, and only the second press
    // leaves the screen.
    EXPECT_EQ(SlotStore::read(1).status, SlotStatus::Used);
    world->keyPress(engine::Key::PadB);
    world->frames(1);
    EXPECT_EQ(world->scene(), "Main_Menu");
}

TEST(LoadScreenOnDisk, ADamagedSlotSaysSoAndLoadingOpensPlayAtTheSlot)
{
    // Declared before the world so that it is destroyed after it, as the world keeps its data in
    // this folder.
    testing::TempFolder data;
    testing::WorldOptions options;
    options.data = data.path();
    testing::TestWorld world(options);
    engine::Prefs::setString("firstName", "Aki");
    engine::Prefs::setString("lastName", "Mori");
    ASSERT_TRUE(SlotStore::write(2, recordAt(41, 294, 64684, "The first line"), {}).ok());
    {
        // Another connection, as a damaged file would hold it.
        auto raw = engine::SqlitePrefsStore::open(data.path() / SlotStore::kFileName);
        ASSERT_TRUE(raw.ok());
        // A slot's key is the content id, a slash and the slot number, so this lands in slot 3.
        // The text is not valid JSON, and the slot therefore reads as damaged rather than empty.
        ASSERT_TRUE(raw.value()->put(SlotStore::contentId() + "/3", engine::PrefValue::ofText("{garbage")).ok());
    }
    ASSERT_TRUE(world.start("Main_Load"));
    world.frames(1);
    EXPECT_EQ(labelText(world, "LoadSlot3", "SlotCaption"), "Slot 3: damaged save");
    EXPECT_EQ(labelText(world, "LoadSlot2", "SlotWords"), "The first line");
    // Unlike an empty slot's card, a damaged one accepts the click, but it answers with a notice
    // and stays on this screen.
    ASSERT_TRUE(world.click("LoadSlot3"));
    world.frames(1);
    EXPECT_EQ(world.scene(), "Main_Load");
    auto* notice = world.find("SlotNotice")->getComponent<engine::Label>();
    EXPECT_TRUE(notice->text.starts_with("This save cannot be read")) << notice->text;

    ASSERT_TRUE(world.click("LoadSlot2"));
    world.frames(2);
    EXPECT_EQ(world.scene(), "Game_Play");
    // Loading puts the slot's scene into the saved position: 64684 is the scene written to slot 2
    // above.
    EXPECT_EQ(engine::Prefs::getInt("SavedSceneId"), 64684);
    EXPECT_NE(world.events().find(R"({"event":"loaded","slot":2,"chapter":41,"series":294,"scene":64684})"),
              std::string::npos)
        << world.events();
}

TEST_F(LoadScreen, TheKeyboardReachesASlotAndLoadsIt)
{
    ASSERT_TRUE(SlotStore::write(4, recordAt(41, 294, 64684, "By keyboard"), {}).ok());
    ASSERT_TRUE(world->start("Main_Load"));
    world->frames(1);
    auto focused = [&] {
        engine::Selectable* s = world->engine().ui().keyFocus();
        return s ? s->object().name() : std::string();
    };
    // How many Tabs it takes is left open; the limit of 12 ends the test if focus never gets
    // there. With nothing focused, `focused` gives an empty string and the loop goes on.
    for (int i = 0; i < 12 && focused() != "LoadSlot4"; ++i)
        world->keyPress(engine::Key::Tab);
    // Return acts on whatever has focus, so the test stops here if that is another control.
    ASSERT_EQ(focused(), "LoadSlot4");
    world->keyPress(engine::Key::Return);
    world->frames(2);
    EXPECT_EQ(world->scene(), "Game_Play");
    EXPECT_EQ(engine::Prefs::getInt("SavedSceneId"), 64684);
}

TEST_F(LoadScreen, TheHelpNamesTheQuickKeys)
{
    ASSERT_TRUE(world->start("Main_Help"));
    world->frames(1);
    auto* help = world->find("HelpText");
    ASSERT_TRUE(help);
    const std::string& text = help->getComponent<engine::Label>()->text;
    EXPECT_NE(text.find("F6 makes a quick save, F9 loads it."), std::string::npos) << text;
}

} // namespace
} // namespace novel
