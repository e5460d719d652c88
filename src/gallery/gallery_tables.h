// The gallery grids of the playable routes: each grid's key prefix, its own and its
// picture scenes' names, and which picture scene each picture button opens.
#pragma once

#include "core/route_table.h"

#include <array>
#include <string_view>

namespace novel {

inline constexpr int kGalleryRows = 3;
inline constexpr int kGalleryCols = 4;
inline constexpr int kGalleryButtons = 12;

// One route's grid.
//   route           the route character, as in the route's scene names
//   keyPrefix       prefix of its <prefix>Row<r>Col<c> unlock keys ("Nagi" for Nagimori)
//   gridScene       the grid screen
//   pictureButtons  scene opened by OnClickImage1 .. OnClickImage12, in order; empty: the
//                   button does nothing. Picture numbers differ from button numbers.
struct GalleryGridRow {
    std::string_view route;
    std::string_view keyPrefix;
    std::string_view gridScene;
    std::array<std::string_view, kGalleryButtons> pictureButtons;
};

// A grid whose route name, key prefix and scene come from the route table.
constexpr GalleryGridRow galleryGrid(Route route, std::array<std::string_view, kGalleryButtons> pictureButtons)
{
    const RouteRow& r = routeRow(route);
    return {r.name, r.keyPrefix, r.galleryScene, pictureButtons};
}

inline constexpr std::array<GalleryGridRow, 4> kGalleryGrids {{
    galleryGrid(Route::Sorei,
                {"Gallery_Sorei_1", "Gallery_Sorei_2", "Gallery_Sorei_3", "Gallery_Sorei_5", "Gallery_Sorei_4",
                 "Gallery_Sorei_6", "Gallery_Sorei_7", "Gallery_Sorei_9", "Gallery_Sorei_8", "Gallery_Sorei_10",
                 "Gallery_Sorei_11", ""}),
    galleryGrid(Route::Tomaru,
                {"Gallery_Tomaru_1", "Gallery_Tomaru_8", "Gallery_Tomaru_10", "Gallery_Tomaru_4", "Gallery_Tomaru_5",
                 "Gallery_Tomaru_11", "Gallery_Tomaru_7", "Gallery_Tomaru_9", "Gallery_Tomaru_2", "Gallery_Tomaru_3",
                 "Gallery_Tomaru_6", ""}),
    galleryGrid(Route::Yorito,
                {"Gallery_Yorito_1", "Gallery_Yorito_2", "Gallery_Yorito_3", "Gallery_Yorito_4", "Gallery_Yorito_5",
                 "Gallery_Yorito_6", "Gallery_Yorito_7", "Gallery_Yorito_8", "Gallery_Yorito_9", "Gallery_Yorito_10",
                 "Gallery_Yorito_11", "Gallery_Yorito_12"}),
    galleryGrid(Route::Nagimori,
                {"Gallery_Nagi_1", "Gallery_Nagi_2", "Gallery_Nagi_3", "Gallery_Nagi_4", "Gallery_Nagi_5",
                 "Gallery_Nagi_6", "Gallery_Nagi_7", "Gallery_Nagi_8", "Gallery_Nagi_9", "Gallery_Nagi_10",
                 "Gallery_Nagi_11", "Gallery_Nagi_12"}),
}};
static_assert(kGalleryGrids.size() == 4);

// Every picture scene of a grid is named "Gallery_<key prefix>_<n>".
constexpr bool pictureScenesFollowTheirGrid()
{
    for (const auto& grid : kGalleryGrids)
        for (std::string_view scene : grid.pictureButtons) {
            if (scene.empty())
                continue;
            if (!scene.starts_with("Gallery_") || !scene.substr(8).starts_with(grid.keyPrefix) ||
                scene.substr(8 + grid.keyPrefix.size(), 1) != "_")
                return false;
        }
    return true;
}
static_assert(pictureScenesFollowTheirGrid(), "picture scenes are named Gallery_<key prefix>_<n>");

// The grids of the announced routes (no stored progress) carry no cells.
inline constexpr std::array<std::string_view, 2> kComingGalleryScenes = [] {
    std::array<std::string_view, 2> scenes {};
    std::size_t n = 0;
    for (const auto& route : kRoutes)
        if (route.keyPrefix.empty())
            scenes[n++] = route.galleryScene;
    return scenes;
}();

inline constexpr std::string_view kGalleryChooserScene = "Main_ImageChoose";

} // namespace novel
