/*
 * Holds the chapter table twice, as written and sorted by id, and answers lookups with a binary
 * search over the sorted copy. The sort, the check of the rows and the check of the start chapter
 * all run at compile time, so a bad edit of the table stops the build and nothing needs setting up
 * at run time. Lookups go through chapterCatalogueIndex(), and the other functions translate its
 * -1 into false or a null pointer. Edit kChapterCatalogueRows only; the sorted copy follows from
 * it.
 */
#pragma once
// The chapter catalogue: every released chapter with the series and scene it starts
// with and the story menu that play returns to. Chapters missing here are locked.
// Contents: ChapterCatalogueRow, kChapterCatalogue (sorted by chapterId),
// chapterCatalogueIndex(), isCataloguedChapter(), findChapterCatalogueRow().
#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

namespace novel {

// A row is plain constant data, with a string_view onto a literal for the text, which lets the
// table be built, copied and sorted in constant expressions.
struct ChapterCatalogueRow {
    // The search key, positive and unique. The ids have gaps, as between 56 and 61, so an id is
    // not a position in the table.
    int chapterId;
    // Not unique: chapters 483 and 488 both start in series 3287, at scenes 83376 and 84627, so a
    // chapter can't be found from its series alone.
    int firstSceneSeriesId;
    int firstSceneId;
    std::string_view returnScene; // engine scene name; empty for the two opening chapters
    // Set on exactly one row, that of chapter 41; both the soundness check and the assertion on
    // kGameStartChapterId depend on it.
    bool isGameStart;
};

// The rows are grouped by return scene and not by id: 381 stands before 351, and 521 comes last. A
// binary search must therefore use kChapterCatalogue. The size has to change with the number of
// rows: one row too many does not compile, and one too few leaves a zeroed row, which
// chapterCatalogueIsSound() rejects for its chapter id of 0.
inline constexpr std::array<ChapterCatalogueRow, 153> kChapterCatalogueRows = {{
    {41, 294, 64684, "", true},
    {43, 301, 65514, "", false},
    {44, 312, 65524, "Main_Sorei_Story", false},
    {45, 321, 65554, "Main_Sorei_Story", false},
    {46, 333, 66504, "Main_Sorei_Story", false},
    {47, 349, 66514, "Main_Sorei_Story", false},
    {48, 361, 66524, "Main_Sorei_Story", false},
    {49, 374, 66344, "Main_Sorei_Story", false},
    {50, 385, 66374, "Main_Sorei_Story", false},
    {51, 401, 66484, "Main_Sorei_Story", false},
    {52, 412, 66614, "Main_Sorei_Story", false},
    {53, 425, 66784, "Main_Sorei_Story", false},
    {54, 437, 66884, "Main_Sorei_Story", false},
    {55, 447, 66924, "Main_Sorei_Story", false},
    {56, 462, 67024, "Main_Sorei_Story", false},
    {61, 531, 67083, "Main_Sorei_Story", false},
    {91, 641, 67114, "Main_Sorei_Story", false},
    {101, 791, 67204, "Main_Sorei_Story", false},
    {111, 901, 67244, "Main_Sorei_Story", false},
    {121, 1041, 67304, "Main_Sorei_Story", false},
    {131, 1181, 67374, "Main_Sorei_Story", false},
    {141, 1311, 67434, "Main_Sorei_Story", false},
    {151, 1441, 67494, "Main_Sorei_Story", false},
    {191, 1571, 32041, "Main_Sorei_Story", false},
    {201, 1601, 33711, "Main_Sorei_Story", false},
    {211, 1631, 67713, "Main_Sorei_Story", false},
    {221, 1671, 67754, "Main_Sorei_Story", false},
    {231, 1721, 67814, "Main_Sorei_Story", false},
    {241, 1761, 67864, "Main_Sorei_Story", false},
    {251, 1801, 67914, "Main_Sorei_Story", false},
    {261, 1881, 67994, "Main_Sorei_Story", false},
    {271, 1911, 68044, "Main_Sorei_Story", false},
    {281, 1961, 68114, "Main_Sorei_Story", false},
    {291, 2001, 68154, "Main_Sorei_Story", false},
    {301, 2041, 68204, "Main_Sorei_Story", false},
    {311, 2081, 68254, "Main_Sorei_Story", false},
    {321, 2122, 68304, "Main_Sorei_Story", false},
    {331, 2171, 68384, "Main_Sorei_Story", false},
    {341, 2221, 68444, "Main_Sorei_Story", false},
    {381, 2591, 63311, "Main_Sorei_Story", false},
    {351, 2261, 65534, "Main_Tomaru_Story", false},
    {414, 2635, 68881, "Main_Tomaru_Story", false},
    {415, 2647, 69119, "Main_Tomaru_Story", false},
    {416, 2658, 69612, "Main_Tomaru_Story", false},
    {417, 2669, 69611, "Main_Tomaru_Story", false},
    {418, 2681, 69790, "Main_Tomaru_Story", false},
    {419, 2694, 73563, "Main_Tomaru_Story", false},
    {420, 2710, 70198, "Main_Tomaru_Story", false},
    {421, 2721, 73567, "Main_Tomaru_Story", false},
    {422, 2735, 73569, "Main_Tomaru_Story", false},
    {423, 2744, 73586, "Main_Tomaru_Story", false},
    {424, 2754, 71119, "Main_Tomaru_Story", false},
    {425, 2771, 71533, "Main_Tomaru_Story", false},
    {426, 2786, 71532, "Main_Tomaru_Story", false},
    {427, 2798, 71531, "Main_Tomaru_Story", false},
    {428, 2810, 71988, "Main_Tomaru_Story", false},
    {429, 2822, 71987, "Main_Tomaru_Story", false},
    {430, 2833, 72362, "Main_Tomaru_Story", false},
    {431, 2844, 72792, "Main_Tomaru_Story", false},
    {432, 2860, 72793, "Main_Tomaru_Story", false},
    {433, 2874, 72794, "Main_Tomaru_Story", false},
    {434, 2886, 73085, "Main_Tomaru_Story", false},
    {435, 2898, 73547, "Main_Tomaru_Story", false},
    {436, 2902, 73232, "Main_Tomaru_Story", false},
    {437, 2907, 73356, "Main_Tomaru_Story", false},
    {438, 2911, 73446, "Main_Tomaru_Story", false},
    {441, 2917, 73932, "Main_Tomaru_Story", false},
    {442, 2920, 73998, "Main_Tomaru_Story", false},
    {443, 2924, 73999, "Main_Tomaru_Story", false},
    {444, 2926, 74160, "Main_Tomaru_Story", false},
    {445, 2928, 74394, "Main_Tomaru_Story", false},
    {446, 2932, 74516, "Main_Tomaru_Story", false},
    {447, 2936, 74668, "Main_Tomaru_Story", false},
    {448, 2939, 74774, "Main_Tomaru_Story", false},
    {449, 2943, 74947, "Main_Tomaru_Story", false},
    {450, 2948, 75096, "Main_Tomaru_Story", false},
    {451, 2951, 75282, "Main_Tomaru_Story", false},
    {452, 2954, 75431, "Main_Tomaru_Story", false},
    {453, 3314, 84512, "Main_Tomaru_Story", false},
    {454, 2962, 75752, "Main_Tomaru_Story", false},
    {361, 2411, 65574, "Main_Yorito_Story", false},
    {391, 2611, 64641, "Main_Yorito_Story", false},
    {455, 2978, 76116, "Main_Yorito_Story", false},
    {456, 2991, 76356, "Main_Yorito_Story", false},
    {457, 3004, 76616, "Main_Yorito_Story", false},
    {458, 3015, 76825, "Main_Yorito_Story", false},
    {459, 3030, 77075, "Main_Yorito_Story", false},
    {460, 3028, 77055, "Main_Yorito_Story", false},
    {461, 3052, 77571, "Main_Yorito_Story", false},
    {462, 3062, 77823, "Main_Yorito_Story", false},
    {463, 3075, 78020, "Main_Yorito_Story", false},
    {464, 3086, 78250, "Main_Yorito_Story", false},
    {465, 3099, 78474, "Main_Yorito_Story", false},
    {466, 3285, 81733, "Main_Yorito_Story", false},
    {467, 3125, 78922, "Main_Yorito_Story", false},
    {468, 3141, 79183, "Main_Yorito_Story", false},
    {469, 3155, 79429, "Main_Yorito_Story", false},
    {470, 3166, 79654, "Main_Yorito_Story", false},
    {471, 3181, 79849, "Main_Yorito_Story", false},
    {472, 3193, 80144, "Main_Yorito_Story", false},
    {473, 3206, 80331, "Main_Yorito_Story", false},
    {474, 3222, 80545, "Main_Yorito_Story", false},
    {475, 3237, 80777, "Main_Yorito_Story", false},
    {476, 3248, 80975, "Main_Yorito_Story", false},
    {477, 3263, 81219, "Main_Yorito_Story", false},
    {478, 3269, 81425, "Main_Yorito_Story", false},
    {479, 3256, 81130, "Main_Yorito_Story", false},
    {482, 3286, 81745, "Main_Yorito_Story", false},
    {483, 3287, 83376, "Main_Yorito_Story", false},
    {484, 3292, 83891, "Main_Yorito_Story", false},
    {485, 3299, 84034, "Main_Yorito_Story", false},
    {486, 3304, 84194, "Main_Yorito_Story", false},
    {487, 3311, 84359, "Main_Yorito_Story", false},
    {488, 3287, 84627, "Main_Yorito_Story", false},
    {489, 3321, 84789, "Main_Yorito_Story", false},
    {490, 3330, 84957, "Main_Yorito_Story", false},
    {491, 3335, 85121, "Main_Yorito_Story", false},
    {492, 3338, 85300, "Main_Yorito_Story", false},
    {493, 3347, 85643, "Main_Yorito_Story", false},
    {494, 3352, 85784, "Main_Yorito_Story", false},
    {495, 3355, 85974, "Main_Yorito_Story", false},
    {480, 3264, 81232, "Main_Nagimori_Story", false},
    {481, 3366, 86251, "Main_Nagimori_Story", false},
    {496, 3377, 86443, "Main_Nagimori_Story", false},
    {497, 3389, 86635, "Main_Nagimori_Story", false},
    {498, 3398, 86839, "Main_Nagimori_Story", false},
    {499, 3415, 87110, "Main_Nagimori_Story", false},
    {500, 3427, 87283, "Main_Nagimori_Story", false},
    {501, 3399, 86840, "Main_Nagimori_Story", false},
    {502, 3447, 87639, "Main_Nagimori_Story", false},
    {503, 3458, 87850, "Main_Nagimori_Story", false},
    {504, 3469, 88062, "Main_Nagimori_Story", false},
    {505, 3480, 88247, "Main_Nagimori_Story", false},
    {506, 3490, 88418, "Main_Nagimori_Story", false},
    {507, 3502, 88629, "Main_Nagimori_Story", false},
    {508, 3513, 88807, "Main_Nagimori_Story", false},
    {509, 3527, 89027, "Main_Nagimori_Story", false},
    {510, 3538, 89245, "Main_Nagimori_Story", false},
    {511, 3552, 89433, "Main_Nagimori_Story", false},
    {512, 3553, 89435, "Main_Nagimori_Story", false},
    {513, 3554, 89436, "Main_Nagimori_Story", false},
    {514, 3555, 89437, "Main_Nagimori_Story", false},
    {515, 3556, 89438, "Main_Nagimori_Story", false},
    {516, 3557, 89439, "Main_Nagimori_Story", false},
    {517, 3558, 89440, "Main_Nagimori_Story", false},
    {518, 3628, 90670, "Main_Nagimori_Story", false},
    {519, 3634, 90778, "Main_Nagimori_Story", false},
    {520, 3640, 90905, "Main_Nagimori_Story", false},
    {522, 3658, 91284, "Main_Nagimori_Story", false},
    {523, 3662, 91407, "Main_Nagimori_Story", false},
    {524, 3666, 91537, "Main_Nagimori_Story", false},
    {525, 3669, 91687, "Main_Nagimori_Story", false},
    {521, 3645, 91009, "Main_Hirune_Story", false},
}};

namespace detail {
// Sorts a copy, since the source array is constant. The size is taken from that array, so a new
// row needs no change here. std::sort is usable in a constant expression from C++20 on, which sets
// the language version this header needs.
constexpr std::array<ChapterCatalogueRow, kChapterCatalogueRows.size()> sortedCatalogue()
{
    auto rows = kChapterCatalogueRows;
    std::sort(rows.begin(), rows.end(),
              [](const ChapterCatalogueRow& a, const ChapterCatalogueRow& b) { return a.chapterId < b.chapterId; });
    return rows;
}
} // namespace detail

// The rows ordered by chapter id, for binary search.
inline constexpr auto kChapterCatalogue = detail::sortedCatalogue();

// Checks the sorted table and not the rows as written, because sorting puts equal ids next to each
// other and one pass over neighbours then finds every duplicate.
constexpr bool chapterCatalogueIsSound()
{
    int starts = 0;
    for (std::size_t i = 0; i < kChapterCatalogue.size(); ++i) {
        const auto& row = kChapterCatalogue[i];
        // Zero is refused along with negative numbers, which also catches rows left unfilled in
        // the array.
        if (row.chapterId <= 0 || row.firstSceneSeriesId <= 0 || row.firstSceneId <= 0)
            return false;
        // The first row has no predecessor, so i > 0 has to be tested before i - 1 is used as an
        // index; with i at 0 it would wrap around.
        if (i > 0 && kChapterCatalogue[i - 1].chapterId == row.chapterId)
            return false;
        // Counted rather than returned on the first hit, so that a second start is noticed as
        // well.
        starts += row.isGameStart ? 1 : 0;
    }
    return starts == 1;
}
static_assert(chapterCatalogueIsSound(), "catalogue rows must be positive, unique by chapter and hold one game start");

// Position of a chapter's row in kChapterCatalogue, or -1 when it is not released.
constexpr int chapterCatalogueIndex(int chapterId)
{
    // lower_bound gives the first row whose id is not below the one asked for. For 41 that is
    // index 0, for 42 the row of 43 at index 1, which the id comparison below turns into -1, and
    // for 526 the end, as 525 is the highest id.
    auto it = std::lower_bound(kChapterCatalogue.begin(), kChapterCatalogue.end(), chapterId,
                               [](const ChapterCatalogueRow& row, int id) { return row.chapterId < id; });
    if (it == kChapterCatalogue.end() || it->chapterId != chapterId)
        return -1;
    return static_cast<int>(it - kChapterCatalogue.begin());
}

// Index 0 is a valid answer, that of chapter 41, so the test is >= 0 and not > 0.
constexpr bool isCataloguedChapter(int chapterId) { return chapterCatalogueIndex(chapterId) >= 0; }

// The row of a chapter, or nullptr when the chapter is not released.
constexpr const ChapterCatalogueRow* findChapterCatalogueRow(int chapterId)
{
    // The sign is tested before the cast, since -1 as a size_t would be a huge index. The pointer
    // leads into a constant with static storage, so it stays valid for the whole run and the
    // caller does not own it.
    int index = chapterCatalogueIndex(chapterId);
    return index < 0 ? nullptr : &kChapterCatalogue[static_cast<std::size_t>(index)];
}

// The chapter the whole game starts with.
inline constexpr int kGameStartChapterId = 41;
// The left side guards the right: for an id without a row the index would be -1. Together they
// keep the constant and the table's start flag on the same chapter, so moving the start means
// changing both.
static_assert(isCataloguedChapter(kGameStartChapterId) &&
              kChapterCatalogue[static_cast<std::size_t>(chapterCatalogueIndex(kGameStartChapterId))].isGameStart);

} // namespace novel
