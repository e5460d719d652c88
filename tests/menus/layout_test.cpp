// Every menu screen's texts fit their boxes and its controls lie inside the view, at
// the two view shapes the game is played in.
#include "menu_world.h"

#include "engine/core/engine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"

#include <gtest/gtest.h>

namespace {

void collect(engine::Object& o, std::vector<engine::Object*>& out)
{
    out.push_back(&o);
    for (auto& child : o.children())
        collect(*child, out);
}

bool isMenuScene(const std::string& name) { return name.starts_with("Main_") || name.starts_with("Gallery_"); }

}

// At each step of the menus' text size too: a larger step must not break a layout.
TEST(MenuLayout, TextsFitAndControlsStayInTheView)
{
    for (int textSize : {1, 0, 2})
    for (auto [width, height] : {std::pair {1280, 720}, std::pair {1440, 1080}}) {
        novel::testing::WorldOptions options;
        options.width = width;
        options.height = height;
        auto world = novel::testing::freshWorld(options);
        novel::testing::storeName("Aki", "Mori");
        engine::Prefs::setInt("MenuTextSize", textSize);
        for (const auto& scene : world->engine().scenes().names()) {
            if (!isMenuScene(scene) || scene == "Main_IntroMovie")
                continue;
            SCOPED_TRACE(scene + " at " + std::to_string(width) + "x" + std::to_string(height) + ", text size " +
                         std::to_string(textSize));
            world->script("load " + scene);
            world->frames(2);
            std::vector<engine::Object*> objects;
            for (auto* root : world->engine().roots())
                collect(*root, objects);
            for (auto* o : objects) {
                auto* rect = o->getComponent<engine::RectTransform>();
                if (!rect || !rect->canvas())
                    continue;
                engine::Vec2 view = rect->canvas()->size();
                engine::Rect r = rect->worldRect();
                if (auto* label = o->getComponent<engine::Label>(); label && !label->text.empty()) {
                    EXPECT_LE(label->preferredHeight(), r.height + 0.5f) << o->name() << ": " << label->text;
                }
                if (o->getComponent<engine::Selectable>() && o->activeInHierarchy() && o->name() != "OnScreenClick") {
                    EXPECT_GE(r.x, -0.5f) << o->name();
                    EXPECT_LE(r.x + r.width, view.x + 0.5f) << o->name();
                    EXPECT_GE(r.y, -0.5f) << o->name();
                    EXPECT_LE(r.y + r.height, view.y + 0.5f) << o->name();
                }
            }
        }
    }
}

TEST(MenuLayout, TextSizeStepsScaleTheMenuLabels)
{
    auto world = novel::testing::freshWorld();
    novel::testing::storeName("Aki", "Mori");
    ASSERT_TRUE(world->start("Main_Settings"));
    world->frames(2);
    auto size = [&](const char* name) { return world->find(name)->getComponent<engine::Label>()->fontSize; };
    const int built = size("Text speed");
    ASSERT_TRUE(world->click("ClickMenuTextSize3"));
    world->frames(1);
    EXPECT_EQ(engine::Prefs::getInt("MenuTextSize"), 2);
    EXPECT_GT(size("Text speed"), built);
    ASSERT_TRUE(world->click("ClickMenuTextSize1"));
    world->frames(1);
    EXPECT_LT(size("Text speed"), built);
    // The next screen is built at the chosen size.
    world->script("load Main_Menu");
    world->frames(2);
    const int small = world->find("onStartGameClick")->findChild("Text")->getComponent<engine::Label>()->fontSize;
    ASSERT_TRUE(world->click("onSettingsClick"));
    world->frames(2);
    ASSERT_TRUE(world->click("ClickMenuTextSize2"));
    world->script("load Main_Menu");
    world->frames(2);
    EXPECT_LT(small, world->find("onStartGameClick")->findChild("Text")->getComponent<engine::Label>()->fontSize);
}
