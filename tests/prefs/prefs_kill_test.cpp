// A game killed at any moment keeps every write whose call had returned: a child
// writes in a loop and reports each returned write through a pipe; it is killed with
// SIGKILL at a random moment, many times over the same store.
#include "engine/prefs/prefs.h"
#include "prefs/temp_folder.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <csignal>
#include <map>
#include <random>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using engine::Prefs;

constexpr int kSlots = 40;

// Write number i: its key, and the value it stores (ints and texts of varied sizes,
// some large enough to spill over several pages).
std::string keyOf(int i) { return (i % 2 ? "text" : "int") + std::to_string(i % kSlots); }
std::string textOf(int i)
{
    return std::string(static_cast<std::size_t>(i % 9) * 900, 'x') + std::to_string(i) + '\0' + "end";
}

bool write(int i) { return i % 2 ? Prefs::setString(keyOf(i), textOf(i)) : Prefs::setInt(keyOf(i), i); }

bool holds(int i) { return i % 2 ? Prefs::getString(keyOf(i)) == textOf(i) : Prefs::getInt(keyOf(i), -1) == i; }

[[noreturn]] void writeUntilKilled(const std::filesystem::path& folder, int first, int reportFd)
{
    if (!Prefs::open(folder))
        ::_exit(3);
    for (int i = first;; ++i) {
        if (!write(i))
            ::_exit(4);
        if (::write(reportFd, &i, sizeof i) != sizeof i)
            ::_exit(5);
    }
}

std::string integrityCheck(const std::filesystem::path& file)
{
    sqlite3* db = nullptr;
    std::string result = "cannot open";
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW)
            result = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return result;
}

TEST(PrefsKillTest, EveryReturnedWriteSurvivesSigkill)
{
    testing_support::TempFolder folder;
    unsigned seed = std::random_device {}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> delayMicros(0, 12000);

    std::map<std::string, int> lastReturned; // key -> number of the last write of it that returned
    int next = 0;
    int rounds = 0;
    int killedMidWrite = 0;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(4);
    while (rounds < 40 && std::chrono::steady_clock::now() < deadline) {
        ++rounds;
        Prefs::close();
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(fds[0]);
            writeUntilKilled(folder.path(), next, fds[1]);
        }
        ::close(fds[1]);
        int last = next - 1;
        int reported = 0;
        auto take = [&] {
            if (::read(fds[0], &reported, sizeof reported) != sizeof reported)
                return false;
            EXPECT_EQ(reported, last + 1);
            last = reported;
            lastReturned[keyOf(reported)] = reported;
            return true;
        };
        // Half the rounds are killed only after the store is open and writing; the
        // others may also be killed while it opens.
        if (rounds % 2 == 0)
            take();
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicros(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself with status " << WEXITSTATUS(status);
        while (take()) {
        }
        ::close(fds[0]);

        // A child killed before it created the file leaves none: nothing to check yet.
        auto file = folder / "prefs.sqlite3";
        if (std::filesystem::exists(file))
            ASSERT_EQ(integrityCheck(file), "ok") << "round " << rounds;
        else
            ASSERT_TRUE(lastReturned.empty()) << "round " << rounds << ": writes returned but no store file exists";
        ASSERT_TRUE(Prefs::open(folder.path())) << "round " << rounds;
        // The write after the last reported one may or may not have landed.
        int inFlight = last + 1;
        if (holds(inFlight)) {
            lastReturned[keyOf(inFlight)] = inFlight;
            ++killedMidWrite;
        }
        for (const auto& [key, i] : lastReturned)
            ASSERT_TRUE(holds(i)) << "round " << rounds << ": lost write " << i << " of " << key;
        next = inFlight + 1;
    }
    Prefs::close();
    EXPECT_GE(rounds, 10);
    EXPECT_GE(next, rounds / 2) << "the children wrote too little to mean anything";
    RecordProperty("rounds", rounds);
    RecordProperty("writes", next);
    RecordProperty("killedMidWrite", killedMidWrite);
}

} // namespace

namespace {

// Values written together land together: a child writes three keys that always hold
// the same number, again and again, and is killed at random; the store then holds one
// number in all three.
[[noreturn]] void writeTogetherUntilKilled(const std::filesystem::path& folder, int first)
{
    if (!Prefs::open(folder))
        ::_exit(3);
    for (int i = first;; ++i) {
        if (!Prefs::setTogether({{"chapter", engine::PrefValue::ofInt(i)},
                                 {"series", engine::PrefValue::ofInt(i)},
                                 {"scene", engine::PrefValue::ofInt(i)}}))
            ::_exit(4);
    }
}

TEST(PrefsKillTest, ValuesWrittenTogetherLandTogether)
{
    testing_support::TempFolder folder;
    unsigned seed = std::random_device {}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> delayMicros(2000, 15000);
    int next = 1;
    for (int round = 1; round <= 25; ++round) {
        Prefs::close();
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0)
            writeTogetherUntilKilled(folder.path(), next);
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicros(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself with status " << WEXITSTATUS(status);
        ASSERT_TRUE(Prefs::open(folder.path()));
        int chapter = Prefs::getInt("chapter"), series = Prefs::getInt("series"), scene = Prefs::getInt("scene");
        ASSERT_TRUE(chapter == series && series == scene)
            << "round " << round << ": " << chapter << "/" << series << "/" << scene;
        next = chapter + 1;
    }
    Prefs::close();
    EXPECT_GT(next, 25) << "the children wrote too little to mean anything";
}

} // namespace
