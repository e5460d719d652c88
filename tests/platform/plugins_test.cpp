// The plug-ins that reach the window, sound and network libraries: what a player whose
// system lacks one of those libraries sees (the library named, nothing crashes), and
// that each plug-in's table reaches the real library.
#include "engine/assets/font_cache.h"
#include "engine/audio/mixer_library.h"
#include "engine/core/debug_log.h"
#include "engine/net/curl_library.h"
#include "engine/platform/ffmpeg_library.h"
#include "engine/platform/plugin.h"
#include "engine/platform/text_library.h"
#include "engine/platform/window_library.h"
#include "engine/render/sdl/window.h"
#include "engine/render/text_layout.h"
#include "engine/render/text_runs.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// In a fresh process each, so that no plug-in is open yet when the folder is replaced.
[[noreturn]] void playWithPluginsFrom(const char* folder)
{
    engine::setPluginFolderForTesting(folder);
    std::string logged;
    engine::DebugLog::addSink([&](std::string_view line) { logged += std::string(line) + "\n"; });
    std::string why;
    bool window = engine::windowLibraryLoaded(&why);
    auto opened = engine::Window::open({"Novel", 640, 360, false});
    // Every call answers as a failure.
    const engine::WindowApi& sdl = engine::sdl();
    bool failures = sdl.SDL_InitSubSystem(SDL_INIT_VIDEO) == -1 &&
        sdl.SDL_CreateWindow("x", 0, 0, 8, 8, 0) == nullptr && sdl.SDL_PollEvent(nullptr) == 0 &&
        sdl.SDL_SetHint("x", "y") == SDL_FALSE && sdl.TTF_Init() == -1 && engine::textLibrary().FcInit() == FcFalse;
    // Text is still laid out, from estimated widths, left to right.
    bool text = !engine::FontCache::available() &&
        engine::TextMeasure::width("Hello there", 24) > engine::TextMeasure::width("Hello", 24) &&
        !engine::paragraphIsRightToLeft("\xd9\x85\xd8\xb1\xd8\xad\xd8\xa8\xd8\xa7");
    const char* mixerWhy = "";
    bool sound = engine::mixerLoaded(&mixerWhy) || engine::ffmpegLoaded();
    bool network = engine::curlLoaded();
    std::fprintf(stderr, "window=%d failures=%d text=%d sound=%d network=%d\n[%s]\n[%s]\n[%s]\n[%s]\n%s", window,
                 failures, text, sound, network, why.c_str(),
                 opened.ok() ? "opened" : opened.error().describe().c_str(), sdl.SDL_GetError(), mixerWhy,
                 logged.c_str());
    std::exit(0);
}

TEST(Plugins, AMissingLibraryIsNamedAndNothingCrashes)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string gone = R"(libnovel-gone\.so: cannot open shared object file)";
    EXPECT_EXIT(playWithPluginsFrom(NOVEL_PLUGIN_FIXTURE_DIR), ::testing::ExitedWithCode(0),
                "window=0 failures=1 text=1 sound=0 network=0\n"
                "\\[" +
                    gone +
                    ".*\\]\n"
                    "\\[the window library: the window cannot open: " +
                    gone +
                    ".*\\]\n"
                    "\\[" +
                    gone +
                    ".*\\]\n"
                    "\\[" +
                    gone +
                    ".*\\]\n"
                    "Font library could not start: " +
                    gone +
                    ".*\n"
                    "FFmpeg could not be loaded, movies and sounds stay silent: " +
                    gone +
                    ".*\n"
                    "The network library could not be loaded, nothing is sent: " +
                    gone);
    // No plug-in at all (a program copied away from its lib/novel): the plug-in is named.
    EXPECT_EXIT(playWithPluginsFrom("/nonexistent-novel-plugins"), ::testing::ExitedWithCode(0),
                "window=0 failures=1 text=1 sound=0 network=0\n"
                R"(\[/nonexistent-novel-plugins/novel-window\.so: cannot open shared object file)");
}

TEST(Plugins, EachReachesItsLibraries)
{
    ASSERT_TRUE(engine::windowLibraryLoaded());
    SDL_Surface* surface = engine::sdl().SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(surface, nullptr);
    engine::sdl().SDL_FreeSurface(surface);
    EXPECT_TRUE(engine::FontCache::available());
    ASSERT_TRUE(engine::mixerLoaded());
    ASSERT_TRUE(engine::ffmpegLoaded());
    char text[64] = "";
    EXPECT_EQ(engine::ffmpeg().av_strerror(AVERROR_EOF, text, sizeof text), 0);
    EXPECT_STREQ(text, "End of file");
    ASSERT_TRUE(engine::curlLoaded());
    EXPECT_STREQ(engine::curlApi().curl_easy_strerror(CURLE_OK), "No error");
}

} // namespace
