#pragma once
// The six route characters and everything their family screens are made from: the
// names in scene and handler names, the prefix of their stored progress, the scenes of
// their story menu, chapter lists and gallery grid, and their card on the two choosers.
// The family tables (story menus, chapter lists, gallery grids) add what differs per
// screen and take the rest from here; the choosers' cards and handlers are made from
// it. Rows are in chooser order.
#include <array>
#include <cstddef>
#include <string_view>

namespace novel {

enum class Route { Sorei, Tomaru, Yorito, Nagimori, Hirune, Mizuha, Count };

struct RouteRow {
    Route route;
    std::string_view name;          // "Sorei", as in "Main_Sorei_Story"
    std::string_view keyPrefix;     // of its stored progress ("Nagi" for Nagimori); empty: none
    std::string_view storyScene;    // its story menu
    std::string_view mainListScene; // its three chapter lists
    std::string_view povListScene;
    std::string_view epilogueListScene;
    std::string_view galleryScene;   // its gallery grid
    std::string_view chooserHandler; // its card on the character and gallery choosers
    std::string_view cardArt;        // the card's picture under Resources/Art/
    std::string_view cardNote;       // under the card's name; empty for a playable route
};

#define NOVEL_ROUTE_SCENES(C)                                                                                          \
    "Main_" #C "_Story", "Main_" #C "_Chapters_Main", "Main_" #C "_Chapters_POV", "Main_" #C "_Chapters_Epilogue",     \
        "Main_" #C "_Image", "on" #C "Click"

inline constexpr std::array<RouteRow, static_cast<std::size_t>(Route::Count)> kRoutes {{
    {Route::Sorei, "Sorei", "Sorei", NOVEL_ROUTE_SCENES(Sorei), "card_sorei", ""},
    {Route::Tomaru, "Tomaru", "Tomaru", NOVEL_ROUTE_SCENES(Tomaru), "card_tomaru", ""},
    {Route::Yorito, "Yorito", "Yorito", NOVEL_ROUTE_SCENES(Yorito), "card_yorito", ""},
    {Route::Nagimori, "Nagimori", "Nagi", NOVEL_ROUTE_SCENES(Nagimori), "card_nagimori", ""},
    {Route::Hirune, "Hirune", "", NOVEL_ROUTE_SCENES(Hirune), "card_hirune", "Coming soon"},
    {Route::Mizuha, "Mizuha", "", NOVEL_ROUTE_SCENES(Mizuha), "card_mizuha", "Coming soon"},
}};

#undef NOVEL_ROUTE_SCENES

constexpr bool routesFollowEnum()
{
    for (std::size_t i = 0; i < kRoutes.size(); ++i)
        if (static_cast<std::size_t>(kRoutes[i].route) != i)
            return false;
    return true;
}
static_assert(routesFollowEnum(), "kRoutes rows must follow the order of Route");

constexpr const RouteRow& routeRow(Route route) { return kRoutes[static_cast<std::size_t>(route)]; }

// The prefixes of the routes with stored progress, in table order.
inline constexpr std::array<std::string_view, 4> kRouteKeyPrefixes = [] {
    std::array<std::string_view, 4> prefixes {};
    std::size_t n = 0;
    for (const auto& row : kRoutes)
        if (!row.keyPrefix.empty())
            prefixes[n++] = row.keyPrefix;
    return prefixes;
}();

} // namespace novel
