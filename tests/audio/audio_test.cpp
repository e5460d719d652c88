// Audio clips from the resource folder and audio players, with and without an output.
#include "ogg_fixture.h"

#include "engine/assets/resources.h"
#include "engine/audio/audio_channel.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_decoding.h"
#include "engine/audio/audio_device.h"
#include "engine/core/debug_log.h"
#include "support/test_world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

using novel::testing::TempFolder;

// Gives each test a temporary content folder holding one half-second tone, and follows sound from
// file to output. AudioClip::load reads and shares clips, AudioChannel keeps the playing state
// that advance moves in game time, and AudioDevice and AudioStream turn clips into samples. The
// content root and the open output are shared by the whole process, so TearDown restores the first
// and tests that open the second close it again.
class Clips : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Saved before it is replaced, so that TearDown can put it back for other tests in the
        // same process.
        previous = engine::Resources::contentRoot();
        engine::Resources::setContentRoot(folder.path());
        tone = novel::testing::encodeOggTone(0.5);
        writeClip("5", tone);
    }
    void TearDown() override { engine::Resources::setContentRoot(previous); }

    void writeClip(const std::string& name, const std::vector<std::byte>& bytes)
    {
        // The name "5" becomes Resources/AudioClips/AudioClip5.ogg, which load finds as
        // "AudioClips/AudioClip5", without the Resources folder or the extension.
        folder.write("Resources/AudioClips/AudioClip" + name + ".ogg",
                     std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }

    TempFolder folder;
    std::filesystem::path previous;
    std::vector<std::byte> tone;
};

TEST_F(Clips, AClipLoadsByResourcePathWithItsLength)
{
    auto clip = engine::AudioClip::load("AudioClips/AudioClip5");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->name(), "AudioClip5");
    // At the fixture's 22050 samples a second the tone is 11025 samples long, and the tolerance
    // allows about 441 either way.
    EXPECT_NEAR(clip->lengthSeconds(), 0.5f, 0.02f);
    // Compares pointers: while the first is held, a second load must return the same object, not
    // an equal one.
    EXPECT_EQ(engine::AudioClip::load("AudioClips/AudioClip5"), clip) << "shared while held";
}

TEST_F(Clips, AClipNobodyHoldsIsReadAgainWhenItsFileChangedEvenToTheSameSize)
{
    // Changed in the second it was read, the file keeps its size and timestamp: its bytes
    // decide. Long unchanged, it is known by its size and timestamp.
    auto damaged = tone;
    // The exclusive or flips four bits of one byte, so the content changes and the size does not.
    damaged[tone.size() / 2] ^= std::byte {0x55};
    auto file = folder.path() / "Resources/AudioClips/AudioClip5.ogg";
    using namespace std::chrono_literals;
    for (bool stampedLongAgo : {false, true}) {
        SCOPED_TRACE(stampedLongAgo ? "stamped long ago" : "just written");
        // Does nothing in the first pass, which leaves the file with the time of its writing.
        auto stamp = [&](auto age) {
            if (stampedLongAgo)
                std::filesystem::last_write_time(file, std::filesystem::file_time_type::clock::now() - age);
        };
        writeClip("5", tone);
        stamp(2h);
        // The returned clip is a temporary that dies with this statement, so nobody holds it when
        // the next line loads again.
        EXPECT_TRUE(engine::AudioClip::load("AudioClips/AudioClip5"));
        auto again = engine::AudioClip::load("AudioClips/AudioClip5");
        ASSERT_TRUE(again) << "read again from the unchanged file";
        EXPECT_NEAR(again->lengthSeconds(), 0.5f, 0.02f);
        // Without this the clip would still be held, and the load below could be given the shared
        // one instead of the damaged file.
        again.reset();

        writeClip("5", damaged);
        // Two hours and then one hour ago are both long past but differ, so the timestamp alone
        // shows the change.
        stamp(1h);
        engine::LogCapture log;
        EXPECT_FALSE(engine::AudioClip::load("AudioClips/AudioClip5")) << "the changed file is read";
        EXPECT_EQ(log.lines().size(), 1u);
    }
}

TEST_F(Clips, MissingOrDamagedClipsAreNoClipAndOneLineNamingTheFile)
{
    // The last page begins at the last capture pattern: cutting there leaves whole
    // pages only, but no end of stream.
    std::string text(reinterpret_cast<const char*>(tone.data()), tone.size());
    std::size_t lastPage = text.rfind("OggS");
    // A position of 0 would mean a single page, and "PageCut" would then be the same as "Empty".
    ASSERT_GT(lastPage, 0u);
    auto cut = [&](std::size_t size) {
        return std::vector<std::byte>(tone.begin(), tone.begin() + std::ptrdiff_t(size));
    };
    auto flipped = tone;
    // An Ogg page carries a checksum over its content, so one changed byte in the middle is enough
    // to spoil its page.
    flipped[tone.size() / 2] ^= std::byte {0x55};
    std::vector<std::byte> garbage(300, std::byte {7});
    struct Case {
        const char* name;
        std::vector<std::byte> bytes;
    } cases[] = {
        {"Half", cut(tone.size() / 2)},
        {"PageCut", cut(lastPage)},
        {"Flipped", flipped},
        {"Garbage", garbage},
        {"Empty", {}},
    };
    for (auto& c : cases) {
        // Each case has a file name of its own, so no clip loaded earlier can answer for it.
        writeClip(c.name, c.bytes);
        engine::LogCapture log;
        EXPECT_FALSE(engine::AudioClip::load(std::string("AudioClips/AudioClip") + c.name)) << c.name;
        ASSERT_EQ(log.lines().size(), 1u) << c.name;
        EXPECT_NE(log.lines()[0].find(std::string("AudioClips/AudioClip") + c.name + ".ogg"), std::string::npos)
            << log.lines()[0];
    }
    engine::LogCapture log;
    EXPECT_FALSE(engine::AudioClip::load("AudioClips/AudioClip404"));
    // Comparing the whole list also proves that nothing else was logged. Here the message names
    // the resource path, without the extension.
    EXPECT_EQ(log.lines(), std::vector<std::string> {"Audio clip not found: AudioClips/AudioClip404"});
}

TEST_F(Clips, APlayerKeepsItsStateInGameTime)
{
    // With the output closed, the state can move only through the advance calls below, which keeps
    // the times exact.
    ASSERT_FALSE(engine::AudioDevice::isOpen());
    auto clip = engine::AudioClip::load("AudioClips/AudioClip5");
    ASSERT_TRUE(clip);
    engine::AudioChannel player;
    player.play();
    EXPECT_FALSE(player.isPlaying()) << "no clip, nothing plays";

    player.setClip(clip);
    player.play();
    EXPECT_TRUE(player.isPlaying());
    engine::AudioChannel::advanceAll(0.3f);
    EXPECT_TRUE(player.isPlaying());
    EXPECT_NEAR(player.time(), 0.3f, 1e-4f);
    // 0.3 and 0.3 make 0.6 seconds, past the clip's 0.5.
    engine::AudioChannel::advanceAll(0.3f);
    EXPECT_FALSE(player.isPlaying()) << "a clip that ran out stops";

    player.setLoop(true);
    player.play();
    player.advance(1.2f);
    EXPECT_TRUE(player.isPlaying());
    // 1.2 seconds are two whole passes of about 0.5 and some 0.2 into the third. This also shows
    // that play began again from 0 after the clip had run out.
    EXPECT_NEAR(player.time(), 1.2f - 2 * clip->lengthSeconds(), 1e-3f) << "a looping clip starts over";
    player.setClip(nullptr);
    EXPECT_FALSE(player.isPlaying()) << "a new clip stops the player";

    // Volumes are clamped to the range 0 to 1, so 1.7 becomes 1 and -0.2 becomes 0.
    player.setVolume(1.7f);
    EXPECT_EQ(player.volume(), 1.f);
    player.setVolume(-0.2f);
    EXPECT_EQ(player.volume(), 0.f);
}

TEST_F(Clips, WithAnOutputTheClipIsDecodedForItAndPlays)
{
    // CTest runs these with the dummy sound driver.
    ASSERT_TRUE(engine::AudioDevice::open());
    {
        auto clip = engine::AudioClip::load("AudioClips/AudioClip5");
        ASSERT_TRUE(clip);
        // The chunk is the clip decoded for the output, which is why the device is opened before
        // the clip is loaded.
        EXPECT_TRUE(clip->chunk());
        engine::AudioChannel first, second;
        first.setClip(clip);
        second.setClip(clip);
        first.setVolume(0.4f);
        first.play();
        second.play();
        first.advance(0.2f);
        EXPECT_TRUE(first.isPlaying() && second.isPlaying());
        // Both players share one clip, and stopping one must leave the other playing.
        second.stop();
        EXPECT_FALSE(second.isPlaying());
        EXPECT_TRUE(first.isPlaying());
    }
    engine::AudioDevice::close();
    EXPECT_FALSE(engine::AudioDevice::isOpen());
}

TEST_F(Clips, PlayersStartedBeforeTheOutputOpensAreHeardOnceItOpens)
{
    // The window opens the output after its first frame; the menu music has started.
    ASSERT_FALSE(engine::AudioDevice::isOpen());
    auto clip = engine::AudioClip::load("AudioClips/AudioClip5");
    ASSERT_TRUE(clip);
    engine::AudioChannel music, stopped;
    music.setClip(clip);
    music.setLoop(true);
    music.play();
    stopped.setClip(clip);
    // isPlaying follows game time, while heard asks whether the output is sounding the player, so
    // a playing channel can be unheard.
    EXPECT_FALSE(music.heard());
    ASSERT_TRUE(engine::AudioDevice::open());
    EXPECT_TRUE(music.heard());
    EXPECT_FALSE(stopped.heard()) << "only what was playing starts";
    // The clip and both players are still alive here, so closing must cope with a looping player
    // that is being heard.
    engine::AudioDevice::close();
}

// Music decoded as it plays gives the samples the whole decoding gives, pass after pass
// when it loops, and silence after its end when it does not.
TEST_F(Clips, AStreamedClipGivesTheWholeDecodingsSamplesAndLoops)
{
    // The same format goes to the whole decoding and to the stream, or their samples could not be
    // compared one by one.
    const engine::AudioFormat format;
    auto whole = engine::decodeAudio(tone, &format);
    ASSERT_TRUE(whole);
    const std::vector<std::int16_t>& pass = whole->samples;
    ASSERT_GT(pass.size(), 1000u);
    auto bytes = std::make_shared<const std::vector<std::byte>>(tone);
    for (bool loop : {true, false}) {
        auto stream = engine::AudioStream::open(bytes, format, loop);
        ASSERT_TRUE(stream);
        // In pieces of the size the output asks for, an odd one among them.
        std::vector<std::int16_t> heard;
        // Two passes and 5000 samples more carry the looping stream over its end twice, and the
        // other one far into silence.
        while (heard.size() < 2 * pass.size() + 5000) {
            // From 0, two pieces of 2048 bring the size to 4096, which leaves remainder 1 and
            // selects 777. As 777 is divisible by 3, the remainder stays 1 and the later pieces
            // keep that size.
            std::vector<std::int16_t> piece(heard.size() % 3 == 1 ? 777 : 2048);
            // fill counts in bytes, two for each sample, so a piece of 777 samples asks for 1554.
            stream->fill(reinterpret_cast<std::uint8_t*>(piece.data()), int(piece.size() * 2));
            heard.insert(heard.end(), piece.begin(), piece.end());
        }
        EXPECT_TRUE(std::equal(pass.begin(), pass.end(), heard.begin())) << "loop " << loop;
        if (loop)
            EXPECT_TRUE(std::equal(pass.begin(), pass.end(), heard.begin() + long(pass.size()))) << "the second pass";
        else
            EXPECT_TRUE(std::all_of(heard.begin() + long(pass.size()), heard.end(), [](auto v) { return v == 0; }));
    }
    std::string why;
    EXPECT_FALSE(engine::AudioStream::open(std::make_shared<const std::vector<std::byte>>(3000, std::byte {'x'}),
                                           format, false, &why));
    EXPECT_FALSE(why.empty());
}

TEST_F(Clips, MusicLongerThanTheStreamingBoundPlaysStreamed)
{
    // One second over the bound is enough for load to choose streaming.
    writeClip("61", novel::testing::encodeOggTone(engine::AudioClip::kStreamedAfterSeconds + 1));
    ASSERT_TRUE(engine::AudioDevice::open());
    {
        auto clip = engine::AudioClip::load("AudioClips/AudioClip61");
        ASSERT_TRUE(clip);
        EXPECT_TRUE(clip->streamed());
        engine::AudioChannel music, fadingIn;
        music.setClip(clip);
        music.setLoop(true);
        music.play();
        EXPECT_TRUE(music.heard());
        // A cross-fade: the same track on a second player, the first stopped.
        fadingIn.setClip(clip);
        fadingIn.play();
        // Looping is set after play here, unlike on the first player, so it must also take effect
        // on a stream already running.
        fadingIn.setLoop(true);
        // The output runs in real time, apart from advance, so this pause lets both players sound
        // together for a moment.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        music.stop();
        EXPECT_FALSE(music.heard());
        EXPECT_TRUE(fadingIn.heard());
        // Going half a second past the clip's length would stop a player that was not looping.
        fadingIn.advance(float(clip->lengthSeconds()) + 0.5f);
        EXPECT_TRUE(fadingIn.isPlaying()) << "looping";
    }
    engine::AudioDevice::close();
}

} // namespace
