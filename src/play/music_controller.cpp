#include "play/music_controller.h"

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"

#include <cmath>
#include <limits>
#include <unordered_map>

namespace novel {

namespace {

// The number of the latest fade started on each player. A fade whose number is no longer
// its player's latest has been replaced and ends at its next step: without this a
// fade-out left over from an earlier change of track would stop the track a later
// change fades in on the same player.
std::unordered_map<const engine::AudioSource*, unsigned>& latestFades()
{
    static std::unordered_map<const engine::AudioSource*, unsigned> latest;
    return latest;
}

unsigned beginFade(const engine::AudioSource* player) { return ++latestFades()[player]; }

bool replaced(const engine::AudioSource* player, unsigned fade) { return latestFades()[player] != fade; }

} // namespace

MusicController* MusicController::instance = nullptr;

void MusicController::awake()
{
    if (instance && instance != this) {
        object().destroy();
        return;
    }
    instance = this;
    object().markPersistent();
}

void MusicController::onDestroy()
{
    // A duplicate removed by awake must not clear the pointer to the one that stays.
    if (instance == this)
        instance = nullptr;
}

engine::Task MusicController::FadeIn(engine::AudioSource* player, float FadeTime, float target_volume)
{
    const unsigned fade = beginFade(player);
    player->play();
    player->setVolume(0);
    // The player clamps its volume to 1, so a target above 1 would never be reached.
    while (player->volume() < target_volume && player->volume() < 1.0f) {
        float dt = player->engine().clock().deltaTime();
        player->setVolume(player->volume() + dt / FadeTime);
        co_await engine::nextFrame();
        if (replaced(player, fade))
            co_return;
    }
}

engine::Task MusicController::FadeOut(engine::AudioSource* player, float FadeTimePrimary)
{
    const unsigned fade = beginFade(player);
    const float startVolume = player->volume();
    const float fadeTime = FadeTimePrimary * 0.5f;
    for (;;) {
        if (player->volume() <= 0) {
            player->setVolume(0);
            player->stop();
            co_return;
        }
        float dt = player->engine().clock().deltaTime();
        float volume = player->volume() - startVolume * dt / fadeTime;
        if (volume <= 8 * std::numeric_limits<float>::denorm_min()) {
            player->setVolume(0);
            player->stop();
        } else {
            player->setVolume(volume);
        }
        co_await engine::nextFrame();
        if (replaced(player, fade))
            co_return;
    }
}

} // namespace novel
