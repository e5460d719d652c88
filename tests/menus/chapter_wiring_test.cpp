// Every chapter-starting button of the route hub, against values written out here:
// the chapter each starts and that chapter's first scene series and scene. The rows
// are kept apart from the program's own button tables and chapter catalogue, so a
// wrong entry in either shows up here.
#include "menu_world.h"

#include "engine/prefs/prefs.h"

#include <gtest/gtest.h>

#include <string>

using engine::Prefs;
using novel::testing::freshWorld;

namespace {

// One expected start: pressing the button on the scene must store chapter, series and sceneId and
// open Game_Play. The first row reads: OnClickPrologue on Main_Sorei_Chapters_Main stores 41, 294
// and 64684 and resets the music value.
struct ChapterStart {
    // Needed together with the button to tell rows apart, as the lists reuse button names:
    // OnClickChapter1 starts chapter 43 on Main_Sorei_Chapters_Main, 211 on
    // Main_Sorei_Chapters_POV and 311 on Main_Sorei_Chapters_Epilogue.
    const char* scene;
    // Handed to click as text, so it must match the button's name exactly; the season screen's
    // name starts with a small letter, unlike the others. Two buttons may share a start:
    // OnClickMainChapter1 on the Sorei, Yorito, Tomaru and Nagimori story menus expects the same
    // ids as OnClickChapter1 on that route's main list, such as 361, 2411 and 65574 for Yorito.
    const char* button;
    // These ids cannot be worked out from the button number or from neighbouring rows. Sorei's
    // chapters 15 and 16 are 61 and 91; Yorito's chapter 459 starts at series 3030 but 460 at
    // 3028; Tomaru's chapter 416 starts at scene 69612 but 417 at 69611. Nor is a series id tied
    // to one chapter: 3287 begins both 483 and 484's neighbour 488, at scenes 83376 and 84627. A
    // new row therefore needs all three values looked up.
    int chapter, series, sceneId;
    // Decides which value GameMusicPlaying must hold after the click: 0 when true, the 7 stored
    // beforehand when false. Only the last row is false. It expects the same three ids as the four
    // prologue rows, so this field is the one stored value that tells the season screen's start
    // from theirs.
    bool resetsMusic; // the chapter lists and story menus do; the season screen keeps it
};

// 151 chapter-list buttons, 9 story-menu buttons and the season screen's start.
const ChapterStart kStarts[] = {
    {"Main_Sorei_Chapters_Main", "OnClickPrologue", 41, 294, 64684, true},
    {"Main_Sorei_Chapters_Main", "OnClickChapter1", 43, 301, 65514, true},
    {"Main_Sorei_Chapters_Main", "OnClickChapter2", 44, 312, 65524, true},
    {"Main_Sorei_Chapters_Main", "OnClickChapter3", 45, 321, 65554, true},
    {"Main_Sorei_Chapters_Main", "OnClickChapter4", 46, 333, 66504, true},
    {"Main_Sorei_Chapters_Main", "OnClickChapter5", 47, 349, 66514, true},
    {"Main_Sorei_Chapters_Main", "OnClickChapter6", 48, 361, 66524, true},
    {"Main_Sorei_Chapters_Main", "OnClickChapter7", 49, 374, 66344, true},
    {"Main_Sorei_Chapters_Main", "OnClickChapter8", 50, 385, 66374, true},
    {"Main_Sorei_Chapters_Main", "OnClickChapter9", 51, 401, 66484, true},
    {"Main_Sorei_Chapters_Main", "OnClickChapter10", 52, 412, 66614, true},
    {"Main_Sorei_Chapters_Main", "OnClickChapter11", 53, 425, 66784, true},
    {"Main_Sorei_Chapters_Main", "OnClickChapter12", 54, 437, 66884, true},
    {"Main_Sorei_Chapters_Main", "OnClickChapter13", 55, 447, 66924, true},
    {"Main_Sorei_Chapters_Main", "OnClickChapter14", 56, 462, 67024, true},
    {"Main_Sorei_Chapters_Main", "OnClickChapter15", 61, 531, 67083, true},
    {"Main_Sorei_Chapters_Main", "OnClickChapter16", 91, 641, 67114, true},
    {"Main_Sorei_Chapters_Main", "OnClickChapter17", 101, 791, 67204, true},
    {"Main_Sorei_Chapters_Main", "OnClickChapter18", 111, 901, 67244, true},
    {"Main_Sorei_Chapters_Main", "OnClickChapter19", 121, 1041, 67304, true},
    {"Main_Sorei_Chapters_Main", "OnClickChapter20", 131, 1181, 67374, true},
    {"Main_Sorei_Chapters_Main", "OnClickChapter21", 141, 1311, 67434, true},
    {"Main_Sorei_Chapters_Main", "OnClickChapter22", 151, 1441, 67494, true},
    {"Main_Sorei_Chapters_Main", "OnClickChapterGood", 191, 1571, 32041, true},
    {"Main_Sorei_Chapters_Main", "OnClickChapterNormal", 201, 1601, 33711, true},
    {"Main_Sorei_Chapters_Main", "OnClickChapterBad", 381, 2591, 63311, true},
    {"Main_Yorito_Chapters_Main", "OnClickPrologue", 41, 294, 64684, true},
    {"Main_Yorito_Chapters_Main", "OnClickChapter1", 361, 2411, 65574, true},
    {"Main_Yorito_Chapters_Main", "OnClickChapter2", 391, 2611, 64641, true},
    {"Main_Yorito_Chapters_Main", "OnClickChapter3", 455, 2978, 76116, true},
    {"Main_Yorito_Chapters_Main", "OnClickChapter4", 456, 2991, 76356, true},
    {"Main_Yorito_Chapters_Main", "OnClickChapter5", 457, 3004, 76616, true},
    {"Main_Yorito_Chapters_Main", "OnClickChapter6", 458, 3015, 76825, true},
    {"Main_Yorito_Chapters_Main", "OnClickChapter7", 459, 3030, 77075, true},
    {"Main_Yorito_Chapters_Main", "OnClickChapter8", 460, 3028, 77055, true},
    {"Main_Yorito_Chapters_Main", "OnClickChapter9", 461, 3052, 77571, true},
    {"Main_Yorito_Chapters_Main", "OnClickChapter10", 462, 3062, 77823, true},
    {"Main_Yorito_Chapters_Main", "OnClickChapter11", 463, 3075, 78020, true},
    {"Main_Yorito_Chapters_Main", "OnClickChapter12", 464, 3086, 78250, true},
    {"Main_Yorito_Chapters_Main", "OnClickChapter13", 465, 3099, 78474, true},
    {"Main_Yorito_Chapters_Main", "OnClickChapter14", 466, 3285, 81733, true},
    {"Main_Yorito_Chapters_Main", "OnClickChapter15", 467, 3125, 78922, true},
    {"Main_Yorito_Chapters_Main", "OnClickChapter16", 468, 3141, 79183, true},
    {"Main_Yorito_Chapters_Main", "OnClickChapter17", 469, 3155, 79429, true},
    {"Main_Yorito_Chapters_Main", "OnClickChapter18", 470, 3166, 79654, true},
    {"Main_Yorito_Chapters_Main", "OnClickChapter19", 471, 3181, 79849, true},
    {"Main_Yorito_Chapters_Main", "OnClickChapter20", 472, 3193, 80144, true},
    {"Main_Yorito_Chapters_Main", "OnClickChapter21", 473, 3206, 80331, true},
    {"Main_Yorito_Chapters_Main", "OnClickChapter22", 474, 3222, 80545, true},
    {"Main_Yorito_Chapters_Main", "OnClickChapter23", 475, 3237, 80777, true},
    {"Main_Yorito_Chapters_Main", "OnClickChapter24", 476, 3248, 80975, true},
    {"Main_Yorito_Chapters_Main", "OnClickChapterGood", 477, 3263, 81219, true},
    {"Main_Yorito_Chapters_Main", "OnClickChapterNormal", 478, 3269, 81425, true},
    {"Main_Yorito_Chapters_Main", "OnClickChapterBad", 479, 3256, 81130, true},
    {"Main_Tomaru_Chapters_Main", "OnClickPrologue", 41, 294, 64684, true},
    {"Main_Tomaru_Chapters_Main", "OnClickChapter1", 351, 2261, 65534, true},
    {"Main_Tomaru_Chapters_Main", "OnClickChapter2", 414, 2635, 68881, true},
    {"Main_Tomaru_Chapters_Main", "OnClickChapter3", 415, 2647, 69119, true},
    {"Main_Tomaru_Chapters_Main", "OnClickChapter4", 416, 2658, 69612, true},
    {"Main_Tomaru_Chapters_Main", "OnClickChapter5", 417, 2669, 69611, true},
    {"Main_Tomaru_Chapters_Main", "OnClickChapter6", 418, 2681, 69790, true},
    {"Main_Tomaru_Chapters_Main", "OnClickChapter7", 419, 2694, 73563, true},
    {"Main_Tomaru_Chapters_Main", "OnClickChapter8", 420, 2710, 70198, true},
    {"Main_Tomaru_Chapters_Main", "OnClickChapter9", 421, 2721, 73567, true},
    {"Main_Tomaru_Chapters_Main", "OnClickChapter10", 422, 2735, 73569, true},
    {"Main_Tomaru_Chapters_Main", "OnClickChapter11", 423, 2744, 73586, true},
    {"Main_Tomaru_Chapters_Main", "OnClickChapter12", 424, 2754, 71119, true},
    {"Main_Tomaru_Chapters_Main", "OnClickChapter13", 425, 2771, 71533, true},
    {"Main_Tomaru_Chapters_Main", "OnClickChapter14", 426, 2786, 71532, true},
    {"Main_Tomaru_Chapters_Main", "OnClickChapter15", 427, 2798, 71531, true},
    {"Main_Tomaru_Chapters_Main", "OnClickChapter16", 428, 2810, 71988, true},
    {"Main_Tomaru_Chapters_Main", "OnClickChapter17", 429, 2822, 71987, true},
    {"Main_Tomaru_Chapters_Main", "OnClickChapter18", 430, 2833, 72362, true},
    {"Main_Tomaru_Chapters_Main", "OnClickChapter19", 431, 2844, 72792, true},
    {"Main_Tomaru_Chapters_Main", "OnClickChapter20", 432, 2860, 72793, true},
    {"Main_Tomaru_Chapters_Main", "OnClickChapter21", 433, 2874, 72794, true},
    {"Main_Tomaru_Chapters_Main", "OnClickChapter22", 434, 2886, 73085, true},
    {"Main_Tomaru_Chapters_Main", "OnClickChapter23", 435, 2898, 73547, true},
    {"Main_Tomaru_Chapters_Main", "OnClickChapterGood", 436, 2902, 73232, true},
    {"Main_Tomaru_Chapters_Main", "OnClickChapterNormal", 437, 2907, 73356, true},
    {"Main_Tomaru_Chapters_Main", "OnClickChapterBad", 438, 2911, 73446, true},
    {"Main_Nagimori_Chapters_Main", "OnClickPrologue", 41, 294, 64684, true},
    {"Main_Nagimori_Chapters_Main", "OnClickChapter1", 480, 3264, 81232, true},
    {"Main_Nagimori_Chapters_Main", "OnClickChapter2", 481, 3366, 86251, true},
    {"Main_Nagimori_Chapters_Main", "OnClickChapter3", 496, 3377, 86443, true},
    {"Main_Nagimori_Chapters_Main", "OnClickChapter4", 497, 3389, 86635, true},
    {"Main_Nagimori_Chapters_Main", "OnClickChapter5", 498, 3398, 86839, true},
    {"Main_Nagimori_Chapters_Main", "OnClickChapter6", 499, 3415, 87110, true},
    {"Main_Nagimori_Chapters_Main", "OnClickChapter7", 500, 3427, 87283, true},
    {"Main_Nagimori_Chapters_Main", "OnClickChapter8", 501, 3399, 86840, true},
    {"Main_Nagimori_Chapters_Main", "OnClickChapter9", 502, 3447, 87639, true},
    {"Main_Nagimori_Chapters_Main", "OnClickChapter10", 503, 3458, 87850, true},
    {"Main_Nagimori_Chapters_Main", "OnClickChapter11", 504, 3469, 88062, true},
    {"Main_Nagimori_Chapters_Main", "OnClickChapter12", 505, 3480, 88247, true},
    {"Main_Nagimori_Chapters_Main", "OnClickChapter13", 506, 3490, 88418, true},
    {"Main_Nagimori_Chapters_Main", "OnClickChapter14", 507, 3502, 88629, true},
    {"Main_Nagimori_Chapters_Main", "OnClickChapter15", 508, 3513, 88807, true},
    {"Main_Nagimori_Chapters_Main", "OnClickChapter16", 509, 3527, 89027, true},
    {"Main_Nagimori_Chapters_Main", "OnClickChapter17", 510, 3538, 89245, true},
    {"Main_Nagimori_Chapters_Main", "OnClickChapter18", 511, 3552, 89433, true},
    {"Main_Nagimori_Chapters_Main", "OnClickChapter19", 512, 3553, 89435, true},
    {"Main_Nagimori_Chapters_Main", "OnClickChapter20", 513, 3554, 89436, true},
    {"Main_Nagimori_Chapters_Main", "OnClickChapter21", 514, 3555, 89437, true},
    {"Main_Nagimori_Chapters_Main", "OnClickChapter22", 515, 3556, 89438, true},
    {"Main_Nagimori_Chapters_Main", "OnClickChapter23", 516, 3557, 89439, true},
    {"Main_Nagimori_Chapters_Main", "OnClickChapter24", 517, 3558, 89440, true},
    {"Main_Nagimori_Chapters_Main", "OnClickChapterGood", 518, 3628, 90670, true},
    {"Main_Nagimori_Chapters_Main", "OnClickChapterNormal", 519, 3634, 90778, true},
    {"Main_Nagimori_Chapters_Main", "OnClickChapterBad", 520, 3640, 90905, true},
    {"Main_Sorei_Chapters_POV", "OnClickChapter1", 211, 1631, 67713, true},
    {"Main_Sorei_Chapters_POV", "OnClickChapter2", 221, 1671, 67754, true},
    {"Main_Sorei_Chapters_POV", "OnClickChapter3", 231, 1721, 67814, true},
    {"Main_Sorei_Chapters_POV", "OnClickChapter4", 241, 1761, 67864, true},
    {"Main_Sorei_Chapters_POV", "OnClickChapter5", 251, 1801, 67914, true},
    {"Main_Sorei_Chapters_POV", "OnClickChapter6", 261, 1881, 67994, true},
    {"Main_Sorei_Chapters_POV", "OnClickChapter7", 271, 1911, 68044, true},
    {"Main_Sorei_Chapters_POV", "OnClickChapter8", 281, 1961, 68114, true},
    {"Main_Sorei_Chapters_POV", "OnClickChapter9", 291, 2001, 68154, true},
    {"Main_Sorei_Chapters_POV", "OnClickChapter10", 301, 2041, 68204, true},
    {"Main_Yorito_Chapters_POV", "OnClickChapter1", 483, 3287, 83376, true},
    {"Main_Yorito_Chapters_POV", "OnClickChapter2", 484, 3292, 83891, true},
    {"Main_Yorito_Chapters_POV", "OnClickChapter3", 485, 3299, 84034, true},
    {"Main_Yorito_Chapters_POV", "OnClickChapter4", 486, 3304, 84194, true},
    {"Main_Yorito_Chapters_POV", "OnClickChapter5", 487, 3311, 84359, true},
    {"Main_Yorito_Chapters_POV", "OnClickChapter6", 488, 3287, 84627, true},
    {"Main_Yorito_Chapters_POV", "OnClickChapter7", 489, 3321, 84789, true},
    {"Main_Yorito_Chapters_POV", "OnClickChapter8", 490, 3330, 84957, true},
    {"Main_Yorito_Chapters_POV", "OnClickChapter9", 491, 3335, 85121, true},
    {"Main_Yorito_Chapters_POV", "OnClickChapter10", 492, 3338, 85300, true},
    {"Main_Tomaru_Chapters_POV", "OnClickChapter1", 445, 2928, 74394, true},
    {"Main_Tomaru_Chapters_POV", "OnClickChapter2", 446, 2932, 74516, true},
    {"Main_Tomaru_Chapters_POV", "OnClickChapter3", 447, 2936, 74668, true},
    {"Main_Tomaru_Chapters_POV", "OnClickChapter4", 448, 2939, 74774, true},
    {"Main_Tomaru_Chapters_POV", "OnClickChapter5", 449, 2943, 74947, true},
    {"Main_Tomaru_Chapters_POV", "OnClickChapter6", 450, 2948, 75096, true},
    {"Main_Tomaru_Chapters_POV", "OnClickChapter7", 451, 2951, 75282, true},
    {"Main_Tomaru_Chapters_POV", "OnClickChapter8", 452, 2954, 75431, true},
    {"Main_Tomaru_Chapters_POV", "OnClickChapter9", 453, 3314, 84512, true},
    {"Main_Tomaru_Chapters_POV", "OnClickChapter10", 454, 2962, 75752, true},
    {"Main_Sorei_Chapters_Epilogue", "OnClickChapter1", 311, 2081, 68254, true},
    {"Main_Sorei_Chapters_Epilogue", "OnClickChapter2", 321, 2122, 68304, true},
    {"Main_Sorei_Chapters_Epilogue", "OnClickChapter3", 331, 2171, 68384, true},
    {"Main_Yorito_Chapters_Epilogue", "OnClickChapter1", 482, 3286, 81745, true},
    {"Main_Yorito_Chapters_Epilogue", "OnClickChapter2", 493, 3347, 85643, true},
    {"Main_Yorito_Chapters_Epilogue", "OnClickChapter3", 494, 3352, 85784, true},
    {"Main_Tomaru_Chapters_Epilogue", "OnClickChapter1", 441, 2917, 73932, true},
    {"Main_Tomaru_Chapters_Epilogue", "OnClickChapter2", 442, 2920, 73998, true},
    {"Main_Tomaru_Chapters_Epilogue", "OnClickChapter3", 443, 2924, 73999, true},
    {"Main_Nagimori_Chapters_Epilogue", "OnClickChapter1", 522, 3658, 91284, true},
    {"Main_Nagimori_Chapters_Epilogue", "OnClickChapter2", 523, 3662, 91407, true},
    {"Main_Nagimori_Chapters_Epilogue", "OnClickChapter3", 524, 3666, 91537, true},
    {"Main_Sorei_Story", "OnClickMainChapter1", 43, 301, 65514, true},
    {"Main_Sorei_Story", "OnClickSecretPlay", 341, 2221, 68444, true},
    {"Main_Yorito_Story", "OnClickMainChapter1", 361, 2411, 65574, true},
    {"Main_Yorito_Story", "OnClickSecretPlay", 495, 3355, 85974, true},
    {"Main_Tomaru_Story", "OnClickMainChapter1", 351, 2261, 65534, true},
    {"Main_Tomaru_Story", "OnClickSecretPlay", 444, 2926, 74160, true},
    {"Main_Nagimori_Story", "OnClickMainChapter1", 480, 3264, 81232, true},
    {"Main_Nagimori_Story", "OnClickSecretPlay", 525, 3669, 91687, true},
    {"Main_Hirune_Story", "OnClickMainChapter1", 521, 3645, 91009, true},
    {"Main_Season", "onStartGameClick", 41, 294, 64684, false},
};

} // namespace

// Each row goes through the same steps: a new world, a marker in the music value, the row's screen
// opened directly, one press, then the stored values and the scene compared. The row's expected
// values play no part in the setup, so a match can come only from what the program itself stored.
TEST(ChapterWiring, EveryButtonStoresTheStartOfItsChapterAndOpensPlay)
{
    // The main lists give 26 + 28 + 27 + 28 = 109 rows, the POV lists 30 and the epilogue lists
    // 12, which makes 151; nine story-menu rows and the season row bring it to 161. The loop
    // cannot notice a lost row, so the count does. Whoever adds or removes a row must change this
    // number too. It is an EXPECT, so the rows are still checked when the count is off.
    EXPECT_EQ(std::size(kStarts), 161u);
    for (const auto& s : kStarts) {
        // All 161 rows fail on the same source lines, so the screen and button are attached to
        // each message to show which row is meant. Both are needed, because button names repeat
        // between screens.
        SCOPED_TRACE(std::string(s.scene) + " " + s.button);
        // The press leaves the row's screen for Game_Play, so each row starts over in a world of
        // its own instead of finding its way back.
        auto world = freshWorld();
        // The marker 7 differs both from the 0 of a reset and from the -1 used below as default,
        // so three outcomes stay distinct: reset, left alone, and key gone. It is stored before
        // the screen starts, so the season row also fails if merely opening that screen changes
        // the value.
        Prefs::setInt("GameMusicPlaying", 7);
        // The screen is opened by name and not reached through the menus, so a row tests its own
        // button alone, and a broken link elsewhere in the menus cannot make it fail.
        ASSERT_TRUE(world->start(s.scene));
        world->frames(1);
        // This and the start above are ASSERTs because the comparisons below mean nothing if the
        // press did not happen. A failure here ends the whole test, so later rows go unchecked
        // until it is mended; a wrong value below is only reported, and the loop goes on.
        ASSERT_TRUE(world->click(s.button));
        // For a chapter list or story menu this reads 0, for the season screen still 7. The
        // default of -1 matches neither, so a missing key fails in both cases.
        EXPECT_EQ(Prefs::getInt("GameMusicPlaying", -1), s.resetsMusic ? 0 : 7);
        // No row has the same chapter, series or scene id as the row above it, so values left over
        // from the previous row could not pass for this one's. Keep it so when adding rows: two
        // neighbours with equal ids would weaken the check.
        EXPECT_EQ(Prefs::getInt("SavedChapterId"), s.chapter);
        // Compared apart from the chapter, so that a right chapter paired with a wrong starting
        // point is still caught, and the message shows which of the ids is off.
        EXPECT_EQ(Prefs::getInt("SavedSceneSeriesId"), s.series);
        // The scene id is what separates chapters that begin with the same series id: for series
        // 3287 it is 83376 in chapter 483 and 84627 in chapter 488.
        EXPECT_EQ(Prefs::getInt("SavedSceneId"), s.sceneId);
        // The target is the same for all rows, so it proves only that play was opened; which
        // chapter was chosen shows in the stored ids alone. No frame runs between the press and
        // this check, so the scene must already have changed when click returns.
        EXPECT_EQ(world->scene(), "Game_Play");
    }
}
