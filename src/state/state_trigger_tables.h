// Story knowledge keyed to fixed picture and scene ids rather than to the story files.
//
// Index:
//   GalleryUnlockRow / kGalleryUnlocks   background picture -> gallery key(s) it unlocks
//   RouteEndRow      / kRouteEnds        route-end scenes and their three ending branches
//   StoryEndRow      / kStoryEnds        story-end scenes, their ending flag and menu
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace novel {

// A background picture and the one or two gallery keys set to 1 whenever it is shown.
// `secondKey` is empty for every row but one (3788 unlocks two cells, in this order).
struct GalleryUnlockRow {
    int backgroundImageId;
    std::string_view firstKey;
    std::string_view secondKey;
};

inline constexpr std::array<GalleryUnlockRow, 45> kGalleryUnlocks {{
    {-1, "SoreiRow3Col4", ""},    {1804, "SoreiRow1Col1", ""},
    {1805, "SoreiRow1Col2", ""},  {1807, "SoreiRow1Col3", ""},
    {1810, "SoreiRow1Col4", ""},  {1828, "SoreiRow2Col1", ""},
    {1841, "SoreiRow2Col2", ""},  {1871, "SoreiRow2Col3", ""},
    {2081, "SoreiRow2Col4", ""},  {2091, "SoreiRow3Col1", ""},
    {2351, "SoreiRow3Col2", ""},  {2461, "SoreiRow3Col3", ""},
    {2631, "YoritoRow1Col1", ""}, {2641, "YoritoRow1Col2", ""},
    {2651, "YoritoRow1Col3", ""}, {3278, "TomaruRow1Col2", ""},
    {3279, "TomaruRow1Col1", ""}, {3330, "TomaruRow2Col4", ""},
    {3331, "TomaruRow3Col1", ""}, {3395, "TomaruRow3Col1", ""},
    {3397, "TomaruRow3Col2", ""}, {3602, "TomaruRow1Col4", ""},
    {3605, "TomaruRow1Col3", ""}, {3606, "TomaruRow2Col1", ""},
    {3607, "TomaruRow2Col2", ""}, {3614, "TomaruRow3Col3", ""},
    {3618, "TomaruRow2Col3", ""}, {3788, "YoritoRow1Col4", "YoritoRow2Col1"},
    {3805, "YoritoRow2Col2", ""}, {3806, "YoritoRow2Col3", ""},
    {3821, "YoritoRow2Col4", ""}, {3822, "YoritoRow3Col1", ""},
    {3869, "YoritoRow3Col2", ""}, {3871, "YoritoRow3Col3", ""},
    {3901, "NagiRow1Col1", ""},   {3904, "NagiRow1Col2", ""},
    {4012, "NagiRow1Col3", ""},   {4014, "NagiRow1Col4", ""},
    {4024, "NagiRow2Col1", ""},   {4028, "NagiRow2Col2", ""},
    {4109, "NagiRow2Col3", ""},   {4146, "NagiRow2Col4", ""},
    {4149, "NagiRow3Col1", ""},   {4172, "NagiRow3Col2", ""},
    {4180, "NagiRow3Col3", ""},
}};
static_assert(kGalleryUnlocks.size() == 45);

// Where one ending branch starts.
struct EndingTarget {
    int sceneId;
    int sceneSeriesId;
    int chapterId;
};

// Leaving `triggerSceneId` scores the route's game points and arms a forced jump
// to the bad, normal or happy branch. `goodEndingPerc` and `happyEndingPerc` are
// the score thresholds; `questionsAsked` sets the points-to-score factor.
struct RouteEndRow {
    int triggerSceneId;
    EndingTarget bad;
    EndingTarget normal;
    EndingTarget happy;
    int goodEndingPerc;
    int happyEndingPerc;
    int questionsAsked;
};

inline constexpr std::array<RouteEndRow, 4> kRouteEnds {{
    {32031, {63311, 2591, 381}, {33711, 1601, 201}, {32041, 1571, 191}, 50, 80, 40},
    {73231, {73446, 2911, 438}, {73356, 2907, 437}, {73232, 2902, 436}, 50, 80, 44},
    {81129, {81130, 3256, 479}, {81425, 3269, 478}, {81219, 3263, 477}, 50, 80, 44},
    {90660, {90905, 3640, 520}, {90778, 3634, 519}, {90670, 3628, 518}, 50, 80, 44},
}};
static_assert(kRouteEnds.size() == 4);

// The last scene of a story: arriving writes `endFlag` (when not empty), leaving
// goes to the ending screen, which then returns to `menuScene`.
struct StoryEndRow {
    int sceneId;
    std::string_view endFlag;
    std::string_view menuScene;
};

inline constexpr std::array<StoryEndRow, 24> kStoryEnds {{
    {67594, "SoreiHappyEndStarted", "Main_Sorei_Chapters_Main"},
    {67644, "SoreiNormalEndStarted", "Main_Sorei_Chapters_Main"},
    {67704, "SoreiBadEndStarted", "Main_Sorei_Chapters_Main"},
    {68878, "", "Main_Sorei_Chapters_POV"},
    {68892, "", "Main_Sorei_Story"},
    {69118, "", "Main_Sorei_Chapters_Epilogue"},
    {73355, "TomaruHappyEndStarted", "Main_Tomaru_Story"},
    {73445, "TomaruNormalEndStarted", "Main_Tomaru_Story"},
    {73545, "TomaruBadEndStarted", "Main_Tomaru_Story"},
    {74159, "", "Main_Tomaru_Chapters_Epilogue"},
    {74327, "", "Main_Tomaru_Story"},
    {75904, "", "Main_Tomaru_Chapters_POV"},
    {81423, "YoritoHappyEndStarted", "Main_Yorito_Story"},
    {81524, "YoritoNormalEndStarted", "Main_Yorito_Story"},
    {81555, "YoritoBadEndStarted", "Main_Yorito_Story"},
    {85438, "", "Main_Yorito_Chapters_POV"},
    {85969, "", "Main_Yorito_Chapters_Epilogue"},
    {86177, "", "Main_Yorito_Story"},
    {90776, "NagiHappyEndStarted", "Main_Nagimori_Story"},
    {90904, "NagiNormalEndStarted", "Main_Nagimori_Story"},
    {91006, "NagiBadEndStarted", "Main_Nagimori_Story"},
    {91280, "", "Main_Hirune_Story"},
    {91686, "", "Main_Nagimori_Story"},
    {91847, "", "Main_Nagimori_Story"},
}};
static_assert(kStoryEnds.size() == 24);

// Lookups; nullptr when the id is not in the table.
constexpr const GalleryUnlockRow* findGalleryUnlock(int backgroundImageId)
{
    for (const auto& row : kGalleryUnlocks)
        if (row.backgroundImageId == backgroundImageId)
            return &row;
    return nullptr;
}

constexpr const RouteEndRow* findRouteEnd(int sceneId)
{
    for (const auto& row : kRouteEnds)
        if (row.triggerSceneId == sceneId)
            return &row;
    return nullptr;
}

constexpr const StoryEndRow* findStoryEnd(int sceneId)
{
    for (const auto& row : kStoryEnds)
        if (row.sceneId == sceneId)
            return &row;
    return nullptr;
}

} // namespace novel
