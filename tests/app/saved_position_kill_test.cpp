// A game killed at any moment of play leaves a saved position that play really
// reached, and every save slot as it was or as saved: the chapter, series and scene of one scene, never a mix of two. The game
// runs as a child process tapping through a story whose every scene is a series of its
// own, alternately in two chapters (so every save changes all three ids), and is killed
// at random points, many times over the same data folder; each round resumes where the
// last one was saved.
#include "core/game_data_loader.h"
#include "engine/assets/resources.h"
#include "engine/prefs/prefs.h"
#include "engine/render/picture.h"
#include "novel_process.h"
#include "play/play_fixture.h"
#include "prefs/temp_folder.h"
#include "saves/slot_store.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <random>
#include <set>
#include <sstream>
#include <tuple>

namespace {

using Position = std::tuple<int, int, int>; // chapter, series, scene

std::string describe(const Position& p)
{
    return std::to_string(std::get<0>(p)) + "/" + std::to_string(std::get<1>(p)) + "/" + std::to_string(std::get<2>(p));
}

// Every position the child saved, from its pref events: the three keys come together.
std::vector<Position> savedPositions(const std::string& out)
{
    std::vector<Position> saved;
    std::istringstream lines(out);
    std::string line;
    std::vector<std::pair<std::string, int>> run;
    while (std::getline(lines, line)) {
        auto event = nlohmann::json::parse(line, nullptr, false);
        if (event.is_discarded() || event.value("event", "") != "pref")
            continue;
        std::string key = event.value("key", "");
        if (key != "SavedChapterId" && key != "SavedSceneSeriesId" && key != "SavedSceneId")
            continue;
        run.emplace_back(key, event["value"].get<int>());
        if (run.size() == 3) {
            EXPECT_EQ(run[0].first, "SavedChapterId");
            EXPECT_EQ(run[2].first, "SavedSceneId");
            saved.emplace_back(run[0].second, run[1].second, run[2].second);
            run.clear();
        }
    }
    return saved;
}

// Series 5000 + i holds scene 70000 + i, in chapter 43 for an even i and 44 for an odd
// one; each continues with the next, and the last with the first, so play never ends.
std::vector<novel::testing::FChapter> alternatingChapters()
{
    constexpr int count = 40;
    std::vector<novel::testing::FChapter> chapters = {{43, {}}, {44, {}}};
    for (int i = 0; i < count; ++i) {
        int next = (i + 1) % count;
        chapters[i % 2].series.push_back(
            {5000 + i, {{70000 + i, "Line " + std::to_string(i) + "."}}, 5000 + next, next % 2 ? 44 : 43});
    }
    return chapters;
}

TEST(SavedPositionKill, EveryStoredPositionIsOneScenePlayReached)
{
    testing_support::TempFolder data;
    novel::testing::TempFolder contentFolder;
    auto chapters = alternatingChapters();
    contentFolder.write("Resources/XML/main.xml", novel::testing::indexFile(chapters));
    for (const auto& c : chapters)
        contentFolder.write("Resources/XML/chapter_" + std::to_string(c.id) + ".xml", novel::testing::chapterFile(c));
    std::filesystem::path content = contentFolder.path();
    auto loader = novel::GameDataLoader::create([&](std::string_view path) {
        return engine::readWholeFile(content / "Resources" / (std::string(path) + ".xml"));
    });
    ASSERT_TRUE(loader.ok());

    std::string taps;
    for (int i = 0; i < 20000; ++i)
        taps += "click ScreenTapTrigger\n";
    const std::string names = "set firstName text Kim\nset lastName text Lee\n";
    // Until a round has saved a position, each one starts at the first scene.
    const std::string unsaved =
        names + "set SavedChapterId int 43\nset SavedSceneSeriesId int 5000\n" + "set SavedSceneId int 70000\n" + taps;
    const std::string resumed = names + taps;
    bool saved = false;

    unsigned seed = std::random_device {}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    // A sanitizer build starts and plays several times slower: the kills come later.
#if defined(__SANITIZE_ADDRESS__)
    constexpr int kSlower = 10;
#else
    constexpr int kSlower = 1;
#endif
    std::uniform_int_distribution<int> killAfterMicros(5000 * kSlower, 100000 * kSlower);

    std::set<Position> heard;
    int rounds = 0, kills = 0, killedBetweenReports = 0;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kSlower > 1 ? 40 : 8);
    while (rounds < 30 && std::chrono::steady_clock::now() < deadline) {
        ++rounds;
        novel::testing::NovelProcess game({"run", "--headless", "--content", content.string(), "--data",
                                           data.path().string(), "--start", "Game_Play", "--script", "-"},
                                          saved ? resumed : unsaved);
        auto run = game.finish(std::chrono::microseconds(killAfterMicros(random)));
        // A round that played to the end of its script before the kill still saved.
        if (run.killed)
            ++kills;
        else
            ASSERT_EQ(run.status, 0) << "round " << rounds << ": " << run.err;
        for (const auto& p : savedPositions(run.out))
            heard.insert(p);

        engine::Prefs::open(data.path());
        Position stored {engine::Prefs::getInt("SavedChapterId"), engine::Prefs::getInt("SavedSceneSeriesId"),
                         engine::Prefs::getInt("SavedSceneId")};
        engine::Prefs::close();
        if (stored == Position {0, 0, 0}) {
            ASSERT_TRUE(heard.empty()) << "round " << rounds << ": positions were saved but none is stored";
            continue;
        }
        saved = true;
        // The last position may have landed after its events were written out.
        if (!heard.count(stored))
            ++killedBetweenReports;
        auto chapter = loader.value()->GetChapter(std::get<0>(stored));
        ASSERT_TRUE(chapter.ok()) << "round " << rounds << ": stored chapter of " << describe(stored);
        auto scene = loader.value()->GetScene(std::get<2>(stored));
        ASSERT_TRUE(scene) << "round " << rounds << ": " << describe(stored) << " names a scene its chapter lacks";
        EXPECT_EQ(scene->sceneSeriesID, std::get<1>(stored))
            << "round " << rounds << ": " << describe(stored) << " mixes two positions";
    }
    EXPECT_GE(kills, 5);
    EXPECT_GE(heard.size(), 10u) << "play advanced too little to mean anything";
    RecordProperty("rounds", rounds);
    RecordProperty("kills", kills);
    RecordProperty("positions", int(heard.size()));
    RecordProperty("killedBetweenReports", killedBetweenReports);
}

// Saving into four slots in turn (each save with its thumbnail, painted offscreen) while
// the game is killed at random: every slot reads afterwards, empty or whole, its record
// one position of one scene and its thumbnail a whole picture.
TEST(SaveSlotKill, EverySlotIsAsItWasOrAsSaved)
{
    testing_support::TempFolder data;
    novel::testing::TempFolder contentFolder;
    auto chapters = alternatingChapters();
    contentFolder.write("Resources/XML/main.xml", novel::testing::indexFile(chapters));
    for (const auto& c : chapters)
        contentFolder.write("Resources/XML/chapter_" + std::to_string(c.id) + ".xml", novel::testing::chapterFile(c));
    std::filesystem::path content = contentFolder.path();
    auto loader = novel::GameDataLoader::create([&](std::string_view path) {
        return engine::readWholeFile(content / "Resources" / (std::string(path) + ".xml"));
    });
    ASSERT_TRUE(loader.ok());

    std::string script = "set firstName text Kim\nset lastName text Lee\n"
                         "set SavedChapterId int 43\nset SavedSceneSeriesId int 5000\nset SavedSceneId int 70000\n";
    for (int i = 0; i < 4000; ++i)
        script += "click ScreenTapTrigger\nsave " + std::to_string(1 + i % 4) + "\n";

    unsigned seed = std::random_device {}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
#if defined(__SANITIZE_ADDRESS__)
    constexpr int kSlower = 10;
#else
    constexpr int kSlower = 1;
#endif
    std::uniform_int_distribution<int> killAfterMicros(20000 * kSlower, 250000 * kSlower);
    int rounds = 0, kills = 0, savesHeard = 0;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kSlower > 1 ? 40 : 8);
    while (rounds < 25 && std::chrono::steady_clock::now() < deadline) {
        ++rounds;
        novel::testing::NovelProcess game({"run", "--headless", "--render", "--content", content.string(), "--data",
                                           data.path().string(), "--start", "Game_Play", "--script", "-"},
                                          script);
        auto run = game.finish(std::chrono::microseconds(killAfterMicros(random)));
        if (run.killed)
            ++kills;
        else
            ASSERT_EQ(run.status, 0) << "round " << rounds << ": " << run.err;
        for (std::size_t at = run.out.find("\"event\":\"saved\""); at != std::string::npos;
             at = run.out.find("\"event\":\"saved\"", at + 1))
            ++savesHeard;

        novel::SlotStore::open(data.path(), content);
        for (int slot = 1; slot <= 4; ++slot) {
            SCOPED_TRACE("round " + std::to_string(rounds) + ", slot " + std::to_string(slot));
            novel::SlotState state = novel::SlotStore::read(slot);
            ASSERT_NE(state.status, novel::SlotStatus::Damaged) << state.problem;
            if (state.status == novel::SlotStatus::Empty)
                continue;
            const novel::SaveRecord& r = state.record;
            ASSERT_TRUE(loader.value()->GetChapter(r.chapterId).ok()) << "chapter " << r.chapterId;
            auto scene = loader.value()->GetScene(r.sceneId);
            ASSERT_TRUE(scene) << "scene " << r.sceneId;
            EXPECT_EQ(scene->sceneSeriesID, r.seriesId);
            EXPECT_EQ(r.chapterId, (r.seriesId - 5000) % 2 ? 44 : 43);
            auto png = novel::SlotStore::thumbnail(slot);
            ASSERT_FALSE(png.empty());
            EXPECT_TRUE(engine::decodePng("thumbnail", png)) << "a thumbnail cut short";
        }
        novel::SlotStore::close();
    }
    EXPECT_GE(kills, 5);
    EXPECT_GE(savesHeard, 20) << "too few saves to mean anything";
    RecordProperty("rounds", rounds);
    RecordProperty("kills", kills);
    RecordProperty("saves", savesHeard);
}

} // namespace
