// Libraries opened on first use: what a missing library or function says, and what the
// window, font and text libraries' calls answer when they are missing.
#include "engine/assets/font_cache.h"
#include "engine/core/debug_log.h"
#include "engine/platform/lazy_library.h"
#include "engine/platform/sdl_library.h"
#include "engine/platform/text_library.h"
#include "engine/render/sdl/window.h"
#include "engine/render/text_layout.h"
#include "engine/render/text_runs.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using engine::LazyLibrary;

constexpr const char* kMath[] = {"cos", "sin"};
constexpr const char* kMathAndMore[] = {"cos", "no_such_function", "nor_this"};

TEST(LazyLibrary, OpensOnFirstLoadAndSaysWhatIsMissing)
{
    struct Case {
        std::vector<std::string> sonames;
        std::span<const char* const> functions;
        bool ok;
        const char* error;
    } cases[] = {
        {{"libm.so.6"}, kMath, true, ""},
        // A function is found in whichever library of the group has it.
        {{"libz.so.1", "libm.so.6"}, kMath, true, ""},
        {{"libnovel-missing.so.1"}, kMath, false, "libnovel-missing.so.1 could not be loaded ("},
        {{"libm.so.6", "libnovel-missing.so.1"}, kMath, false, "libnovel-missing.so.1 could not be loaded ("},
        {{"libm.so.6"}, kMathAndMore, false, "libm.so.6 has no no_such_function, nor_this"},
    };
    for (const auto& c : cases) {
        LazyLibrary library(c.sonames, c.functions);
        EXPECT_FALSE(library.tried());
        EXPECT_EQ(library.address("cos"), nullptr) << "nothing before the first load";
        EXPECT_EQ(library.load(), c.ok) << c.sonames.back();
        EXPECT_EQ(library.load(), c.ok) << "the same answer after";
        EXPECT_TRUE(library.tried());
        EXPECT_EQ(library.error().find(c.error), 0u) << library.error();
        // The loader's own reason follows, without the name said twice.
        const std::string& named = c.sonames.back();
        EXPECT_EQ(library.error().find(named, library.error().find(named) + 1), std::string::npos) << library.error();
        if (c.ok) {
            auto cosine = library.function<double (*)(double)>("cos");
            ASSERT_NE(cosine, nullptr);
            EXPECT_EQ(cosine(0.0), 1.0);
            EXPECT_EQ(library.address("tan"), nullptr) << "a name not asked for";
        } else {
            EXPECT_EQ(library.address("cos"), nullptr) << "nothing half-loaded";
        }
        EXPECT_FALSE(library.replaceSonames({"libz.so.1"})) << "too late once loaded";
    }
}

// In a fresh process each, so that the libraries are not open yet when replaced.
[[noreturn]] void openWindowWithoutTheWindowLibrary()
{
    engine::replaceWindowLibrariesForTesting("libSDL2-novel-missing.so.0", "");
    std::string why;
    bool loaded = engine::windowLibraryLoaded(&why);
    auto opened = engine::Window::open({"Novel", 640, 360, false});
    // Every call answers as a failure, and nothing crashes.
    bool failures = SDL_InitSubSystem(SDL_INIT_VIDEO) == -1 && SDL_CreateWindow("x", 0, 0, 8, 8, 0) == nullptr &&
        SDL_PollEvent(nullptr) == 0 && SDL_SetHint("x", "y") == SDL_FALSE;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    std::fprintf(stderr, "loaded=%d failures=%d\n[%s]\n[%s]\n[%s]\n", loaded, failures, why.c_str(),
                 opened.ok() ? "opened" : opened.error().describe().c_str(), SDL_GetError());
    std::exit(0);
}

[[noreturn]] void startFontsWithoutTheFontLibrary()
{
    engine::replaceWindowLibrariesForTesting("", "libSDL2_ttf-novel-missing.so.0");
    std::string logged;
    engine::DebugLog::addSink([&](std::string_view line) { logged += std::string(line) + "\n"; });
    bool started = TTF_Init() == 0;
    std::string error = TTF_GetError();
    bool noFont = TTF_OpenFontIndex(NOVEL_FONT_PATH, 16, 0) == nullptr;
    // The game's fonts: no text, one log line that says why.
    bool noText = !engine::FontCache::available();
    std::fprintf(stderr, "started=%d noFont=%d noText=%d window=%d\n[%s]\n%s", started, noFont, noText,
                 engine::windowLibraryLoaded(), error.c_str(), logged.c_str());
    std::exit(0);
}

[[noreturn]] void layOutTextWithoutTheTextLibraries()
{
    engine::replaceTextLibrariesForTesting("libfontconfig-novel-missing.so.1", "libharfbuzz-novel-missing.so.0",
                                           "libfribidi-novel-missing.so.0");
    // Latin, Arabic and Japanese: the UI font draws what it has, in reading order, and
    // finds no fallback font for the rest.
    const char* mixed = "Hello \xd9\x85\xd8\xb1\xd8\xad\xd8\xa8\xd8\xa7 \xe6\x97\xa5\xe6\x9c\xac";
    float width = engine::TextMeasure::width(mixed, 24);
    bool rightToLeft = engine::paragraphIsRightToLeft("\xd9\x85\xd8\xb1\xd8\xad\xd8\xa8\xd8\xa7");
    std::string scripts;
    for (const auto& run : engine::visualRuns(mixed, true))
        scripts += std::string(run.script) + (run.rightToLeft ? "<" : ">");
    std::fprintf(stderr, "wide=%d rtl=%d scripts=%s\n", width > engine::TextMeasure::width("Hello", 24), rightToLeft,
                 scripts.c_str());
    std::exit(0);
}

TEST(MissingLibraries, AreNamedAndNothingCrashes)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string missing = R"(libSDL2-novel-missing\.so\.0 could not be loaded \(cannot open shared object file)";
    EXPECT_EXIT(openWindowWithoutTheWindowLibrary(), ::testing::ExitedWithCode(0),
                "loaded=0 failures=1\n\\[" + missing + ".*\\]\n" +
                    "\\[the window library: the window cannot open: " + missing + ".*\\]\n\\[" + missing);
    // The font library's failure reaches its callers through the window library's error.
    EXPECT_EXIT(startFontsWithoutTheFontLibrary(), ::testing::ExitedWithCode(0),
                R"(started=0 noFont=1 noText=1 window=1
\[libSDL2_ttf-novel-missing\.so\.0 could not be loaded \(cannot open shared object file.*\]
Font library could not start: libSDL2_ttf-novel-missing\.so\.0 could not be loaded)");
    // Without the text libraries a line is still measured, all of it one left-to-right run.
    EXPECT_EXIT(layOutTextWithoutTheTextLibraries(), ::testing::ExitedWithCode(0), "wide=1 rtl=0 scripts=Zyyy>\n");
}

} // namespace
