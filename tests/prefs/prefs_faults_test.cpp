// The store on a folder that cannot be written and on a disk that fills up: the
// player's progress stays readable, the reason is there for the notice, and writes held
// in memory reach the file once it can be written again (on the next write, or when
// the store closes at quit).
//
// Each case runs in a child process with a mount namespace of its own, so that a
// read-only bind or a small tmpfs is seen by nothing else; where the test may not make
// one (not root) it is skipped.
#include "engine/core/debug_log.h"
#include "engine/prefs/prefs.h"
#include "prefs/temp_folder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iostream>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using engine::Prefs;
using testing_support::TempFolder;

constexpr int kCannotMount = 77;

// Runs `body` in a child with a private mount namespace; `body` returns how many of
// its checks failed and prints each.
void inPrivateMounts(const std::function<int()>& body)
{
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            ::_exit(kCannotMount);
        int failures = body();
        std::cerr.flush();
        ::_exit(failures > 60 ? 60 : failures);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == kCannotMount)
        GTEST_SKIP() << "needs a mount namespace of its own (root): cannot make a read-only folder or a small disk";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "checks that failed in the child (see its output above)";
}

#define CHILD_CHECK(condition)                                                                                         \
    do {                                                                                                               \
        if (!(condition)) {                                                                                            \
            std::cerr << __FILE__ << ":" << __LINE__ << ": failed: " #condition "\n";                                  \
            ++failures;                                                                                                \
        }                                                                                                              \
    } while (0)

void storeProgress(const std::filesystem::path& folder, int keys)
{
    ASSERT_TRUE(Prefs::open(folder));
    for (int i = 0; i < keys; ++i)
        Prefs::setInt("SoreiRow1Col" + std::to_string(i), 1);
    Prefs::setString("firstName", "Kim");
    Prefs::setInt("SavedSceneId", 410007);
    Prefs::close();
}

TEST(PrefsFaults, ReadOnlyFolderShowsTheProgressAndPlaysFromMemory)
{
    TempFolder temp;
    auto folder = temp / "data";
    storeProgress(folder, 80);
    // A game that crashed leaves its log and index beside the store; one that quit
    // left the main file alone. Both must read.
    for (bool leftLog : {false, true}) {
        SCOPED_TRACE(leftLog ? "log files left beside the store" : "main file only");
        if (leftLog) {
            // Keep a connection open while copying, so the log files exist with content.
            ASSERT_TRUE(Prefs::open(folder));
            Prefs::setInt("SavedSceneId", 410008);
            std::filesystem::copy(folder, temp / "crashed", std::filesystem::copy_options::recursive);
            Prefs::close();
            folder = temp / "crashed";
        }
        inPrivateMounts([&] {
            int failures = 0;
            if (::mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
                ::mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
                ::_exit(kCannotMount);
            engine::LogCapture log;
            CHILD_CHECK(!Prefs::open(folder));
            CHILD_CHECK(Prefs::all().size() == 82);
            CHILD_CHECK(Prefs::getString("firstName") == "Kim");
            CHILD_CHECK(Prefs::getInt("SavedSceneId") == (leftLog ? 410008 : 410007));
            CHILD_CHECK(Prefs::notSavingReason() == "the data folder is read-only");
            CHILD_CHECK(!Prefs::setInt("SavedSceneId", 410009));
            CHILD_CHECK(Prefs::getInt("SavedSceneId") == 410009);
            CHILD_CHECK(log.lines().size() == 1);
            return failures;
        });
    }
}

// A tmpfs of 1 MiB over the data folder, filled up and emptied by a file beside the store.
struct SmallDisk {
    std::filesystem::path folder, filler;
    bool mount() { return ::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=1m") == 0; }
    void fill()
    {
        std::FILE* f = std::fopen(filler.c_str(), "wb");
        std::string block(4096, 'f');
        while (f && std::fwrite(block.data(), 1, block.size(), f) == block.size() && std::fflush(f) == 0) {
        }
        if (f)
            std::fclose(f);
    }
    void empty() { std::filesystem::remove(filler); }
};

TEST(PrefsFaults, FullDiskHoldsWritesAndHandsThemOverWhenThereIsRoomAgain)
{
    TempFolder temp;
    SmallDisk disk {temp / "data", temp / "data" / "filler"};
    std::filesystem::create_directories(disk.folder);
    inPrivateMounts([&] {
        int failures = 0;
        if (!disk.mount())
            ::_exit(kCannotMount);
        CHILD_CHECK(Prefs::open(disk.folder));
        CHILD_CHECK(Prefs::setString("firstName", "Kim"));
        disk.fill();
        engine::LogCapture log;
        // Large enough that it cannot fit in what the filler left.
        CHILD_CHECK(!Prefs::setString("GamePoints", std::string(64 * 1024, 'p')));
        CHILD_CHECK(Prefs::notSavingReason() == "the disk is full");
        CHILD_CHECK(!Prefs::setInt("SavedSceneId", 410003));
        CHILD_CHECK(Prefs::getInt("SavedSceneId") == 410003);

        disk.empty();
        CHILD_CHECK(Prefs::setInt("SavedSceneId", 410004));
        CHILD_CHECK(Prefs::notSavingReason().empty());
        CHILD_CHECK(log.lines().size() == 2);
        CHILD_CHECK(log.lines().size() == 2 && log.lines()[1].find("can be written again") != std::string::npos);
        Prefs::close();

        // What was held while the disk was full is in the file now.
        CHILD_CHECK(Prefs::open(disk.folder));
        CHILD_CHECK(Prefs::getString("GamePoints").size() == 64 * 1024);
        CHILD_CHECK(Prefs::getInt("SavedSceneId") == 410004);
        CHILD_CHECK(Prefs::getString("firstName") == "Kim");
        Prefs::close();
        return failures;
    });
}

TEST(PrefsFaults, WritesHeldWhileTheDiskIsFullAreSavedAtQuit)
{
    TempFolder temp;
    SmallDisk disk {temp / "data", temp / "data" / "filler"};
    std::filesystem::create_directories(disk.folder);
    inPrivateMounts([&] {
        int failures = 0;
        if (!disk.mount())
            ::_exit(kCannotMount);
        CHILD_CHECK(Prefs::open(disk.folder));
        disk.fill();
        CHILD_CHECK(!Prefs::setString("GamePoints", std::string(64 * 1024, 'q')));
        CHILD_CHECK(!Prefs::notSavingReason().empty());
        disk.empty();
        Prefs::close();
        CHILD_CHECK(Prefs::open(disk.folder));
        CHILD_CHECK(Prefs::getString("GamePoints").size() == 64 * 1024);
        Prefs::close();
        return failures;
    });
}

TEST(PrefsFaults, DiskFullAtStartStillShowsTheProgress)
{
    TempFolder temp;
    SmallDisk disk {temp / "data", temp / "data" / "filler"};
    std::filesystem::create_directories(disk.folder);
    inPrivateMounts([&] {
        int failures = 0;
        if (!disk.mount())
            ::_exit(kCannotMount);
        storeProgress(disk.folder, 80);
        disk.fill();
        Prefs::open(disk.folder);
        CHILD_CHECK(Prefs::all().size() == 82);
        CHILD_CHECK(Prefs::getString("firstName") == "Kim");
        Prefs::setString("GamePoints", std::string(64 * 1024, 'r'));
        CHILD_CHECK(Prefs::notSavingReason() == "the disk is full");
        CHILD_CHECK(Prefs::getString("GamePoints").size() == 64 * 1024);
        Prefs::close();
        return failures;
    });
}

} // namespace

namespace {

// Runs `body` in a child that cannot write what its mode bits forbid: as root, it
// becomes nobody first (owning `folder`), since root writes read-only files all the same.
void withoutPrivileges(const std::filesystem::path& folder, const std::function<int()>& body)
{
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::geteuid() == 0 &&
            (::chown(folder.c_str(), 65534, 65534) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(kCannotMount);
        int failures = body();
        std::cerr.flush();
        ::_exit(failures > 60 ? 60 : failures);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == kCannotMount)
        GTEST_SKIP() << "cannot drop root's privileges here";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "checks that failed in the child (see its output above)";
}

bool writable(const std::filesystem::path& file)
{
    return !std::filesystem::exists(file) || ::access(file.c_str(), W_OK) == 0;
}

} // namespace

// A store file made read-only for a while: the game shows the progress from it, leaves
// nothing behind that a later writable open cannot use, and saves again once the file
// is writable; the reason it gives names the file, not the folder.
TEST(PrefsFaults, StoreThatWasReadOnlyOnceSavesAgainOnceWritable)
{
    TempFolder data;
    const auto file = data.path() / std::string(Prefs::kStoreFileName);
    withoutPrivileges(data.path(), [&] {
        int failures = 0;
        storeProgress(data.path(), 2);
        CHILD_CHECK(::chmod(file.c_str(), 0400) == 0);
        CHILD_CHECK(!Prefs::open(data.path()));
        CHILD_CHECK(Prefs::getInt("SavedSceneId") == 410007);
        CHILD_CHECK(Prefs::notSavingReason() == "the store file prefs.sqlite3 is read-only");
        Prefs::close();
        for (const char* side : {"-wal", "-shm"})
            CHILD_CHECK(writable(file.string() + side));

        CHILD_CHECK(::chmod(file.c_str(), 0600) == 0);
        CHILD_CHECK(Prefs::open(data.path()));
        CHILD_CHECK(Prefs::setInt("SavedSceneId", 410008));
        CHILD_CHECK(Prefs::notSavingReason().empty());
        Prefs::close();
        CHILD_CHECK(Prefs::open(data.path()));
        CHILD_CHECK(Prefs::getInt("SavedSceneId") == 410008);
        Prefs::close();

        // Side files an older build left read-only are made writable again.
        for (const char* side : {"-wal", "-shm"}) {
            std::ofstream(file.string() + side).flush();
            CHILD_CHECK(::chmod((file.string() + side).c_str(), 0400) == 0);
        }
        CHILD_CHECK(Prefs::open(data.path()));
        CHILD_CHECK(Prefs::setInt("SavedSceneId", 410009));
        CHILD_CHECK(Prefs::notSavingReason().empty());
        Prefs::close();
        CHILD_CHECK(Prefs::open(data.path()));
        CHILD_CHECK(Prefs::getInt("SavedSceneId") == 410009);
        Prefs::close();
        return failures;
    });
}
