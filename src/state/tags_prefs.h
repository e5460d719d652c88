#pragma once
// Names of the keys that the cloud upload sends, in upload order: the intro flag, then
// for each of the first three routes its three ending flags and its sixteen gallery
// cells. Every constant is generated from the route list below; `all` holds them in
// declaration order.
#include "core/route_table.h"

#include <array>
#include <string_view>

namespace novel {

// (upper-case route name, key prefix)
#define NOVEL_TAGS_ROUTES(X) X(SOREI, Sorei) X(TOMARU, Tomaru) X(YORITO, Yorito)

#define NOVEL_TAGS_ROW(X, R, C, r) X(R, C, r, 1) X(R, C, r, 2) X(R, C, r, 3) X(R, C, r, 4)
#define NOVEL_TAGS_CELLS(X, R, C)                                                                                      \
    NOVEL_TAGS_ROW(X, R, C, 1) NOVEL_TAGS_ROW(X, R, C, 2) NOVEL_TAGS_ROW(X, R, C, 3) NOVEL_TAGS_ROW(X, R, C, 4)

#define NOVEL_TAGS_ENDING_CONSTANTS(R, C)                                                                              \
    static constexpr std::string_view ENDING_SHOW_HAPPY_##R = #C "HappyEndStarted";                                    \
    static constexpr std::string_view ENDING_SHOW_NORMAL_##R = #C "NormalEndStarted";                                  \
    static constexpr std::string_view ENDING_SHOW_BAD_##R = #C "BadEndStarted";
#define NOVEL_TAGS_CELL_CONSTANT(R, C, r, c)                                                                           \
    static constexpr std::string_view IMAGE_ROW##r##_COL##c##_##R = #C "Row" #r "Col" #c;
#define NOVEL_TAGS_ROUTE_CONSTANTS(R, C)                                                                               \
    NOVEL_TAGS_ENDING_CONSTANTS(R, C) NOVEL_TAGS_CELLS(NOVEL_TAGS_CELL_CONSTANT, R, C)

#define NOVEL_TAGS_CELL_NAME(R, C, r, c) IMAGE_ROW##r##_COL##c##_##R,
#define NOVEL_TAGS_ROUTE_NAMES(R, C)                                                                                   \
    ENDING_SHOW_HAPPY_##R, ENDING_SHOW_NORMAL_##R, ENDING_SHOW_BAD_##R, NOVEL_TAGS_CELLS(NOVEL_TAGS_CELL_NAME, R, C)

struct TagsPrefs {
    static constexpr std::string_view SKIP_INTRO = "movieHasPlayed";
    NOVEL_TAGS_ROUTES(NOVEL_TAGS_ROUTE_CONSTANTS)

    static constexpr std::array<std::string_view, 58> all = {SKIP_INTRO, NOVEL_TAGS_ROUTES(NOVEL_TAGS_ROUTE_NAMES)};
};

// The uploaded routes are the first three with stored progress in the route table.
#define NOVEL_TAGS_PREFIX(R, C) #C,
inline constexpr std::array<std::string_view, 3> kTagsRoutePrefixes = {NOVEL_TAGS_ROUTES(NOVEL_TAGS_PREFIX)};
#undef NOVEL_TAGS_PREFIX
static_assert(kTagsRoutePrefixes[0] == kRouteKeyPrefixes[0] && kTagsRoutePrefixes[1] == kRouteKeyPrefixes[1] &&
                  kTagsRoutePrefixes[2] == kRouteKeyPrefixes[2],
              "the uploaded routes must be the route table's first three with stored progress");

#undef NOVEL_TAGS_ROUTE_NAMES
#undef NOVEL_TAGS_CELL_NAME
#undef NOVEL_TAGS_ROUTE_CONSTANTS
#undef NOVEL_TAGS_CELL_CONSTANT
#undef NOVEL_TAGS_ENDING_CONSTANTS
#undef NOVEL_TAGS_CELLS
#undef NOVEL_TAGS_ROW
#undef NOVEL_TAGS_ROUTES

} // namespace novel
