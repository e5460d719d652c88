// The store file on disk: privacy, recovery from a bad file, play from memory when the
// file cannot be used, full sync, and where the data folder is by default.
#include "engine/core/debug_log.h"
#include "engine/prefs/data_folder.h"
#include "engine/prefs/prefs.h"
#include "prefs/temp_folder.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <ctime>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using engine::Prefs;
using testing_support::readFile;
using testing_support::TempFolder;
using testing_support::writeFile;

// Puts the store through real files in temporary folders: the tests damage, block, restrict or
// copy the file, open it through Prefs, and then compare the returned values, the captured log
// lines and what is on disk. Prefs is a single static store for the whole process, so a test
// closes it before opening another folder, and reopens it to tell what reached the disk from what
// was only in memory. Log capture starts just before the open or write being judged, so that setup
// lines are not counted. A mode of -1 means the file could not be examined.
int modeOf(const std::filesystem::path& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? static_cast<int>(info.st_mode & 0777) : -1;
}

// The date is taken in UTC because the name of a moved-aside file carries the UTC day; local time
// would disagree with it for part of the day in most zones.
std::string todayUtc()
{
    std::time_t now = std::time(nullptr);
    std::tm utc {};
    gmtime_r(&now, &utc);
    char stamp[16];
    std::strftime(stamp, sizeof stamp, "%Y%m%d", &utc);
    return stamp;
}

// Looks at one folder level and returns names in no fixed order, so callers check the count before
// they index. A missing folder throws.
std::vector<std::filesystem::path> filesStartingWith(const std::filesystem::path& folder, const std::string& prefix)
{
    std::vector<std::filesystem::path> found;
    for (auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().filename().string().starts_with(prefix))
            found.push_back(entry.path());
    }
    return found;
}

struct PrefsFileTest : ::testing::Test {
    // Runs before temp is destroyed, so the store has let go of its files by then, even when an
    // ASSERT left the test early.
    void TearDown() override { Prefs::close(); }
    TempFolder temp;
};

TEST_F(PrefsFileTest, FolderAndFileArePrivateToTheUser)
{
    auto folder = temp / "nested/game";
    ASSERT_TRUE(Prefs::open(folder));
    // The write puts content in the log file, whose mode is checked while the store is open
    // because SQLite normally deletes the -wal file when the last connection closes.
    Prefs::setInt("k", 1);
    EXPECT_EQ(modeOf(folder), 0700);
    EXPECT_EQ(modeOf(folder / "prefs.sqlite3"), 0600);
    EXPECT_EQ(modeOf(folder / "prefs.sqlite3-wal"), 0600);
    Prefs::close();

    // A store left readable by others is made private again.
    ::chmod((folder / "prefs.sqlite3").c_str(), 0644);
    ASSERT_TRUE(Prefs::open(folder));
    EXPECT_EQ(modeOf(folder / "prefs.sqlite3"), 0600);
    EXPECT_EQ(Prefs::getInt("k"), 1);
}

// Makes a valid SQLite file with a foreign table, so the store has to reject it by its contents
// and not by a read error. The bytes are read after the close, when the file is complete.
std::string anotherProgramsDatabase(const std::filesystem::path& file)
{
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    sqlite3_exec(db, "CREATE TABLE scores (name TEXT, points INTEGER); INSERT INTO scores VALUES ('a', 1);", nullptr,
                 nullptr, nullptr);
    sqlite3_close(db);
    return readFile(file);
}

TEST_F(PrefsFileTest, BadFileIsMovedAsideWithTheDateAndAFreshStoreStarts)
{
    struct Case {
        const char* name;
        // Writes the bad file at the given path and returns its exact bytes, which must turn up
        // unchanged in the moved-aside copy.
        std::function<std::string(const std::filesystem::path&)> make;
    };
    const std::vector<Case> cases = {
        {"garbage",
         [](const auto& f) {
             writeFile(f, std::string(5000, '\x5a'));
             return readFile(f);
         }},
        {"truncated header",
         [](const auto& f) {
             // These 15 characters lack the zero byte that ends SQLite's 16-byte signature, and
             // the rest of the 100-byte header.
             writeFile(f, "SQLite format 3");
             return readFile(f);
         }},
        {"another program's database", anotherProgramsDatabase},
        {"damaged pages",
         [](const auto& f) {
             {
                 // EXPECT and not ASSERT, because ASSERT returns without a value and would not
                 // compile in a lambda that returns a string.
                 EXPECT_TRUE(Prefs::open(f.parent_path()));
                 for (int i = 0; i < 200; ++i)
                     Prefs::setString("key" + std::to_string(i), std::string(300, 'v'));
                 Prefs::save();
                 Prefs::close();
             }
             std::string bytes = readFile(f);
             // Starting at 4096 keeps the file header intact, so the file still looks like SQLite
             // while bytes 4096, 4103, 4110 and so on are overwritten. The 200 values of 300
             // characters make the file far longer than that.
             for (std::size_t i = 4096; i < bytes.size(); i += 7)
                 bytes[i] = '\x13';
             writeFile(f, bytes);
             // A leftover log could supply good copies of the damaged pages.
             std::filesystem::remove(f.string() + "-wal");
             return bytes;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        auto file = folder / "prefs.sqlite3";
        std::string original = c.make(file);

        engine::LogCapture log;
        EXPECT_TRUE(Prefs::open(folder.path()));
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_TRUE(log.lines()[0].starts_with("Preference store " + file.string() + " is unreadable ("))
            << log.lines()[0];
        EXPECT_NE(log.lines()[0].find("and started a fresh store"), std::string::npos);

        auto aside = filesStartingWith(folder.path(), "prefs.sqlite3.corrupt-" + todayUtc() + "-");
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(readFile(aside[0]), original) << "the bad file must be kept as it was";
        EXPECT_NE(log.lines()[0].find(aside[0].string()), std::string::npos);

        EXPECT_TRUE(Prefs::all().empty());
        EXPECT_TRUE(Prefs::setInt("fresh", 1));
        Prefs::close();
        // Opening again shows that the fresh store is really on disk and is not itself taken for a
        // bad file.
        ASSERT_TRUE(Prefs::open(folder.path()));
        EXPECT_EQ(Prefs::getInt("fresh"), 1);
        Prefs::close();
    }
}

TEST_F(PrefsFileTest, SecondBadFileOnTheSameDayGetsItsOwnName)
{
    for (int i = 0; i < 2; ++i) {
        writeFile(temp / "prefs.sqlite3", "not a store " + std::to_string(i));
        EXPECT_TRUE(Prefs::open(temp.path()));
        Prefs::close();
    }
    auto aside = filesStartingWith(temp.path(), "prefs.sqlite3.corrupt-");
    ASSERT_EQ(aside.size(), 2u);
    // The contents end in 0 and 1, so two equal files would mean one bad file had been lost. Only
    // inequality is checked, since the listing order is not fixed.
    EXPECT_NE(readFile(aside[0]), readFile(aside[1]));
}

TEST_F(PrefsFileTest, UnusableStoreLetsPlayGoOnFromMemory)
{
    struct Case {
        const char* name;
        std::function<std::filesystem::path(const TempFolder&)> folder;
    };
    const std::vector<Case> cases = {
        {"a file where the folder should be",
         [](const TempFolder& t) {
             // A regular file cannot have children, so the folder blocked/game can never be
             // created.
             writeFile(t / "blocked", "x");
             return t / "blocked" / "game";
         }},
        {"a folder where the store file should be",
         [](const TempFolder& t) {
             std::filesystem::create_directories(t / "game/prefs.sqlite3");
             return t / "game";
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        auto dataFolder = c.folder(folder);
        engine::LogCapture log;
        EXPECT_FALSE(Prefs::open(dataFolder));
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_NE(log.lines()[0].find("progress is not being saved, play goes on from memory"), std::string::npos)
            << log.lines()[0];
        EXPECT_FALSE(Prefs::isPersistent());

        // The result tells whether the value was saved, not whether it was accepted: the call
        // returns false, yet the next read gives 12.
        EXPECT_FALSE(Prefs::setInt("SavedSceneId", 12));
        EXPECT_EQ(Prefs::getInt("SavedSceneId"), 12);
        EXPECT_FALSE(Prefs::save());
        // The failed write and save add no lines; the reason is logged once.
        EXPECT_EQ(log.lines().size(), 1u);
        Prefs::close();
    }
}

// A full disk, made real for one child process with a file size limit.
TEST_F(PrefsFileTest, WriteFailureInPlayKeepsEarlierProgressAndGoesOnFromMemory)
{
    ASSERT_TRUE(Prefs::open(temp.path()));
    Prefs::setString("name", "Aki");
    ASSERT_TRUE(Prefs::save());
    // Closed before the fork, because a SQLite connection must not be carried into a child
    // process.
    Prefs::close();

    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        int failures = 0;
        // A failed EXPECT in the child would not reach the parent's test result, so failures are
        // counted and handed over as the exit status.
        auto check = [&](bool ok) { failures += ok ? 0 : 1; };
        engine::LogCapture log;
        check(Prefs::open(temp.path()));
        ::signal(SIGXFSZ, SIG_IGN);
        // With SIGXFSZ ignored, a write past the limit fails with an error instead of killing the
        // child. The limit is 65,536 bytes, and the 1,048,576-byte value below cannot fit.
        rlimit limit {};
        limit.rlim_cur = limit.rlim_max = 64 * 1024;
        ::setrlimit(RLIMIT_FSIZE, &limit);
        check(!Prefs::setString("big", std::string(1 << 20, 'b')));
        check(log.lines().size() == 1 && log.lines()[0].find("cannot be written") != std::string::npos &&
              log.lines()[0].find("progress is not being saved") != std::string::npos);
        check(Prefs::getString("big").size() == 1u << 20);
        check(Prefs::getString("name") == "Aki");
        check(!Prefs::setInt("next", 1) && Prefs::getInt("next") == 1);
        check(log.lines().size() == 1);
        ::_exit(failures);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "checks that failed in the child";

    engine::LogCapture log;
    ASSERT_TRUE(Prefs::open(temp.path()));
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(Prefs::getString("name"), "Aki");
    EXPECT_FALSE(Prefs::hasKey("big"));
}

TEST_F(PrefsFileTest, SaveCopiesEveryWriteIntoTheMainFile)
{
    ASSERT_TRUE(Prefs::open(temp.path()));
    Prefs::setInt("movieHasPlayed", 1);
    Prefs::setString("firstName", "Aki");
    ASSERT_TRUE(Prefs::save());

    // The main file alone, without its log, already holds everything.
    TempFolder copy;
    // Copied while the store is still open: closing can move the log into the main file by itself,
    // which would hide a save that had not done so.
    std::filesystem::copy_file(temp / "prefs.sqlite3", copy / "prefs.sqlite3");
    Prefs::close();
    ASSERT_TRUE(Prefs::open(copy.path()));
    EXPECT_EQ(Prefs::getInt("movieHasPlayed"), 1);
    EXPECT_EQ(Prefs::getString("firstName"), "Aki");
}

TEST_F(PrefsFileTest, RewritingTheSameValueIsHeardAndOnlyAChangedValueReplacesIt)
{
    ASSERT_TRUE(Prefs::open(temp.path()));
    std::vector<std::string> heard;
    int handle =
        Prefs::addWriteListener([&](std::string_view key, const engine::PrefValue&) { heard.emplace_back(key); });
    Prefs::setInt("SavedSceneId", 7);
    Prefs::setInt("SavedSceneId", 7);
    Prefs::setFloat("DialogAlpha", 0.0f);
    Prefs::setFloat("DialogAlpha", -0.0f); // equal as numbers, but a different value to keep
    Prefs::setString("SavedSceneId", "7"); // same digits, another kind
    Prefs::removeWriteListener(handle);
    // Two writes of 7, two of DialogAlpha and one of the text make five, so an unchanged value is
    // still announced.
    EXPECT_EQ(heard.size(), 5u);
    Prefs::close();
    ASSERT_TRUE(Prefs::open(temp.path()));
    EXPECT_EQ(Prefs::getString("SavedSceneId"), "7");
    EXPECT_EQ(Prefs::getInt("SavedSceneId", -1), -1);
    // Comparing with 0 would accept either zero, so the sign bit is read; the default of 1.0 makes
    // a missing key fail too.
    EXPECT_TRUE(std::signbit(Prefs::getFloat("DialogAlpha", 1.0f)));
}

TEST(DefaultDataFolder, FollowsXdgDataHomeThenHome)
{
    struct Case {
        const char* xdg;
        const char* home;
        const char* expected;
    };
    const Case cases[] = {
        {"/xdg/data", "/home/p", "/xdg/data/Game"},
        {"relative/ignored", "/home/p", "/home/p/.local/share/Game"},
        {"", "/home/p", "/home/p/.local/share/Game"},
        {nullptr, "/home/p", "/home/p/.local/share/Game"},
    };
    // The values are copied because setenv may invalidate what getenv returned, and a separate
    // flag keeps an unset variable apart from an empty one when it is put back.
    std::string savedXdg = std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "";
    bool hadXdg = std::getenv("XDG_DATA_HOME") != nullptr;
    std::string savedHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    for (const auto& c : cases) {
        if (c.xdg)
            ::setenv("XDG_DATA_HOME", c.xdg, 1);
        else
            ::unsetenv("XDG_DATA_HOME");
        ::setenv("HOME", c.home, 1);
        EXPECT_EQ(engine::defaultDataFolder("Game"), std::filesystem::path(c.expected)) << (c.xdg ? c.xdg : "(unset)");
    }
    if (hadXdg)
        ::setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
    else
        ::unsetenv("XDG_DATA_HOME");
    ::setenv("HOME", savedHome.c_str(), 1);
}

} // namespace
