/*
 * Builds the season screen and turns its three buttons into scene changes. buildSeasonScene stores
 * the target scene names in the controller, and the click methods read them later. The prologue
 * button enters play through navToGame, while the other two record this screen and load another
 * menu scene.
 */
#include "menus/main_season_controller.h"

#include "core/chapter_catalogue.h"
#include "engine/core/engine.h"
#include "kit/menu_back_button.h"
#include "kit/menu_builder.h"
#include "menus/chapter_start.h"
#include "menus/menu_scene_names.h"
#include "menus/story_index.h"

namespace novel {

void MainSeasonController::start()
{
    // The tag search runs just when nothing was assigned beforehand.
    if (!gameControllerObject)
        gameControllerObject = engine().findWithTag("GameController");
}

void MainSeasonController::update()
{
    if (engine().input().backPressed())
        onBackClick();
}

// The prologue keeps "GameMusicPlaying": play goes on with the track last recorded.
void MainSeasonController::onStartGameClick() { navToGame(engine(), kGameStartChapterId, MusicOnStart::Keep); }

void MainSeasonController::onCharacterClick()
{
    // Recorded before the load, so that going back from the character screen has this one to
    // return to.
    MenuBackButton::addLastScene(goBackSceneName);
    engine().loadScene(selectCharacterScene);
}

void MainSeasonController::onImagesClick()
{
    MenuBackButton::addLastScene(goBackSceneName);
    engine().loadScene(imageGalleryScene);
}

void MainSeasonController::onBackClick() { goBack(engine()); }

void buildSeasonScene(engine::Engine& e)
{
    auto& canvas = menu::buildScreen(e, {"season_background", 0, true});
    auto& c = menu::controllerObject(e, "MainSeasonController").addComponent<MainSeasonController>();
    c.selectCharacterScene = std::string(scene_names::kCharacterChoose);
    c.imageGalleryScene = std::string(scene_names::kImageChoose);
    c.goBackSceneName = std::string(scene_names::kSeason);

    menu::title(canvas, "Season One");
    // Buttons 110 high at 60, 210 and 360 leave gaps of 40 and end at 470, so the 530 card keeps
    // 60 free above and below.
    auto& card = menu::panel(canvas, "SeasonPanel", {0.5f, 0.5f}, {0, 60}, {760, 530});
    menu::button(
        card, "onStartGameClick", StoryIndex::chapterTitle(e, kGameStartChapterId, "Prologue"), {0.5f, 0.f}, {0, 60},
        [&c] { c.onStartGameClick(); }, {660, 110}, 40, menu_style::kButtonAccent);
    menu::button(
        card, "onCharacterClick", "Choose a character", {0.5f, 0.f}, {0, 210}, [&c] { c.onCharacterClick(); },
        {660, 110}, 44);
    menu::button(
        card, "onImagesClick", "Gallery", {0.5f, 0.f}, {0, 360}, [&c] { c.onImagesClick(); }, {660, 110}, 44);
    menu::backButton(canvas, [&c] { c.onBackClick(); });
}

} // namespace novel
