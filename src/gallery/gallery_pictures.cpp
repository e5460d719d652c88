/*
 * Links gallery cells to the backgrounds that unlock them, and picture scenes to their cells. The
 * list is built once from the grid and unlock tables on first use, and lookups scan it in order.
 */
#include "gallery/gallery_pictures.h"

#include "state/pref_access.h"
#include "state/state_trigger_tables.h"

#include <string>

namespace novel {

int backgroundForGalleryKey(std::string_view key)
{
    for (const auto& row : kGalleryUnlocks)
        if (row.firstKey == key || row.secondKey == key)
            return row.backgroundImageId;
    return 0;
}

const std::vector<GalleryPicture>& galleryPictures()
{
    static const std::vector<GalleryPicture> pictures = [] {
        std::vector<GalleryPicture> out;
        for (const auto& grid : kGalleryGrids)
            for (int k = 0; k < kGalleryButtons; ++k) {
                std::string_view scene = grid.pictureButtons[std::size_t(k)];
                if (scene.empty())
                    continue;
                // Undoes the row-by-row numbering: k = 5 gives row 2, column 2.
                int row = k / kGalleryCols + 1, col = k % kGalleryCols + 1;
                std::string key = pref::familyKey(PrefKey::GalleryCell, grid.keyPrefix, row, col);
                out.push_back({&grid, scene, row, col, backgroundForGalleryKey(key)});
            }
        return out;
    }();
    return pictures;
}

// The list never changes after it is built, so the returned pointer stays valid.
const GalleryPicture* findGalleryPicture(std::string_view scene)
{
    for (const auto& picture : galleryPictures())
        if (picture.scene == scene)
            return &picture;
    return nullptr;
}

} // namespace novel
