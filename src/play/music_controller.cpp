/*
 * Keeps a single music object alive across scene loads and ramps a player's volume frame by frame.
 * The fades are static coroutines that work on the player passed in, which must stay alive until
 * they finish.
 */
#include "play/music_controller.h"

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"

#include <cmath>
#include <limits>

namespace novel {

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
    player->play();
    player->setVolume(0);
    // The player clamps its volume to 1, so a target above 1 would never be reached.
    while (player->volume() < target_volume && player->volume() < 1.0f) {
        float dt = player->engine().clock().deltaTime();
        // FadeTime is the time for a full rise from 0 to 1, so a target of 0.4 with FadeTime 2
        // takes about 0.8 seconds.
        player->setVolume(player->volume() + dt / FadeTime);
        co_await engine::nextFrame();
    }
}

engine::Task MusicController::FadeOut(engine::AudioSource* player, float FadeTimePrimary)
{
    const float startVolume = player->volume();
    const float fadeTime = FadeTimePrimary * 0.5f;
    for (;;) {
        if (player->volume() <= 0) {
            player->setVolume(0);
            player->stop();
            co_return;
        }
        float dt = player->engine().clock().deltaTime();
        // Scaling by the starting volume makes the duration independent of it: from 0.8 with
        // FadeTimePrimary 2, a frame of 0.1 seconds takes off 0.08.
        float volume = player->volume() - startVolume * dt / fadeTime;
        if (volume <= 8 * std::numeric_limits<float>::denorm_min()) {
            player->setVolume(0);
            player->stop();
        } else {
            player->setVolume(volume);
        }
        co_await engine::nextFrame();
    }
}

} // namespace novel
