#include "app/scene_list.h"

#include "app/engine_test_scene.h"
#include "app/game_host.h"
#include "gallery/gallery_scenes.h"
#include "menus/menu_scenes.h"
#include "online/account_panel_view.h"
#include "online/online_settings.h"
#include "play/play_scenes.h"

namespace novel {

void registerGameScenes(engine::SceneRegistry& registry)
{
    // Scene-list order matters: position 0 is the first scene a player sees (the
    // splash), and the intro movie goes on to position 2 (the main menu).
    registerMenuScenes(registry);
    installAccountPanel(); // the main menu carries it
    registerGalleryScenes(registry);
    registerPlayScenes(registry);
    registerEngineTestScene(registry);
}

void configurePlatform(const HostOptions& options)
{
    // The service address comes from this content's settings file unless --service gives one.
    OnlineSettings::reset();
    if (options.serviceUrl)
        OnlineSettings::setServiceUrl(*options.serviceUrl);
}

} // namespace novel
