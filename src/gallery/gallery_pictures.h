#pragma once
// Which story picture each gallery picture scene shows. Cell k of a grid (row by row)
// carries the picture button OnClickImage<k>; the scene that button opens shows the
// background whose appearance unlocks that cell.
#include "gallery/gallery_tables.h"

#include <string_view>
#include <vector>

namespace novel {

struct GalleryPicture {
    const GalleryGridRow* grid;
    std::string_view scene; // "Gallery_<prefix>_<n>"
    int row, col;           // the cell whose button opens it
    int backgroundImageId;  // 0 when no background unlocks that cell
};

// Every picture scene of every playable grid, grid by grid in button order.
const std::vector<GalleryPicture>& galleryPictures();
const GalleryPicture* findGalleryPicture(std::string_view scene);
// The background that unlocks the cell with this key ("TomaruRow1Col2"); 0 if none.
int backgroundForGalleryKey(std::string_view key);

} // namespace novel
