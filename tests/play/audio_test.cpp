// Music and effects: the two fade routines, the alternation of the two players, the
// resumed track, the volume.
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "play/music_controller.h"
#include "play/play_fixture.h"

#include <gtest/gtest.h>

namespace novel::testing {
namespace {

// Adds nothing to Component. It gives startRoutine an owner, so the static fade routines can run
// without a play scene.
struct RoutineHost : engine::Component {};

TEST(MusicFades, CrossFadeOfTwoSecondsAtVolumePointFour)
{
    engine::Engine e;
    engine::Object& o = e.createObject("Players");
    auto& host = o.addComponent<RoutineHost>();
    auto& incoming = o.addComponent<engine::AudioSource>();
    auto& outgoing = o.addComponent<engine::AudioSource>();
    outgoing.setVolume(0.4f);
    // This step sets the frame time that the fades read when they start: the first addition to the
    // incoming volume is 0.01 / 2 = 0.005.
    e.step(0.01);
    host.startRoutine(MusicController::FadeIn(&incoming, 2, 0.4f));
    host.startRoutine(MusicController::FadeOut(&outgoing, 2));
    EXPECT_FLOAT_EQ(incoming.volume(), 0.01f / 2); // the first step runs at once
    const double dt = 0.02;
    double t = 0;
    // The duration is the time for a change of a whole 1.0, so the volume rises by 0.5 a second
    // and 0.4 takes about 0.8 s, not 2. This loop ends at 0.76 s, with the incoming player near
    // 0.005 + 0.38 = 0.385.
    while (t < 0.75) {
        e.step(dt);
        t += dt;
    }
    EXPECT_LT(incoming.volume(), 0.4f);
    EXPECT_GT(outgoing.volume(), 0.f);
    while (t < 0.85) {
        e.step(dt);
        t += dt;
    }
    EXPECT_GE(incoming.volume(), 0.4f);
    // One step adds 0.02 / 2 = 0.01, so the volume may end above 0.4 by no more than that, plus a
    // little for rounding.
    EXPECT_LT(incoming.volume(), 0.4f + float(dt) / 2 + 1e-4f); // the last step may pass the target
    while (t < 1.05) {
        e.step(dt);
        t += dt;
    }
    // The outgoing volume must end at exactly 0, not merely near it, and the player must be
    // stopped as well.
    EXPECT_EQ(outgoing.volume(), 0.f);
    EXPECT_FALSE(outgoing.isPlaying());
}

TEST(MusicFades, SilentPlayerStopsAtTheFirstStep)
{
    engine::Engine e;
    engine::Object& o = e.createObject("Players");
    auto& host = o.addComponent<RoutineHost>();
    auto& player = o.addComponent<engine::AudioSource>();
    player.setVolume(0);
    e.step(0.01);
    // The first step of a routine runs inside startRoutine, so the result is checked without
    // stepping the engine again.
    host.startRoutine(MusicController::FadeOut(&player, 2));
    EXPECT_FALSE(player.isPlaying());
}

// Two track changes less than one fade apart: the player faded out by the first change
// is faded in again by the second. The fade-out still running on it must not pull the
// newest track to silence or stop it.
TEST(MusicFades, NewFadeOnAPlayerEndsTheOneRunningOnIt)
{
    engine::Engine e;
    engine::Object& o = e.createObject("Players");
    auto& host = o.addComponent<RoutineHost>();
    auto& player1 = o.addComponent<engine::AudioSource>();
    auto& player2 = o.addComponent<engine::AudioSource>();
    // A long clip of nothing: the players only need something to play.
    auto clip = std::make_shared<engine::AudioClip>("Track", std::vector<std::byte> {}, 600.0);
    player1.setClip(clip);
    player2.setClip(clip);
    e.step(0.01);
    const float fade = 1.0f;
    host.startRoutine(MusicController::FadeIn(&player1, fade, 0.4f)); // track A
    host.startRoutine(MusicController::FadeOut(&player2, fade));
    for (int i = 0; i < 10; ++i)
        e.step(0.02);
    host.startRoutine(MusicController::FadeIn(&player2, fade, 0.4f)); // track B
    host.startRoutine(MusicController::FadeOut(&player1, fade));
    for (int i = 0; i < 3; ++i)
        e.step(0.02);
    host.startRoutine(MusicController::FadeIn(&player1, fade, 0.4f)); // track C, the newest
    host.startRoutine(MusicController::FadeOut(&player2, fade));
    for (int i = 0; i < 100; ++i)
        e.step(0.02);
    EXPECT_TRUE(player1.isPlaying());
    EXPECT_GE(player1.volume(), 0.4f);
    EXPECT_FALSE(player2.isPlaying());
    EXPECT_EQ(player2.volume(), 0.f);
}

// The track number travels as text in the scene's attributes, and the words are the same in each
// scene, so only the music differs.
FScene withMusic(int id, int music) { return {id, "Music.", {{"bckgrdMusicSoundID", std::to_string(music)}}}; }

// Clips copied from the demo content, so the players really play.
void addClips(const PlayWorld& w, std::initializer_list<int> ids)
{
    auto source = TestWorld::demoContent() / "Resources/AudioClips/AudioClip101.ogg";
    // One recording is stored under each number. The tracks sound alike, so the tests tell them
    // apart by clip name.
    for (int id : ids) {
        auto target = w.content().path() / ("Resources/AudioClips/AudioClip" + std::to_string(id) + ".ogg");
        std::filesystem::create_directories(target.parent_path());
        std::filesystem::copy_file(source, target, std::filesystem::copy_options::overwrite_existing);
    }
}

TEST(PlayMusic, NewTracksAlternateBetweenThePlayers)
{
    // The checks on isPlaying need clips that really load, so the test is skipped where the demo
    // content is absent.
    if (!std::filesystem::exists(TestWorld::demoContent() / "Resources/AudioClips/AudioClip101.ogg"))
        GTEST_SKIP() << "no demo content";
    PlayWorld w({{43, {{301, {withMusic(65514, 5), withMusic(65515, 7), withMusic(65516, 9)}}}}});
    addClips(w, {5, 7, 9});
    w.startAt(43, 301, 65514);
    Game_PlayController& c = w.play();
    EXPECT_TRUE(w.world->log().contains("Changing Player1 to: 5"));
    EXPECT_EQ(c.musicPlayer1->clip()->name(), "AudioClip5");
    // Fades are never cut short, so each one is let run out before the next change.
    w.world->seconds(1.5);
    w.advance();
    w.world->seconds(1.5);
    EXPECT_TRUE(w.world->log().contains("Changing Player2 to: 7"));
    EXPECT_EQ(c.musicPlayer2->clip()->name(), "AudioClip7");
    EXPECT_TRUE(c.musicPlayer2->isPlaying());
    EXPECT_FALSE(c.musicPlayer1->isPlaying()); // faded out and stopped
    // The third track returns to the player that the second change stopped: 5, 7 and 9 go to
    // players 1, 2 and 1.
    w.advance();
    w.world->seconds(1.5);
    EXPECT_TRUE(w.world->log().contains("Changing Player1 to: 9"));
    EXPECT_EQ(c.musicPlayer1->clip()->name(), "AudioClip9");
    EXPECT_TRUE(c.musicPlayer1->isPlaying());
    EXPECT_FALSE(c.musicPlayer2->isPlaying());
    EXPECT_EQ(w.prefInt("GameMusicPlaying"), 9);
}

TEST(PlayMusic, ResumedTrackIsKeptOverTheScenesOwn)
{
    PlayWorld w({{43, {{301, {withMusic(65514, 4), withMusic(65515, 4)}}}}});
    // The stored track 7 differs from the scenes' own 4, so the log shows which one won.
    engine::Prefs::setInt("GameMusicPlaying", 7);
    w.startAt(43, 301, 65514);
    const auto& lines = w.world->log().lines();
    // Exactly one start is expected. The scene's request for 4 is turned down, and the second
    // scene's request does not reach Player2 either.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Changing Player1 to: 7"), 1);
    EXPECT_TRUE(w.world->log().contains("Change music aborted, clip is already playing"));
    w.advance();
    EXPECT_FALSE(w.world->log().containsPrefix("Changing Player2"));
    EXPECT_EQ(w.prefInt("GameMusicPlaying"), 7);
}

TEST(PlayMusic, VolumeSetsBothPlayersThroughTheMusicFactorAndIsStored)
{
    PlayWorld w({{43, {{301, {{65514}}}}}});
    w.startAt(43, 301, 65514);
    Game_PlayController& c = w.play();
    c.MusicVolumeLevel = 0.8f;
    c.ClickSettings();
    // The players get the slider value times the music factor, 0.5 * 0.8 = 0.4, while the store
    // keeps the plain 0.5.
    w.world->script("slide VolumeSlider 0.5");
    EXPECT_FLOAT_EQ(c.musicPlayer1->volume(), 0.4f);
    EXPECT_FLOAT_EQ(c.musicPlayer2->volume(), 0.4f);
    EXPECT_FLOAT_EQ(engine::Prefs::getFloat("VolumeLevel"), 0.5f);
}

TEST(PlayMusic, OpeningSettingsDoesNotRewriteTheVolume)
{
    PlayWorld w({{43, {{301, {{65514}}}}}});
    engine::Prefs::setFloat("VolumeLevel", 0.5f);
    w.startAt(43, 301, 65514);
    // Opening the panel must only read the setting. If it wrote a player's volume back, the stored
    // value would be multiplied by the music factor at each opening.
    w.play().ClickSettings();
    w.world->frames(1);
    EXPECT_FLOAT_EQ(engine::Prefs::getFloat("VolumeLevel"), 0.5f);
    // The slider shows the setting, not the player's volume (the setting times the
    // music factor), so reopening it shows what was chosen.
    EXPECT_FLOAT_EQ(w.play().VolumeSlider->value(), 0.5f);
}

} // namespace
} // namespace novel::testing
