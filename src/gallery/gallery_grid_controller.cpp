/*
 * Builds the gallery's thumbnail grids and decides for each cell whether its locked tile or its
 * picture shows. buildGalleryGridScene creates both looks of every cell and stores their pointers
 * in the controller's cells, which have to be filled before start() runs. start() then reads the
 * saved unlock values and hands each answer to openImage, which switches the two looks and fetches
 * the thumbnail. buildComingGalleryScene draws the same grid with locked tiles alone and reads no
 * saved values. Both take their positions from GridLayout, so their tiles line up.
 */
#include "gallery/gallery_grid_controller.h"

#include "core/story_services.h"
#include "engine/assets/picture_resource.h"
#include "engine/core/engine.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "gallery/gallery_pictures.h"
#include "kit/menu_back_button.h"
#include "kit/menu_builder.h"
#include "kit/tall_layout.h"
#include "state/pref_access.h"

#include <algorithm>

namespace novel {

namespace {

std::string cellSuffix(int row, int col) { return "Row" + std::to_string(row) + "Col" + std::to_string(col); }

// Grid placement shared by the playable and the coming grids: cells of 16:9, as wide as
// the view allows. Upright, the twelve cells take three columns, reading in the same order.
struct GridLayout {
    static constexpr float kGap = 28, kTop = 200;
    static constexpr int kTallCols = 3;
    static constexpr float kTallCellWidth = 300;
    float cellWidth, cellHeight;

    explicit GridLayout(const engine::Engine& e)
    {
        // Four columns have three gaps between them, 84 in all, and 160 is kept free beside the
        // grid; what remains is shared by four, up to 352. At that limit a cell is 352 by 198 and
        // the grid 1492 wide.
        cellWidth = std::min(352.f, (menu_style::kLayoutArea.x - 160 - (kGalleryCols - 1) * kGap) / kGalleryCols);
        cellHeight = cellWidth * 9 / 16;
    }
    engine::Vec2 size() const { return {cellWidth, cellHeight}; }
    float width() const { return kGalleryCols * cellWidth + (kGalleryCols - 1) * kGap; }
    float height() const { return kGalleryRows * cellHeight + (kGalleryRows - 1) * kGap; }
    // Takes a 1-based row and column. x is the cell's centre measured from the middle of the grid:
    // with cells 352 wide, column 1 lies at -746 + 176 = -570 and column 2 at -190.
    engine::Vec2 position(int row, int col) const
    {
        return {-width() / 2 + cellWidth / 2 + float(col - 1) * (cellWidth + kGap),
                kTop + float(row - 1) * (cellHeight + kGap)};
    }

    static constexpr int kTallRows = (kGalleryRows * kGalleryCols + kTallCols - 1) / kTallCols;
    static engine::Vec2 tallSize() { return {kTallCellWidth, kTallCellWidth * 9 / 16}; }
    static float tallWidth() { return kTallCols * kTallCellWidth + (kTallCols - 1) * kGap; }
    static float tallHeight() { return kTallRows * tallSize().y + (kTallRows - 1) * kGap; }
    static engine::Vec2 tallPosition(int row, int col)
    {
        // Turns the cell back into its zero-based reading index before spreading it over three
        // columns; row 2, column 1 is index 4, the fifth cell in either shape.
        return novel::gridCell((row - 1) * kGalleryCols + col - 1, kTallCols, tallSize(), {kGap, kGap},
                               menu_style::kTallTop + 40);
    }
};

engine::Object& lockedTile(engine::Object& parent, std::string name, const GridLayout& layout, int row, int col)
{
    auto& o = parent.createChild(std::move(name));
    o.addComponent<engine::RectTransform>().place({0.5f, 0.f}, layout.position(row, col), layout.size());
    placeTall(o, {0.5f, 0.f}, GridLayout::tallPosition(row, col), GridLayout::tallSize());
    o.addComponent<engine::Image>().setPicture(engine::loadPictureResource("Art/gallery_locked"));
    return o;
}

} // namespace

void GalleryGridController::start()
{
    // All twelve answers first, then the looks; row 4 keys are never read.
    std::array<bool, kGalleryButtons> open {};
    for (int r = 1; r <= kGalleryRows; ++r)
        for (int c = 1; c <= kGalleryCols; ++c) {
            std::string key = pref::familyKey(PrefKey::GalleryCell, ActorGalleryName, r, c);
            // Zero and negative values leave the cell locked. Row 2, column 3 lands at index 6,
            // the same row-by-row order that cells uses.
            open[std::size_t((r - 1) * kGalleryCols + c - 1)] = pref::getMemberInt(key) > 0;
        }
    for (int r = 1; r <= kGalleryRows; ++r)
        for (int c = 1; c <= kGalleryCols; ++c)
            openImage(r, c, open[std::size_t((r - 1) * kGalleryCols + c - 1)]);
}

void GalleryGridController::update()
{
    if (engine().input().backPressed())
        onBackClick();
}

void GalleryGridController::openImage(int row, int col, bool isOpen)
{
    // Positions outside the grid are ignored, since the index below would fall outside cells.
    if (row < 1 || row > kGalleryRows || col < 1 || col > kGalleryCols)
        return;
    auto& cell = cells[std::size_t((row - 1) * kGalleryCols + col - 1)];
    if (isOpen) {
        if (cell.closed)
            cell.closed->setActive(false);
        if (cell.open) {
            cell.open->setActive(true);
            // The thumbnail is fetched only for a cell that shows it.
            auto* image = cell.open->getComponent<engine::Image>();
            int background = backgroundForGalleryKey(pref::familyKey(PrefKey::GalleryCell, ActorGalleryName, row, col));
            auto* controller = StoryServices::find(engine());
            // A picture already set is kept. The fetch also needs the story controller and a
            // background id; an id of 0 means that no background unlocks this cell.
            if (image && !image->picture && controller && background != 0)
                image->setPicture(controller->getBackgroundSprite(std::to_string(background)));
            // Without its picture the cell is a plain dark tile rather than a white block.
            if (image && !image->picture)
                image->color = menu_style::kButton;
        }
    } else {
        if (cell.closed)
            cell.closed->setActive(true);
        if (cell.open)
            cell.open->setActive(false);
    }
}

// Numbers count from 1 while pictureButtons counts from 0. An empty entry does nothing, as with
// button 12 of the Sorei grid. The grid scene is not pushed on the back stack, because the picture
// screen returns to it by name.
void GalleryGridController::OnClickImage(int number)
{
    if (number < 1 || number > kGalleryButtons)
        return;
    std::string_view scene = m_grid.pictureButtons[std::size_t(number - 1)];
    if (!scene.empty())
        engine().loadScene(std::string(scene));
}

void GalleryGridController::onBackClick() { goBack(engine()); }

void ComingGalleryController::update()
{
    if (engine().input().backPressed())
        onBackClick();
}

void ComingGalleryController::onBackClick() { goBack(engine()); }

void buildGalleryGridScene(engine::Engine& e, const GalleryGridRow& grid)
{
    auto& canvas = menu::buildScreen(e, {"gallery_background", 16});
    // The controller keeps a reference to grid, and the button handlers keep one to c, so the row
    // and the component have to outlive the screen's use of them.
    auto& c = menu::controllerObject(e, "Main_" + std::string(grid.route) + "_ImageController")
                  .addComponent<GalleryGridController>(grid);
    menu::title(canvas, std::string(grid.route) + "'s Pictures");
    GridLayout layout(e);
    auto& gridPanel = menu::panel(canvas, "GridPanel", {0.5f, 0.f}, {0, GridLayout::kTop - 40},
                                  {layout.width() + 80, layout.height() + 80});
    placeTall(gridPanel, {0.5f, 0.f}, {0, menu_style::kTallTop},
              {GridLayout::tallWidth() + 80, GridLayout::tallHeight() + 80});

    for (int r = 1; r <= kGalleryRows; ++r)
        for (int col = 1; col <= kGalleryCols; ++col) {
            int number = (r - 1) * kGalleryCols + col;
            auto& cell = c.cells[std::size_t(number - 1)];
            std::string suffix = cellSuffix(r, col);
            cell.closed = &lockedTile(canvas, suffix + "Closed", layout, r, col);

            auto& open = canvas.createChild(suffix + "Open");
            open.addComponent<engine::RectTransform>().place({0.5f, 0.f}, layout.position(r, col), layout.size());
            placeTall(open, {0.5f, 0.f}, GridLayout::tallPosition(r, col), GridLayout::tallSize());
            auto& thumbnail = open.addComponent<engine::Image>();
            thumbnail.color = engine::Color::white();
            thumbnail.preserveAspect = true;
            // number is captured by value because it ends with each loop pass, while c is captured
            // by reference.
            auto& tap = menu::button(
                open, "OnClickImage" + std::to_string(number), "", {0.5f, 0.5f}, {0, 0},
                [&c, number] { c.OnClickImage(number); }, layout.size(), 36, engine::Color::clear());
            placeTall(tap.object(), {0.5f, 0.5f}, {0, 0}, GridLayout::tallSize());
            // Hidden until start() has read the unlock values, so a locked picture does not show
            // first.
            open.setActive(false);
            cell.open = &open;
        }
    menu::backButton(canvas, [&c] { c.onBackClick(); });
}

void buildComingGalleryScene(engine::Engine& e, std::string_view scene)
{
    auto& canvas = menu::buildScreen(e, {"gallery_background", 16});
    // Drops the 5 characters of "Main_" and the 6 of "_Image", so the scene name must have both:
    // from "Main_Abc_Image", 14 long, 3 characters remain, "Abc".
    std::string route(scene.substr(5, scene.size() - 5 - 6)); // "Main_<route>_Image"
    auto& c = menu::controllerObject(e, "Main_" + route + "_ImageController").addComponent<ComingGalleryController>();
    menu::title(canvas, route + "'s Pictures");
    GridLayout layout(e);
    for (int r = 1; r <= kGalleryRows; ++r)
        for (int col = 1; col <= kGalleryCols; ++col)
            lockedTile(canvas, cellSuffix(r, col) + "Closed", layout, r, col);
    auto& soon = menu::label(canvas, "ComingSoon", route + "'s story is coming soon.", {0.5f, 1.f}, {0, -50},
                             {1200, 70}, 44, engine::TextAlign::Center, menu_style::kGold);
    placeTall(soon.object(), {0.5f, 1.f}, {0, -120}, {1000, 140});
    menu::backButton(canvas, [&c] { c.onBackClick(); });
}

} // namespace novel
