// Game_PlayController: background music cross-faded between two players, one-shot
// effects, the master volume and the menu track played on the way out.
#include "play/game_play_controller.h"

#include "core/story_services.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/debug_log.h"
#include "play/music_controller.h"
#include "state/pref_access.h"

namespace novel {

void Game_PlayController::playMusic() { playBackgroundMusic(CurrentScene->bckgrdMusicSoundID); }

void Game_PlayController::playBackgroundMusic(int musicClipId)
{
    // Suppose start() resumes track 9 on a scene whose own id is 4. previousMusicId becomes 4, so
    // the request for 4 from updateScene stops here and track 9 plays on.
    if (musicClipId <= 0 || musicClipId == previousMusicId) {
        engine::DebugLog::log("Change music aborted, clip is already playing");
        return;
    }
    // When resuming a stored track this remembers the scene's own id, so that scene does
    // not replace the resumed music.
    previousMusicId = CurrentScene ? CurrentScene->bckgrdMusicSoundID : 0;
    auto clip = gameController ? gameController->getAudioClip(std::to_string(musicClipId)) : nullptr;
    engine::AudioSource* incoming = musicPlayer1;
    engine::AudioSource* outgoing = musicPlayer2;
    const char* prefix = "Changing Player1 to: ";
    // playOnOdd picks the player that fades in. It is flipped below, so the player brought in now
    // is the one faded out at the next change.
    if (playOnOdd) {
        musicClip1 = clip;
    } else {
        incoming = musicPlayer2;
        outgoing = musicPlayer1;
        musicClip2 = clip;
        prefix = "Changing Player2 to: ";
    }
    if (incoming) {
        incoming->setClip(clip);
        incoming->setLoop(true);
        startRoutine(MusicController::FadeIn(incoming, crossFadeSpeed, current_volume));
    }
    if (outgoing)
        startRoutine(MusicController::FadeOut(outgoing, crossFadeSpeed));
    playOnOdd = !playOnOdd;
    musicTrackPlaying = musicClipId;
    engine::DebugLog::logParts(prefix, std::to_string(musicClipId));
    // Stored so that a later start() can resume this track.
    pref::set<PrefKey::GameMusicPlaying>(musicClipId);
}

void Game_PlayController::playSound()
{
    int id = CurrentScene->effectSoundID;
    // A scene without an effect leaves an earlier one playing to its end.
    if (id <= 0)
        return;
    soundClip = gameController ? gameController->getAudioClip(std::to_string(id)) : nullptr;
    if (!soundPlayer)
        return;
    soundPlayer->setClip(soundClip);
    soundPlayer->setLoop(false);
    soundPlayer->play();
}

void Game_PlayController::setVolume(float volume)
{
    // The plain volume is stored and each player gets it scaled by its own level: a level of 0.8
    // at volume 0.5 sets 0.4.
    pref::set<PrefKey::VolumeLevel>(volume);
    current_volume = volume;
    if (soundPlayer)
        soundPlayer->setVolume(SoundVolumeLevel * volume);
    if (musicPlayer1)
        musicPlayer1->setVolume(MusicVolumeLevel * volume);
    if (musicPlayer2)
        musicPlayer2->setVolume(MusicVolumeLevel * volume);
}

// Brings the menu track in on musicPlayer1, the source on the music controller object, which is
// also the one EndScreenController uses. GameMusicPlaying is left alone, so start() later resumes
// the story's track and not the menu's.
void Game_PlayController::playgui()
{
    auto clip = gameController ? gameController->getAudioClip("gui") : nullptr;
    musicClip1 = clip;
    if (musicPlayer1) {
        musicPlayer1->setClip(clip);
        musicPlayer1->setLoop(true);
        startRoutine(MusicController::FadeIn(musicPlayer1, crossFadeSpeed, current_volume));
    }
    if (musicPlayer2)
        startRoutine(MusicController::FadeOut(musicPlayer2, crossFadeSpeed));
}

} // namespace novel
