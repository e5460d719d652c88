#pragma once
// A route's gallery grid: twelve cells in three rows of four, each showing its closed
// (locked) or open (thumbnail) look. Cells are set once when the grid starts, from the
// <prefix>Row<r>Col<c> keys; the open look's button opens the picture scene. One
// implementation for the four playable routes, driven by their row of kGalleryGrids.
#include "engine/core/component.h"
#include "gallery/gallery_tables.h"

#include <array>
#include <string>

namespace engine {
class Engine;
}

namespace novel {

class GalleryGridController : public engine::Component {
public:
    explicit GalleryGridController(const GalleryGridRow& grid) : ActorGalleryName(grid.keyPrefix), m_grid(grid) {}

    // Row<r>Col<c>Closed and Row<r>Col<c>Open of each cell, row by row.
    struct Cell {
        engine::Object* closed = nullptr;
        engine::Object* open = nullptr;
    };
    std::array<Cell, kGalleryButtons> cells;
    // The route's key prefix: "Sorei", "Tomaru", "Yorito" or "Nagi".
    std::string ActorGalleryName;

    void start() override;
    void update() override;

    void openImage(int row, int col, bool isOpen);
    // OnClickImage<number>, number 1 to 12.
    void OnClickImage(int number);
    void onBackClick();

    const GalleryGridRow& grid() const { return m_grid; }

private:
    const GalleryGridRow& m_grid;
};

// The two announced routes' grids: locked tiles only; back handling.
class ComingGalleryController : public engine::Component {
public:
    void update() override;
    void onBackClick();
};

void buildGalleryGridScene(engine::Engine& e, const GalleryGridRow& grid);
void buildComingGalleryScene(engine::Engine& e, std::string_view scene);

} // namespace novel
