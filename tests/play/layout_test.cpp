// The play screen's layout at a wide and a nearly square view: every control inside the
// view, every fixed text inside its box, and the longest line of the demo story inside
// the dialogue box at the largest font size.
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "play/play_fixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

namespace novel::testing {
namespace {

std::string longestDemoLine()
{
    std::string longest;
    auto folder = TestWorld::demoContent() / "Resources/XML";
    if (!std::filesystem::exists(folder))
        return longest;
    const std::regex dialog("<dialogText>([^<]*)</dialogText>");
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        const std::string s = text.str();
        for (std::sregex_iterator it(s.begin(), s.end(), dialog), end; it != end; ++it)
            if (std::size_t((*it)[1].length()) > longest.size())
                longest = (*it)[1];
    }
    return "\"" + longest + "\""; // speech adds quotes
}

void visit(engine::Object& o, const std::function<void(engine::Object&)>& fn)
{
    fn(o);
    for (const auto& child : o.children())
        visit(*child, fn);
}

struct LayoutCase {
    int width, height;
    int menuTextSize; // the in-play menus follow the menus' text size
};

class PlayLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(PlayLayout, FitsTheView)
{
    WorldOptions options;
    options.width = GetParam().width;
    options.height = GetParam().height;
    PlayWorld w({{43, {{301, {{65514, "Hello.", {{"actorDisplayName", "Grandma Chiyo"}}}}}}}}, options);
    engine::Prefs::setInt("MenuTextSize", GetParam().menuTextSize);
    w.startAt(43, 301, 65514);
    engine::Object* canvas = w.world->find("Canvas");
    ASSERT_NE(canvas, nullptr);
    const engine::Vec2 view = canvas->getComponent<engine::Canvas>()->size();
    Game_PlayController& c = w.play();
    for (engine::Object* panel : {c.MenuOptions, c.MenuLog, c.MenuSettings})
        panel->setActive(true);
    w.world->frames(2);

    visit(*canvas, [&](engine::Object& o) {
        auto* rect = o.getComponent<engine::RectTransform>();
        if (!rect || !o.activeInHierarchy() || o.name() == "dialogHistoryText")
            return;
        engine::Rect r = rect->worldRect();
        if (o.getComponent<engine::Selectable>()) {
            EXPECT_GE(r.x, 0) << o.name();
            EXPECT_GE(r.y, 0) << o.name();
            EXPECT_LE(r.x + r.width, view.x + 0.5f) << o.name();
            EXPECT_LE(r.y + r.height, view.y + 0.5f) << o.name();
        }
        auto* label = o.getComponent<engine::Label>();
        if (label && !label->text.empty() && label != c.dialogSay) {
            EXPECT_LE(label->preferredHeight(), r.height + 0.5f) << o.name() << ": " << label->text;
        }
    });

    const std::string line = longestDemoLine();
    if (line.size() > 2) {
        c.ClickFontSize4();
        c.dialogSay->setText(line);
        EXPECT_LE(c.dialogSay->preferredHeight(), c.dialogSay->getComponent<engine::RectTransform>()->rect().height)
            << line;
    }
}

INSTANTIATE_TEST_SUITE_P(Views, PlayLayout,
                         ::testing::Values(LayoutCase {1920, 1080, 1}, LayoutCase {1440, 1080, 1},
                                           LayoutCase {1280, 960, 1}, LayoutCase {1920, 1080, 2},
                                           LayoutCase {1440, 1080, 2}, LayoutCase {1440, 1080, 0}));

} // namespace
} // namespace novel::testing
