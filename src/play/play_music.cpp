// PlayMusic: background music cross-faded between two players, one-shot effects, the
// master volume and the menu track played on the way out.
#include "play/play_music.h"

#include "play/game_play_controller.h"

#include "core/story_services.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/debug_log.h"
#include "play/music_controller.h"
#include "state/pref_access.h"

namespace novel {

// Needs a current scene, as the pointer is read unchecked.
void PlayMusic::playMusic() { playBackgroundMusic(m_play.CurrentScene->bckgrdMusicSoundID); }

void PlayMusic::playBackgroundMusic(int musicClipId)
{
    // An id of 0 or less means that the scene names no track, and the present one plays on. After
    // track 7, scenes with 0 or 7 change nothing, while 9 starts a cross-fade.
    if (musicClipId <= 0 || musicClipId == m_play.previousMusicId) {
        engine::DebugLog::log("Change music aborted, clip is already playing");
        return;
    }
    // When resuming a stored track this remembers the scene's own id, so that scene does
    // not replace the resumed music.
    m_play.previousMusicId = m_play.CurrentScene ? m_play.CurrentScene->bckgrdMusicSoundID : 0;
    // Clips are looked up by the id written as text; without a controller the clip is null, and
    // the fade and the bookkeeping still run.
    auto clip = m_play.gameController ? m_play.gameController->getAudioClip(std::to_string(musicClipId)) : nullptr;
    engine::AudioSource* incoming = m_play.musicPlayer1;
    engine::AudioSource* outgoing = m_play.musicPlayer2;
    const char* prefix = "Changing Player1 to: ";
    if (m_play.playOnOdd) {
        m_play.musicClip1 = clip;
    } else {
        incoming = m_play.musicPlayer2;
        outgoing = m_play.musicPlayer1;
        m_play.musicClip2 = clip;
        prefix = "Changing Player2 to: ";
    }
    if (incoming) {
        incoming->setClip(clip);
        incoming->setLoop(true);
        m_play.startRoutine(MusicController::FadeIn(incoming, m_play.crossFadeSpeed, m_play.current_volume));
    }
    if (outgoing)
        m_play.startRoutine(MusicController::FadeOut(outgoing, m_play.crossFadeSpeed));
    // The players swap roles for the next track: if this one came in on player 1, the next comes
    // in on player 2 while player 1 fades out.
    m_play.playOnOdd = !m_play.playOnOdd;
    // Holds the id asked for, which can differ from previousMusicId: resuming track 7 in a scene
    // that names 3 leaves 7 here and 3 there. Saves read this one.
    trackPlaying = musicClipId;
    engine::DebugLog::logParts(prefix, std::to_string(musicClipId));
    pref::set<PrefKey::GameMusicPlaying>(musicClipId);
}

void PlayMusic::stopMusic()
{
    // Both are faded, since a cross-fade may still have the two sounding at once.
    for (engine::AudioSource* player : {m_play.musicPlayer1, m_play.musicPlayer2})
        if (player)
            m_play.startRoutine(MusicController::FadeOut(player, m_play.crossFadeSpeed));
    trackPlaying = 0;
    pref::set<PrefKey::GameMusicPlaying>(0);
}

void PlayMusic::playSound()
{
    // A scene without an effect returns before the player is touched, so an earlier effect may
    // ring out.
    int id = m_play.CurrentScene->effectSoundID;
    if (id <= 0)
        return;
    m_play.soundClip = m_play.gameController ? m_play.gameController->getAudioClip(std::to_string(id)) : nullptr;
    if (!m_play.soundPlayer)
        return;
    m_play.soundPlayer->setClip(m_play.soundClip);
    m_play.soundPlayer->setLoop(false);
    m_play.soundPlayer->play();
}

void PlayMusic::setVolume(float volume)
{
    pref::set<PrefKey::VolumeLevel>(volume);
    m_play.current_volume = volume;
    // The factors scale the master volume: at 0.5, a music factor of 0.8 gives 0.4 and a sound
    // factor of 1 gives 0.5. The unscaled value is what gets stored.
    if (m_play.soundPlayer)
        m_play.soundPlayer->setVolume(m_play.SoundVolumeLevel * volume);
    if (m_play.musicPlayer1)
        m_play.musicPlayer1->setVolume(m_play.MusicVolumeLevel * volume);
    if (m_play.musicPlayer2)
        m_play.musicPlayer2->setVolume(m_play.MusicVolumeLevel * volume);
}

void PlayMusic::playgui()
{
    // Uses player 1 whichever player has the present track. trackPlaying and the stored music id
    // stay as they are, so they still name the last background track.
    auto clip = m_play.gameController ? m_play.gameController->getAudioClip("gui") : nullptr;
    m_play.musicClip1 = clip;
    if (m_play.musicPlayer1) {
        m_play.musicPlayer1->setClip(clip);
        m_play.musicPlayer1->setLoop(true);
        m_play.startRoutine(MusicController::FadeIn(m_play.musicPlayer1, m_play.crossFadeSpeed, m_play.current_volume));
    }
    if (m_play.musicPlayer2)
        m_play.startRoutine(MusicController::FadeOut(m_play.musicPlayer2, m_play.crossFadeSpeed));
}

} // namespace novel
