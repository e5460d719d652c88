// Opening the window at a chapter, then editing that chapter on disk while the window
// runs: the scene shows again with the new text, a broken edit keeps the old story with
// the error in a corner, and F5 reloads by hand. Needs a display (xvfb-run in CI).
#include "app/game_host.h"
#include "app/live_reload.h"
#include "app/play_start.h"
#include "engine/core/event_stream.h"
#include "engine/prefs/prefs.h"
#include "engine/render/sdl/window.h"
#include "engine/ui/label.h"
#include "support/chapter_text.h"
#include "support/test_world.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

std::string readFile(const fs::path& path)
{
    // Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
    // string, which editFile() then reports as text not found.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Saved as editors do: a new file renamed over the old one.
void editFile(const fs::path& path, const std::string& from, const std::string& to)
{
    std::string text = readFile(path);
    auto at = text.find(from);
    // Only the first occurrence is replaced. When there is none, the assertion returns from this
    // helper alone and the file stays untouched.
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
    // The new file lies beside the old one, so the rename stays within one file system and
    // replaces the chapter in a single step: a reader finds the old text or the whole new text,
    // not half of it.
    const fs::path saving = path.string() + ".saving";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before it is renamed.
    std::ofstream(saving, std::ios::binary) << text;
    fs::rename(saving, path);
}

// Owns a private copy of the story and the game, window and reloader that run on it. SetUp()
// leaves `live` null; a test creates it once the scene has started, and must do so before the
// first frame().
struct LiveReloadWindow : ::testing::Test {
    novel::testing::TempFolder folder;
    fs::path content;
    std::unique_ptr<novel::GameHost> game;
    std::unique_ptr<engine::Window> window;
    std::unique_ptr<novel::LiveReload> live;
    std::vector<std::string> lines;
    int listener = 0;

    void SetUp() override
    {
        // A skip here leaves the test body out but still runs TearDown(), which therefore has to
        // cope with a null game and a listener of 0.
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "no DISPLAY: the window tests need an X display (run them under xvfb-run)";
        setenv("SDL_VIDEODRIVER", "x11", 1);
        const fs::path demo = NOVEL_TEST_CONTENT_DIR;
        content = folder.path() / "content";
        fs::create_directories(content / "Resources");
        // The XML is really copied because the test rewrites a chapter; the other parts are only
        // linked, so an edit to them here would reach the shared demo content.
        fs::copy(demo / "Resources" / "XML", content / "Resources" / "XML", fs::copy_options::recursive);
        for (const char* part : {"AudioClips", "Art", "game_settings.json"})
            fs::create_symlink(demo / "Resources" / part, content / "Resources" / part);
        fs::create_symlink(demo / "StreamingAssets", content / "StreamingAssets");

        novel::HostOptions options;
        options.content = content;
        options.data = folder.path() / "data";
        options.width = 640;
        options.height = 360;
        game = std::make_unique<novel::GameHost>(options);
        auto opened = engine::Window::open({"live reload", 640, 360, false});
        ASSERT_TRUE(opened.ok()) << opened.error().what;
        window = std::move(opened).value();
        game->engine().setBackend(&window->backend());
        // Keeps the text of each "line" event in order, so `lines.back()` is the line reported
        // last. The callback holds `this`, so TearDown() removes it before the fixture goes.
        listener = engine::EventStream::addListener([this](const nlohmann::ordered_json& event) {
            if (event.value("event", "") == "line")
                lines.push_back(event.value("text", ""));
        });
        engine::Prefs::setString("firstName", "Ada");
        engine::Prefs::setString("lastName", "Lee");
    }
    void TearDown() override
    {
        if (listener)
            engine::EventStream::removeListener(listener);
        // The reloader was built on the game's engine, so it goes first. The engine then lets go
        // of the window's backend before the window that owns it is destroyed, and the game goes
        // last.
        live.reset();
        if (game)
            game->engine().setBackend(nullptr);
        window.reset();
        game.reset();
    }

    void frame()
    {
        // Input is pumped before the step so that the step can act on it, and the reloader gets
        // its turn once the step is over.
        window->pump(game->engine(), 0);
        game->engine().step(1.0 / 60);
        live->afterFrame();
    }
    // Frames until `done` holds or `limit` passes; the time it took.
    template<class Done>
    double framesUntil(Done done, double limit = 5)
    {
        // The limit is measured on the real clock, while each frame steps the game by a sixtieth
        // of a second however long it took. Running out of time is not reported as a failure, so
        // callers test their condition again afterwards.
        auto begun = Clock::now();
        while (!done() && std::chrono::duration<double>(Clock::now() - begun).count() < limit)
            frame();
        return std::chrono::duration<double>(Clock::now() - begun).count();
    }
    bool shown(const std::string& prefix) const { return !lines.empty() && lines.back().starts_with(prefix); }
    engine::Object* overlay() { return game->engine().findObject(novel::LiveReload::kOverlayName); }
    void key(SDL_Keycode code, bool down)
    {
        // The key goes through SDL's own queue, so it reaches the game by way of the next frame's
        // window pump, as a real key would.
        SDL_Event e {};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.sym = code;
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
};

TEST_F(LiveReloadWindow, OpensAtAChapterAndShowsEditsLive)
{
    auto start = novel::applyPlayStart({"", 43, 0, 0}, game->firstScene());
    ASSERT_EQ(start.error, "");
    ASSERT_TRUE(game->start(start.scene));
    live = std::make_unique<novel::LiveReload>(game->engine(), content);
    ASSERT_TRUE(live->watching());
    EXPECT_EQ(engine::Prefs::getInt("SavedChapterId", 0), 43);

    const fs::path chapter = content / "Resources" / "XML" / "chapter_43.xml";
    // The opening words are read from the chapter itself, and serve both to recognise the line on
    // screen and as the text that the first edit replaces.
    const std::string firstLine = novel::testing::openingWordsOfChapter(chapter);
    ASSERT_FALSE(firstLine.empty()) << chapter;

    // Past the chapter's opening picture to its first line.
    framesUntil([] { return false; }, 0.3);
    // The press and release are reported together, at the centre of the 640 by 360 view, before
    // the next frame runs.
    auto& input = game->engine().input();
    input.reportPointer({engine::PointerEvent::Type::Down, {320, 180}, 0});
    input.reportPointer({engine::PointerEvent::Type::Up, {320, 180}, 0});
    framesUntil([&] { return shown(firstLine); });
    ASSERT_TRUE(shown(firstLine)) << (lines.empty() ? "no line" : lines.back());
    // Taken once the first line is showing, to compare after the reload: an unchanged number shows
    // that the story did not move to another scene.
    const int savedScene = engine::Prefs::getInt("SavedSceneId", 0);

    editFile(chapter, firstLine, "Rewritten while it plays");
    // The wait may last 5 seconds but the bound below is 3, so a reload that takes 4 fails on its
    // time even though its text is right.
    double took = framesUntil([&] { return shown("Rewritten while it plays"); });
    EXPECT_TRUE(shown("Rewritten while it plays")) << (lines.empty() ? "no line" : lines.back());
    EXPECT_LT(took, 3.0) << "an edit shows within about a second";
    EXPECT_EQ(engine::Prefs::getInt("SavedSceneId", 0), savedScene) << "the same scene, shown again";

    // A broken save keeps the story in play and names the place in a corner of the screen.
    editFile(chapter, "</sceneSeries>", "</sceneSerie>");
    framesUntil([&] { return overlay() != nullptr; });
    // Stops here when no overlay came, because the next line uses the error label without a null
    // check.
    ASSERT_NE(overlay(), nullptr);
    auto* text = game->engine().findObject("ReloadErrorText")->getComponent<engine::Label>();
    EXPECT_NE(text->text.find("XML/chapter_43:"), std::string::npos) << text->text;
    EXPECT_EQ(game->engine().sceneName(), "Game_Play");

    // Mended on disk, then reloaded by hand with F5.
    editFile(chapter, "</sceneSerie>", "</sceneSeries>");
    framesUntil([&] { return overlay() == nullptr; });
    EXPECT_EQ(overlay(), nullptr) << "the overlay goes once the story reads again";
    editFile(chapter, "Rewritten while it plays", "Rewritten again, reloaded by hand");
    // Counting the lines first makes the wait below ask for a line reported after the key press.
    std::size_t before = lines.size();
    key(SDLK_F5, true);
    frame();
    // The release is queued after the frame that took the press, so the two reach the game in
    // different frames.
    key(SDLK_F5, false);
    framesUntil([&] { return lines.size() > before && shown("Rewritten again, reloaded by hand"); },
                0.1); // F5 alone, no wait for the watcher
    EXPECT_TRUE(shown("Rewritten again, reloaded by hand")) << (lines.empty() ? "no line" : lines.back());
}

} // namespace
