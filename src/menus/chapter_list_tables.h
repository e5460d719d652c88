// The chapter lists of every route: for each list, its buttons (by handler name) and the
// chapter each one starts. Lists without buttons still have a row, so every chapter-list
// screen of every route is found here.
//
// Index:
//   ChapterButton                 one button: handler name -> chapter id
//   k<Route><List>Buttons         the button tables, one per list that has buttons
//   ChapterListRow / kChapterLists   one row per route and list (6 routes x 3 lists)
#pragma once

#include "core/route_table.h"

#include <array>
#include <span>
#include <string_view>

namespace novel {

enum class ChapterListKind { Main, Pov, Epilogue };

// A chapter button, named after the handler it is bound to.
struct ChapterButton {
    std::string_view handler;
    int chapterId;
};

// Main-story lists: prologue, numbered chapters, then the happy, normal and bad endings.
inline constexpr std::array<ChapterButton, 26> kSoreiMainButtons {{
    {"OnClickPrologue", 41},       {"OnClickChapter1", 43},    {"OnClickChapter2", 44},   {"OnClickChapter3", 45},
    {"OnClickChapter4", 46},       {"OnClickChapter5", 47},    {"OnClickChapter6", 48},   {"OnClickChapter7", 49},
    {"OnClickChapter8", 50},       {"OnClickChapter9", 51},    {"OnClickChapter10", 52},  {"OnClickChapter11", 53},
    {"OnClickChapter12", 54},      {"OnClickChapter13", 55},   {"OnClickChapter14", 56},  {"OnClickChapter15", 61},
    {"OnClickChapter16", 91},      {"OnClickChapter17", 101},  {"OnClickChapter18", 111}, {"OnClickChapter19", 121},
    {"OnClickChapter20", 131},     {"OnClickChapter21", 141},  {"OnClickChapter22", 151}, {"OnClickChapterGood", 191},
    {"OnClickChapterNormal", 201}, {"OnClickChapterBad", 381},
}};

inline constexpr std::array<ChapterButton, 28> kYoritoMainButtons {{
    {"OnClickPrologue", 41},   {"OnClickChapter1", 361},    {"OnClickChapter2", 391},      {"OnClickChapter3", 455},
    {"OnClickChapter4", 456},  {"OnClickChapter5", 457},    {"OnClickChapter6", 458},      {"OnClickChapter7", 459},
    {"OnClickChapter8", 460},  {"OnClickChapter9", 461},    {"OnClickChapter10", 462},     {"OnClickChapter11", 463},
    {"OnClickChapter12", 464}, {"OnClickChapter13", 465},   {"OnClickChapter14", 466},     {"OnClickChapter15", 467},
    {"OnClickChapter16", 468}, {"OnClickChapter17", 469},   {"OnClickChapter18", 470},     {"OnClickChapter19", 471},
    {"OnClickChapter20", 472}, {"OnClickChapter21", 473},   {"OnClickChapter22", 474},     {"OnClickChapter23", 475},
    {"OnClickChapter24", 476}, {"OnClickChapterGood", 477}, {"OnClickChapterNormal", 478}, {"OnClickChapterBad", 479},
}};

inline constexpr std::array<ChapterButton, 27> kTomaruMainButtons {{
    {"OnClickPrologue", 41},     {"OnClickChapter1", 351},      {"OnClickChapter2", 414},   {"OnClickChapter3", 415},
    {"OnClickChapter4", 416},    {"OnClickChapter5", 417},      {"OnClickChapter6", 418},   {"OnClickChapter7", 419},
    {"OnClickChapter8", 420},    {"OnClickChapter9", 421},      {"OnClickChapter10", 422},  {"OnClickChapter11", 423},
    {"OnClickChapter12", 424},   {"OnClickChapter13", 425},     {"OnClickChapter14", 426},  {"OnClickChapter15", 427},
    {"OnClickChapter16", 428},   {"OnClickChapter17", 429},     {"OnClickChapter18", 430},  {"OnClickChapter19", 431},
    {"OnClickChapter20", 432},   {"OnClickChapter21", 433},     {"OnClickChapter22", 434},  {"OnClickChapter23", 435},
    {"OnClickChapterGood", 436}, {"OnClickChapterNormal", 437}, {"OnClickChapterBad", 438},
}};

inline constexpr std::array<ChapterButton, 28> kNagimoriMainButtons {{
    {"OnClickPrologue", 41},   {"OnClickChapter1", 480},    {"OnClickChapter2", 481},      {"OnClickChapter3", 496},
    {"OnClickChapter4", 497},  {"OnClickChapter5", 498},    {"OnClickChapter6", 499},      {"OnClickChapter7", 500},
    {"OnClickChapter8", 501},  {"OnClickChapter9", 502},    {"OnClickChapter10", 503},     {"OnClickChapter11", 504},
    {"OnClickChapter12", 505}, {"OnClickChapter13", 506},   {"OnClickChapter14", 507},     {"OnClickChapter15", 508},
    {"OnClickChapter16", 509}, {"OnClickChapter17", 510},   {"OnClickChapter18", 511},     {"OnClickChapter19", 512},
    {"OnClickChapter20", 513}, {"OnClickChapter21", 514},   {"OnClickChapter22", 515},     {"OnClickChapter23", 516},
    {"OnClickChapter24", 517}, {"OnClickChapterGood", 518}, {"OnClickChapterNormal", 519}, {"OnClickChapterBad", 520},
}};

// His-point-of-view lists.
inline constexpr std::array<ChapterButton, 10> kSoreiPovButtons {{
    {"OnClickChapter1", 211},
    {"OnClickChapter2", 221},
    {"OnClickChapter3", 231},
    {"OnClickChapter4", 241},
    {"OnClickChapter5", 251},
    {"OnClickChapter6", 261},
    {"OnClickChapter7", 271},
    {"OnClickChapter8", 281},
    {"OnClickChapter9", 291},
    {"OnClickChapter10", 301},
}};

inline constexpr std::array<ChapterButton, 10> kYoritoPovButtons {{
    {"OnClickChapter1", 483},
    {"OnClickChapter2", 484},
    {"OnClickChapter3", 485},
    {"OnClickChapter4", 486},
    {"OnClickChapter5", 487},
    {"OnClickChapter6", 488},
    {"OnClickChapter7", 489},
    {"OnClickChapter8", 490},
    {"OnClickChapter9", 491},
    {"OnClickChapter10", 492},
}};

inline constexpr std::array<ChapterButton, 10> kTomaruPovButtons {{
    {"OnClickChapter1", 445},
    {"OnClickChapter2", 446},
    {"OnClickChapter3", 447},
    {"OnClickChapter4", 448},
    {"OnClickChapter5", 449},
    {"OnClickChapter6", 450},
    {"OnClickChapter7", 451},
    {"OnClickChapter8", 452},
    {"OnClickChapter9", 453},
    {"OnClickChapter10", 454},
}};

// Epilogue lists.
inline constexpr std::array<ChapterButton, 3> kSoreiEpilogueButtons {{
    {"OnClickChapter1", 311},
    {"OnClickChapter2", 321},
    {"OnClickChapter3", 331},
}};
inline constexpr std::array<ChapterButton, 3> kYoritoEpilogueButtons {{
    {"OnClickChapter1", 482},
    {"OnClickChapter2", 493},
    {"OnClickChapter3", 494},
}};
inline constexpr std::array<ChapterButton, 3> kTomaruEpilogueButtons {{
    {"OnClickChapter1", 441},
    {"OnClickChapter2", 442},
    {"OnClickChapter3", 443},
}};
inline constexpr std::array<ChapterButton, 3> kNagimoriEpilogueButtons {{
    {"OnClickChapter1", 522},
    {"OnClickChapter2", 523},
    {"OnClickChapter3", 524},
}};

// One chapter-list screen.
//   scene               the list's scene name
//   buttons             its chapter buttons (empty for lists without any)
//   hasEndingButtons    the HappyEnding / NormalEnding / BadEnding objects are made visible at start
//   escapeGoesBack      the Escape key runs the back handling (every list but Mizuha's POV list)
struct ChapterListRow {
    std::string_view route;
    ChapterListKind kind;
    std::string_view scene;
    std::span<const ChapterButton> buttons;
    bool hasEndingButtons;
    bool escapeGoesBack;
};

// A row whose route name and scene come from the route table.
constexpr ChapterListRow chapterList(Route route, ChapterListKind kind, std::span<const ChapterButton> buttons,
                                     bool hasEndingButtons, bool escapeGoesBack = true)
{
    const RouteRow& r = routeRow(route);
    std::string_view scene = kind == ChapterListKind::Main ? r.mainListScene
        : kind == ChapterListKind::Pov                     ? r.povListScene
                                                           : r.epilogueListScene;
    return {r.name, kind, scene, buttons, hasEndingButtons, escapeGoesBack};
}

inline constexpr std::array<ChapterListRow, 18> kChapterLists {{
    chapterList(Route::Sorei, ChapterListKind::Main, kSoreiMainButtons, true),
    chapterList(Route::Sorei, ChapterListKind::Pov, kSoreiPovButtons, false),
    chapterList(Route::Sorei, ChapterListKind::Epilogue, kSoreiEpilogueButtons, false),
    chapterList(Route::Yorito, ChapterListKind::Main, kYoritoMainButtons, true),
    chapterList(Route::Yorito, ChapterListKind::Pov, kYoritoPovButtons, false),
    chapterList(Route::Yorito, ChapterListKind::Epilogue, kYoritoEpilogueButtons, false),
    chapterList(Route::Tomaru, ChapterListKind::Main, kTomaruMainButtons, true),
    chapterList(Route::Tomaru, ChapterListKind::Pov, kTomaruPovButtons, false),
    chapterList(Route::Tomaru, ChapterListKind::Epilogue, kTomaruEpilogueButtons, false),
    chapterList(Route::Nagimori, ChapterListKind::Main, kNagimoriMainButtons, true),
    chapterList(Route::Nagimori, ChapterListKind::Pov, {}, false),
    chapterList(Route::Nagimori, ChapterListKind::Epilogue, kNagimoriEpilogueButtons, false),
    chapterList(Route::Hirune, ChapterListKind::Main, {}, false),
    chapterList(Route::Hirune, ChapterListKind::Pov, {}, false),
    chapterList(Route::Hirune, ChapterListKind::Epilogue, {}, false),
    chapterList(Route::Mizuha, ChapterListKind::Main, {}, false),
    // The one list the Escape key does not leave.
    chapterList(Route::Mizuha, ChapterListKind::Pov, {}, false, false),
    chapterList(Route::Mizuha, ChapterListKind::Epilogue, {}, false),
}};
static_assert(kChapterLists.size() == 18);

// nullptr when no list has that scene name.
constexpr const ChapterListRow* findChapterList(std::string_view scene)
{
    for (const auto& row : kChapterLists)
        if (row.scene == scene)
            return &row;
    return nullptr;
}

// The chapter a button of a list starts; 0 when the list has no such button.
constexpr int chapterForButton(const ChapterListRow& list, std::string_view handler)
{
    for (const auto& button : list.buttons)
        if (button.handler == handler)
            return button.chapterId;
    return 0;
}

} // namespace novel
