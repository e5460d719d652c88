/*
 * Builds and runs one route's story menu from its table row. The build function lays out the
 * buttons, hands the ones with a state to the controller and wires their clicks to its methods;
 * start() then switches them on or off by the row's states. A click either opens a chapter list or
 * starts a chapter directly.
 */
#include "menus/route_story_controller.h"

#include "engine/core/engine.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "kit/menu_back_button.h"
#include "kit/menu_builder.h"
#include "kit/tall_layout.h"
#include "menus/chapter_start.h"
#include "menus/story_index.h"
#include "menus/system_services.h"
#include "state/pref_access.h"

namespace novel {

void RouteStoryController::start()
{
    if (!gameControllerObject)
        gameControllerObject = engine().findWithTag("GameController");
    // Hidden buttons are built like the shown ones and go dark only here. Absent ones were never
    // built, so their pointer is still null.
    auto apply = [](engine::Object* button, StoryButtonState state) {
        if (button && state != StoryButtonState::Absent)
            button->setActive(state == StoryButtonState::Shown);
    };
    apply(MainStoryButton, m_route.mainStory);
    apply(HisPovButton, m_route.hisPov);
    apply(EpilogueButton, m_route.epilogue);
    apply(SecretButton, m_route.secret);
    // Play fades its music out on the way here; the menu track plays at the menu volume.
    setMenuMusicVolume(engine(), pref::getOr<PrefKey::VolumeLevel>(0.5f));
}

void RouteStoryController::update()
{
    if (engine().input().backPressed())
        onBackClick();
}

void RouteStoryController::OnClickMainChapter1()
{
    // 0 marks a route without this chapter.
    if (m_route.firstChapterId != 0)
        navToGame(engine(), m_route.firstChapterId, MusicOnStart::Reset);
}

void RouteStoryController::openList(std::string_view scene)
{
    // storyMenu() leaves the scene name empty for an Absent button; returning here keeps the back
    // history untouched as well.
    if (scene.empty())
        return;
    MenuBackButton::addLastScene(goBackSceneName);
    engine().loadScene(std::string(scene));
}

void RouteStoryController::OnClickMainStoryOpen() { openList(m_route.mainListScene); }
void RouteStoryController::OnClickHisPOVOpen() { openList(m_route.povListScene); }
void RouteStoryController::OnClickEpilogueOpen() { openList(m_route.epilogueListScene); }

void RouteStoryController::OnClickSecretPlay()
{
    if (m_route.secretChapterId != 0)
        navToGame(engine(), m_route.secretChapterId, MusicOnStart::Reset);
}

void RouteStoryController::onBackClick() { goBack(engine()); }

void buildRouteStoryScene(engine::Engine& e, const StoryMenuRow& route)
{
    auto& canvas = menu::buildScreen(e, {"story_background"});
    std::string controllerName = "Main_" + std::string(route.route) + "_StoryController";
    // The controller stores a reference to the row, not a copy, so the row must outlive the scene,
    // as those of kStoryMenus do.
    auto& c = menu::controllerObject(e, controllerName).addComponent<RouteStoryController>(route);
    c.goBackSceneName = std::string(route.storyScene);

    menu::title(canvas, std::string(route.route) + "'s Stories");
    auto& card = menu::panel(canvas, "StoryPanel", {0.5f, 0.f}, {0, 170}, {980, 780});
    float y = 40;
    // A button the table hides leaves no gap in the column.
    auto add = [&](const char* handler, std::string text, void (RouteStoryController::*action)(),
                   StoryButtonState state, engine::Color color = menu_style::kButton) -> engine::Object& {
        // The click callback copies the member pointer, since the parameters of this lambda are
        // gone by the time of a click.
        auto& b = menu::button(
            card, handler, std::move(text), {0.5f, 0.f}, {0, y}, [&c, action] { (c.*action)(); }, {900, 104}, 40,
            color);
        // A hidden button shares its place with the next one. For Nagimori the main story sits at
        // 170, the hidden point of view and the epilogue both at 300, and the secret ending at
        // 430.
        if (state == StoryButtonState::Shown)
            y += 130;
        return b.object();
    };
    if (route.firstChapterId != 0)
        add("OnClickMainChapter1", StoryIndex::chapterTitle(e, route.firstChapterId, "Chapter 1"),
            &RouteStoryController::OnClickMainChapter1, StoryButtonState::Shown, menu_style::kButtonAccent);
    if (route.mainStory != StoryButtonState::Absent)
        c.MainStoryButton =
            &add("OnClickMainStoryOpen", "Main Story", &RouteStoryController::OnClickMainStoryOpen, route.mainStory);
    if (route.hisPov != StoryButtonState::Absent)
        c.HisPovButton =
            &add("OnClickHisPOVOpen", "His Point of View", &RouteStoryController::OnClickHisPOVOpen, route.hisPov);
    if (route.epilogue != StoryButtonState::Absent)
        c.EpilogueButton =
            &add("OnClickEpilogueOpen", "Epilogue", &RouteStoryController::OnClickEpilogueOpen, route.epilogue);
    if (route.secret != StoryButtonState::Absent)
        c.SecretButton =
            &add("OnClickSecretPlay", "Secret Ending", &RouteStoryController::OnClickSecretPlay, route.secret);
    // Hidden and Absent both bring the notice. Hirune has one shown button, so y is 170, the
    // notice sits at 180 and y ends at 280; Mizuha has none and goes from 40 to 150.
    if (route.mainStory != StoryButtonState::Shown) {
        menu::label(card, "ComingSoon", std::string(route.route) + "'s story is coming soon.", {0.5f, 0.f}, {0, y + 10},
                    {900, 70}, 40, engine::TextAlign::Center, menu_style::kSubtleText);
        y += 110;
    }
    // The panel ends below its last shown row.
    card.getComponent<engine::RectTransform>()->sizeDelta.y = y + 14;
    // The tall placement needs the same height as above: with all five buttons shown, y is 40 + 5
    // * 130 = 690 and the panel 704 high.
    placeTall(card, {0.5f, 0.f}, {0, menu_style::kTallTop}, {980, y + 14});
    menu::backButton(canvas, [&c] { c.onBackClick(); });
}

} // namespace novel
