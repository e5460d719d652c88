// Movie decoding driven by game time, on tiny movies made here.
#include "movie_fixture.h"

#include "engine/core/debug_log.h"
#include "engine/video/video_decoder.h"
#include "support/test_world.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using novel::testing::Rgb;
using novel::testing::TempFolder;

constexpr Rgb red {220, 20, 20}, green {20, 220, 20}, blue {20, 20, 220};

// Which of red, green and blue the frame shown now is.
int dominantChannel(engine::VideoDecoder& movie)
{
    // Four bytes a pixel with no padding between rows: in a 32 by 32 movie the centre pixel starts
    // at byte (16 * 32 + 16) * 4 = 2112.
    const std::uint8_t* centre =
        movie.frameRgba() + (std::size_t(movie.height() / 2) * movie.width() + movie.width() / 2) * 4;
    // Alpha is left out of the comparison; the index is 0 for red, 1 for green and 2 for blue.
    return int(std::max_element(centre, centre + 3) - centre);
}

// Gives each test its own five-frame movie: red until 0.2 seconds, green until 0.4 and blue until
// 0.5.
class Movie : public ::testing::Test {
protected:
    void SetUp() override
    {
        file = folder.path() / "intro.mkv";
        // Half a second at 10 frames a second.
        novel::testing::encodeMovie(file, {red, red, green, green, blue}, 10);
    }
    TempFolder folder;
    std::filesystem::path file;
};

TEST_F(Movie, ShowsEachFrameAtItsTimeAndEndsAtTheMoviesLengthInGameTime)
{
    auto movie = engine::VideoDecoder::open(file);
    ASSERT_TRUE(movie);
    EXPECT_EQ(movie->width(), 32);
    EXPECT_EQ(movie->height(), 32);
    EXPECT_DOUBLE_EQ(movie->frameRate(), 10.0);
    EXPECT_NEAR(movie->duration(), 0.5, 1e-6);
    // Asking clears the answer, so a second call with no advance in between is false, and the loop
    // below counts each new frame once.
    EXPECT_TRUE(movie->frameChanged()) << "the first frame is new";
    EXPECT_FALSE(movie->frameChanged());
    EXPECT_EQ(dominantChannel(*movie), 0);

    const double dt = 1.0 / 60;
    int frames = 0;
    int changes = 0;
    std::vector<int> colours;
    // The cap of 600 steps, ten seconds of game time, turns a movie that never ends into a failure
    // instead of a hang.
    while (!movie->ended() && frames < 600) {
        movie->advance(dt);
        ++frames;
        if (movie->frameChanged()) {
            ++changes;
            colours.push_back(dominantChannel(*movie));
        }
    }
    // Five frames give four changes, since the first was taken above; red to red counts too, as a
    // new frame.
    EXPECT_EQ(changes, 4);
    EXPECT_EQ(colours, (std::vector<int> {0, 1, 1, 2}));
    EXPECT_GE(movie->time(), 0.5 - 1e-9);
    EXPECT_LT(movie->time(), 0.5 + dt) << "ends with the frame that reaches its length, " << frames << " frames";
}

TEST_F(Movie, ALongStepGoesStraightToTheEnd)
{
    auto movie = engine::VideoDecoder::open(file);
    ASSERT_TRUE(movie);
    // 0.49 lies in the last frame, 0.4 to 0.5, so one step skips from red over green to blue.
    movie->advance(0.49);
    EXPECT_FALSE(movie->ended());
    EXPECT_EQ(dominantChannel(*movie), 2);
    movie->advance(5);
    EXPECT_TRUE(movie->ended());
}

TEST_F(Movie, AMovieCutShortStillEnds)
{
    std::ifstream in(file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    auto cut = folder.write("cut.mkv", bytes.substr(0, bytes.size() * 2 / 3));
    engine::LogCapture log;
    auto movie = engine::VideoDecoder::open(cut);
    ASSERT_TRUE(movie) << (log.lines().empty() ? "" : log.lines()[0]);
    // 120 steps are two seconds, four times the uncut length.
    for (int frame = 0; frame < 120 && !movie->ended(); ++frame)
        movie->advance(1.0 / 60);
    EXPECT_TRUE(movie->ended());
}

TEST_F(Movie, AnUnreadableMovieIsNoneAndOneLineNamingTheFile)
{
    auto garbage = folder.write("garbage.webm", std::string(4096, 'x'));
    auto empty = folder.write("empty.webm", "");
    for (auto& bad : {garbage, empty, folder.path() / "missing.webm"}) {
        // A new capture for each file keeps the expected count at one line.
        engine::LogCapture log;
        EXPECT_FALSE(engine::VideoDecoder::open(bad)) << bad;
        ASSERT_EQ(log.lines().size(), 1u) << bad;
        EXPECT_NE(log.lines()[0].find(bad.filename().string()), std::string::npos) << log.lines()[0];
    }
}

} // namespace
