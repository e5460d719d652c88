/*
 * Forwards two calls to engine::Platform and sets the music volume on a player that is looked up
 * on each call and skipped when none is found.
 */
#include "menus/system_services.h"

#include "core/persistent_objects.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/platform/platform.h"

namespace novel {

std::string operatingSystemDescription() { return engine::Platform::operatingSystemDescription(); }

void openUrl(std::string_view url) { engine::Platform::openUrl(url); }

void setMenuMusicVolume(engine::Engine& engine, float volume)
{
    if (auto* player = findMusicPlayer(engine))
        player->setVolume(volume);
}

} // namespace novel
