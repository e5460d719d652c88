// Navigation on the series and chapter records: sorting in place, the cursor and the
// isLastScene flag.
#include "core/chapter_model.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using novel::ChapterModel;
using novel::OptionsModel;
using novel::SceneModel;
using novel::SceneSeriesModel;

// Each pair is {sceneID, display order}, and scenes are added in the order given, so a list such
// as {103, 3}, {101, 1} gives a series whose file order differs from its display order. A next of
// 0 stands for no following series.
std::shared_ptr<SceneSeriesModel> makeSeries(int id, std::vector<std::pair<int, int>> scenesIdOrder, int next = 0)
{
    auto series = std::make_shared<SceneSeriesModel>();
    series->sceneSeriesId = id;
    series->nextSeriesID = next;
    for (auto [sceneId, order] : scenesIdOrder) {
        auto scene = std::make_shared<SceneModel>();
        scene->sceneID = sceneId;
        scene->sceneSeriesID = id;
        scene->sceneDisplayOrder = order;
        series->AddScene(scene);
    }
    return series;
}

// Lists scene ids in the order the series holds them at this moment, which shows whether an
// earlier call has sorted the list. It dereferences _scenes unchecked, so the series must already
// hold a scene list.
std::vector<int> ids(const SceneSeriesModel& series)
{
    std::vector<int> out;
    for (auto& s : *series._scenes)
        out.push_back(s->sceneID);
    return out;
}

TEST(SceneSeries, FirstSceneSortsInPlaceAndWalksToTheLast)
{
    // File order: orders 3, 1, 2.
    auto series = makeSeries(5, {{103, 3}, {101, 1}, {102, 2}});
    // This call reorders the stored list itself, from 103, 101, 102 to 101, 102, 103. The
    // GetNextScene calls below depend on that, since they step through the list as it stands.
    auto first = series->GetFirstScene();
    EXPECT_EQ(first->sceneID, 101);
    EXPECT_FALSE(first->isLastScene);
    EXPECT_EQ(ids(*series), (std::vector<int> {101, 102, 103}));

    auto second = series->GetNextScene(101);
    EXPECT_EQ(second->sceneID, 102);
    EXPECT_FALSE(second->isLastScene);
    auto third = series->GetNextScene(102);
    EXPECT_EQ(third->sceneID, 103);
    EXPECT_TRUE(third->isLastScene);
    // The end of the series and an unknown id give the same answer: a scene object with sceneID 0,
    // not a null pointer, so it can be dereferenced.
    EXPECT_EQ(series->GetNextScene(103)->sceneID, 0);
    EXPECT_EQ(series->GetNextScene(999)->sceneID, 0);
}

TEST(SceneSeries, EnteredByIdWalksFileOrderUntilSorted)
{
    // No GetFirstScene call here, so the list stays 103, 101, 102. Scene 103 has the highest
    // display order yet is followed by 101, and 102 counts as last because it stands at the end.
    auto series = makeSeries(5, {{103, 3}, {101, 1}, {102, 2}});
    auto entered = series->GetScene(103);
    ASSERT_TRUE(entered);
    EXPECT_FALSE(entered->isLastScene);
    EXPECT_EQ(series->GetNextScene(103)->sceneID, 101);
    EXPECT_TRUE(series->GetScene(102)->isLastScene);
    // Unlike GetNextScene, a failed GetScene gives null, so callers have to test the result.
    EXPECT_FALSE(series->GetScene(4711));
}

TEST(SceneSeries, EmptySeriesAnswersWithEmptyScene)
{
    SceneSeriesModel series;
    EXPECT_EQ(series.GetFirstScene()->sceneID, 0);
    EXPECT_EQ(series.GetNextScene(1)->sceneID, 0);
    EXPECT_FALSE(series.GetScene(1));
    // Id 0 is what the empty scene carries, and even that is not taken for a last scene when the
    // series has none.
    EXPECT_FALSE(series.IsLastScene(0));
    EXPECT_EQ(series.GetOptions(), nullptr);

    auto single = makeSeries(6, {{7, 0}});
    EXPECT_TRUE(single->GetFirstScene()->isLastScene);
}

TEST(SceneSeries, OptionsSortByStackOrderInPlace)
{
    SceneSeriesModel series;
    // Option 20 goes in first and option 10 second, so finding 10 at index 0 proves that
    // GetOptions sorted by stackOrder.
    for (int order : {2, 1}) {
        auto option = std::make_shared<OptionsModel>();
        option->optionID = order * 10;
        option->stackOrder = order;
        series.AddOption(option);
    }
    auto* options = series.GetOptions();
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(options, &*series._options); // the series' own list, not a copy
    EXPECT_EQ((*options)[0]->optionID, 10);
    EXPECT_EQ((*options)[1]->optionID, 20);
}

struct ChapterFixture : ::testing::Test {
    ChapterModel chapter;
    void SetUp() override
    {
        chapter.AddSceneSeries(makeSeries(1, {{11, 1}, {12, 2}}, /*next*/ 2));
        // Scene 22 is added before 21 although it is displayed after it, which lets the tests tell
        // file order from display order when a series is entered.
        chapter.AddSceneSeries(makeSeries(2, {{22, 2}, {21, 1}}, /*next*/ 99)); // 99 is not in the chapter
        chapter.AddSceneSeries(makeSeries(3, {{31, 1}}, /*next*/ 0));
    }
};

TEST_F(ChapterFixture, NextSceneFollowsTheSeriesThenItsNextSeries)
{
    auto next = chapter.getNextScene(11, 1);
    EXPECT_EQ(next->sceneID, 12);
    EXPECT_TRUE(next->isLastScene);
    EXPECT_EQ(chapter._currentSceneSeries->sceneSeriesId, 1);

    // After the last scene: the first scene of series 2 by display order.
    next = chapter.getNextScene(12, 1);
    // Entering series 2 this way sorts it; in file order the answer would have been 22.
    EXPECT_EQ(next->sceneID, 21);
    EXPECT_EQ(chapter._currentSceneSeries->sceneSeriesId, 2);
}

TEST_F(ChapterFixture, NothingFollowsWhenTheNextSeriesIsMissingOrNone)
{
    // Series 3 has no next series; series 2 names one outside the chapter.
    chapter.getSceneSeries(3);
    EXPECT_EQ(chapter.getNextScene(31, 3)->sceneID, 0);
    // The lookup of series 3 had set the cursor, so an empty cursor here means getNextScene
    // cleared it when nothing followed.
    EXPECT_FALSE(chapter._currentSceneSeries);

    chapter.getSceneSeries(2);
    EXPECT_EQ(chapter.getNextScene(21, 2)->sceneID, 0); // 21 is last in file order
    EXPECT_FALSE(chapter._currentSceneSeries);
}

TEST_F(ChapterFixture, UnknownSceneSkipsToTheNextSeries)
{
    // An id the series lacks is treated like its last scene: series 1 leads on to series 2, whose
    // first scene by display order is 21. Series 3 leads nowhere, and an unknown series 42 gives
    // the empty scene even though scene 11 exists in series 1.
    EXPECT_EQ(chapter.getNextScene(4711, 1)->sceneID, 21);
    EXPECT_EQ(chapter.getNextScene(4711, 3)->sceneID, 0);
    EXPECT_EQ(chapter.getNextScene(11, 42)->sceneID, 0);
}

TEST_F(ChapterFixture, LookupsMoveTheCursorOnlyOnAMatch)
{
    auto scene = chapter.getScene(21);
    ASSERT_TRUE(scene);
    EXPECT_TRUE(scene->isLastScene); // file order: 21 is last until series 2 is sorted
    EXPECT_EQ(chapter._currentSceneSeries->sceneSeriesId, 2);

    // Both failed lookups must leave the cursor on series 2, where getScene(21) put it.
    EXPECT_FALSE(chapter.getScene(4711));
    EXPECT_FALSE(chapter.getSceneSeries(4711));
    EXPECT_EQ(chapter._currentSceneSeries->sceneSeriesId, 2);

    auto series = chapter.getSceneSeries(3);
    ASSERT_TRUE(series);
    EXPECT_EQ(chapter._currentSceneSeries, series);
}

TEST_F(ChapterFixture, DroppedSeriesStayUsableButAreNoLongerFound)
{
    // Both references have to be taken before the series are dropped, because the same lookups
    // find nothing afterwards.
    auto held = chapter.getSceneSeries(1);
    auto heldScene = chapter.getScene(11);
    chapter.destroySceneSeries();

    EXPECT_FALSE(chapter._sceneSeries);
    EXPECT_FALSE(chapter.getSceneSeries(1));
    EXPECT_FALSE(chapter.getScene(11));
    EXPECT_EQ(chapter.getNextScene(11, 1)->sceneID, 0);
    // The screen's references still work.
    EXPECT_EQ(held->GetNextScene(11)->sceneID, 12);
    EXPECT_EQ(heldScene->sceneID, 11);
}

} // namespace
