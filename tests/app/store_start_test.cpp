// The game and its data folder: one game per folder, store messages that reach the
// headless output, and the notice a player sees while progress is not being saved.
#include "engine/core/object.h"
#include "engine/prefs/data_folder_lock.h"
#include "engine/ui/label.h"
#include "net/loopback_server.h"
#include "novel_process.h"
#include "prefs/temp_folder.h"
#include "support/test_world.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

using testing_support::TempFolder;

std::vector<std::string> runArgs(const std::filesystem::path& data)
{
    return {"run", "--headless", "--content", NOVEL_TEST_CONTENT_DIR, "--data", data.string(), "--script", "-"};
}

TEST(StoreStart, ASecondGameOnTheSameDataFolderSaysSoAndExits)
{
    TempFolder temp;
    auto acquired = engine::DataFolderLock::acquire(temp.path());
    ASSERT_TRUE(acquired) << acquired.error().describe();
    std::optional<engine::DataFolderLock> held = std::move(acquired).value();
    auto again = engine::DataFolderLock::acquire(temp.path());
    ASSERT_FALSE(again);
    const std::string error = again.error().describe();
    EXPECT_NE(error.find("another game is already running with the data folder " + temp.path().string()),
              std::string::npos)
        << error;

    // Headless, and as the player starts it: in a window where there is a display (a
    // measuring run, which shows no box that nobody would close), else in the terminal.
    const std::vector<std::vector<std::string>> ways = {
        runArgs(temp.path()),
        {"play", "--content", NOVEL_TEST_CONTENT_DIR, "--data", temp.path().string()},
    };
    ::setenv("NOVEL_WINDOW_MEASURE", "1", 1);
    const char* sanitizerOptions = std::getenv("ASAN_OPTIONS");
    const std::string asan = sanitizerOptions ? sanitizerOptions : "";
    for (const auto& args : ways) {
        SCOPED_TRACE(args[0]);
        // The window draws through the system's OpenGL driver, whose blocks a sanitizer
        // build cannot tell from the game's leaks (as in the window tests).
        if (args[0] == "play")
            ::setenv("ASAN_OPTIONS", (asan + ":detect_leaks=0").c_str(), 1);
        novel::testing::NovelProcess second(args, "quit\n");
        if (sanitizerOptions)
            ::setenv("ASAN_OPTIONS", asan.c_str(), 1);
        else
            ::unsetenv("ASAN_OPTIONS");
        auto run = second.finish();
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find("another game is already running"), std::string::npos) << run.err;
        EXPECT_EQ(run.out.find("\"scene\""), std::string::npos) << "the second game must not start";
    }
    ::unsetenv("NOVEL_WINDOW_MEASURE");

    // Once the first game is gone, the folder is free again.
    held.reset();
    novel::testing::NovelProcess next(runArgs(temp.path()), "quit\n");
    EXPECT_EQ(next.finish().status, 0);
}

TEST(StoreStart, StoreMessagesAtOpenReachTheHeadlessOutput)
{
    TempFolder temp;
    testing_support::writeFile(temp / "prefs.sqlite3", std::string(5000, 'z'));
    novel::testing::NovelProcess game(runArgs(temp.path()), "quit\n");
    auto run = game.finish();
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("{\"event\":\"log\",\"text\":\"Preference store " + (temp / "prefs.sqlite3").string() +
                           " is unreadable"),
              std::string::npos)
        << run.out.substr(0, 2000);
}

TEST(StoreStart, NoticeShowsWhileProgressIsNotBeingSavedAndGoesWhenItIs)
{
    for (const char* scene : {"Main_Menu", "Game_Play"}) {
        SCOPED_TRACE(scene);
        TempFolder temp;
        // A folder where the store file belongs: it cannot be opened until it is gone.
        std::filesystem::create_directories(temp / "prefs.sqlite3");
        novel::testing::TestWorld w({.data = temp.path()});
        w.script("set firstName text Kim");
        w.script("set lastName text Lee");
        ASSERT_TRUE(w.start(scene));
        w.frames(2);
        auto* panel = w.find("SavingNoticePanel", true);
        ASSERT_TRUE(panel);
        EXPECT_TRUE(panel->activeInHierarchy());
        auto* text = w.find("SavingNoticeText", true);
        ASSERT_TRUE(text && text->getComponent<engine::Label>());
        EXPECT_EQ(text->getComponent<engine::Label>()->text,
                  "Progress is not being saved: the preference store cannot be written");

        std::filesystem::remove(temp / "prefs.sqlite3");
        w.script("set movieHasPlayed int 1");
        w.frames(1);
        EXPECT_FALSE(panel->activeInHierarchy());
    }
}

// Quit while the service takes its time: the game waits its few seconds for the upload,
// then names in the log what it could not send.
TEST(StoreStart, QuitWhileTheServiceIsSlowNamesTheDroppedUploads)
{
    TempFolder temp;
    testnet::SilentServer silent;
    {
        std::ofstream token(temp.path() / "session_token");
        token << std::string(64, 'a');
    }
    std::filesystem::permissions(temp.path() / "session_token",
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    auto args = runArgs(temp.path());
    args.insert(args.end(), {"--service", silent.url()});
    novel::testing::NovelProcess run(args,
                                     "set id int 42\nset movieHasPlayed int 1\nset SoreiRow1Col1 int 1\n"
                                     "set firstName text A\nset lastName text B\nquit\n");
    auto done = run.finish();
    EXPECT_EQ(done.status, 0) << done.err;
    EXPECT_NE(done.out.find("[Vellix_L_SaveState]: Quit before the service answered; dropped 2 uploads: "
                            "movieHasPlayed, SoreiRow1Col1 (all are sent again at the next start)"),
              std::string::npos)
        << done.out;
}

} // namespace
