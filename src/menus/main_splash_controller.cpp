/*
 * Runs two routines from start(): one writes default preferences, the other waits, fades the
 * splash art and changes scene. The fade itself loads the next scene when it completes, and
 * nextScene() is asked only then, so it sees the preferences and names as they stand at that
 * moment. With the default delay the screen lasts about 2.5 + 0.5 = 3 seconds.
 */
#include "menus/main_splash_controller.h"

#include "engine/core/engine.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "kit/cover_image.h"
#include "kit/menu_builder.h"
#include "menus/menu_scene_names.h"
#include "menus/system_services.h"
#include "state/name.h"
#include "state/pref_access.h"

#include <algorithm>

namespace novel {

void MainSplashController::start()
{
    // Wiping has to come before the routines start, or it would erase the defaults they write.
    if (clearPreferences) {
        engine::Prefs::deleteAll();
        engine::Prefs::save();
    }
    startRoutine(setDefaultPrefs());
    startRoutine(loadSceneAfterDelay(changeSceneInSeconds));
}

engine::Task MainSplashController::setDefaultPrefs()
{
    std::string os = operatingSystemDescription();
    // Marking the movie as played makes nextScene() pass over the intro on these systems.
    if (os.find("Windows 7") != std::string::npos || os.find("Android") != std::string::npos)
        pref::set<PrefKey::movieHasPlayed>(1);
    // Written once when absent; nothing reads them back, they only keep the store complete.
    for (const PrefCatalogueRow& row : kPrefCatalogue)
        if (row.group == PrefGroup::FirstStartDefaults && !engine::Prefs::hasKey(row.pattern))
            engine::Prefs::setInt(row.pattern, row.defaultValue.intValue);
    co_await engine::nextFrame();
}

engine::Task MainSplashController::loadSceneAfterDelay(float delay)
{
    co_await engine::waitSeconds(delay);
    FadeOut();
}

void MainSplashController::FadeOut()
{
    // Without a group the fade still runs its half second, since its end is what changes the
    // scene.
    float from = canvasGroup ? canvasGroup->alpha : 1.f;
    startRoutine(FadeCanvasGroup(canvasGroup, from, 0, 0.5f));
}

engine::Task MainSplashController::FadeCanvasGroup(engine::CanvasGroup* cg, float start, float end, float lerpTime)
{
    double startTime = engine().clock().time();
    for (;;) {
        float t = float((engine().clock().time() - startTime) / lerpTime);
        if (cg) {
            // t is clamped here but not in the end test: fading 1 to 0 over 0.5 s, 0.25 s gives
            // alpha 0.5, and a late frame at 0.6 s has t = 1.2 yet alpha 0.
            cg->alpha = start + (end - start) * std::clamp(t, 0.f, 1.f);
            engine().markDirty();
        }
        if (t >= 1) {
            engine().loadScene(nextScene());
            co_return;
        }
        co_await engine::endOfFrame();
    }
}

std::string MainSplashController::nextScene() const
{
    // Tested before the names, so a player without a name gets the intro first.
    if (pref::get<PrefKey::movieHasPlayed>() == 0)
        return introMovieScene;
    if (Name::firstName().empty() || Name::lastName().empty())
        return playerNameScene;
    return mainMenuScene;
}

void buildSplashScene(engine::Engine& e)
{
    auto& canvas = menu::buildScreen(e, {});
    auto& art = canvas.createChild("SplashArt");
    art.addComponent<engine::RectTransform>().fill();
    auto& group = art.addComponent<engine::CanvasGroup>();
    // The title is drawn into the splash art: held upright, the whole card shows.
    menu::coverImage(art, "splash").getComponent<CoverImage>()->wholeWhenUpright = true;

    auto& c = menu::controllerObject(e, "MainSplashController").addComponent<MainSplashController>();
    c.canvasGroup = &group;
    c.introMovieScene = std::string(scene_names::kIntroMovie);
    c.playerNameScene = std::string(scene_names::kPlayerName);
    c.mainMenuScene = std::string(scene_names::kMainMenu);
}

} // namespace novel
