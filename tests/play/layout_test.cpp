// The play screen's layout at every view shape, with each of its panels open: texts fit
// their boxes, nothing lies outside the view or over another; and the longest line of
// the demo story fits the dialogue box at the largest font size.
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "play/play_fixture.h"
#include "support/layout_check.h"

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

// A view shape, and a step of the menus' text size (the in-play menus follow it).
class PlayLayout : public ::testing::TestWithParam<std::tuple<std::pair<int, int>, int>> {};

TEST_P(PlayLayout, FitsTheView)
{
    WorldOptions options;
    options.width = std::get<0>(GetParam()).first;
    options.height = std::get<0>(GetParam()).second;
    // A long name in two scripts on the name plate.
    PlayWorld w({{43, {{301, {{65514, "Hello.", {{"actorDisplayName", "Zoë秋 Takahashi-Nakamura"}}}}}}}}, options);
    engine::Prefs::setInt("MenuTextSize", std::get<1>(GetParam()));
    w.startAt(43, 301, 65514);
    w.world->frames(2);
    Game_PlayController& c = w.play();
    for (const std::string& problem : layoutProblems(w.world->engine()))
        ADD_FAILURE() << "play screen: " << problem;
    // Each panel over the screen, on its own.
    for (engine::Object* panel : {c.MenuOptions, c.MenuLog, c.MenuSettings}) {
        panel->setActive(true);
        w.world->frames(2); // the panel's text takes its size
        for (const std::string& problem : layoutProblems(w.world->engine(), panel))
            ADD_FAILURE() << panel->name() << ": " << problem;
        panel->setActive(false);
    }

    const std::string line = longestDemoLine();
    if (line.size() > 2) {
        c.ClickFontSize4();
        c.dialogSay->setText(line);
        EXPECT_LE(c.dialogSay->preferredHeight(), c.dialogSay->getComponent<engine::RectTransform>()->rect().height)
            << line;
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, PlayLayout,
                         ::testing::Combine(::testing::ValuesIn(viewShapes()), ::testing::Values(1, 0, 2)),
                         [](const auto& test) {
                             const auto& shape = std::get<0>(test.param);
                             return std::to_string(shape.first) + "x" + std::to_string(shape.second) + "_text" +
                                 std::to_string(std::get<1>(test.param));
                         });

} // namespace
} // namespace novel::testing
