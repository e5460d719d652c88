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
#include "state/pref_access.h"

#include <algorithm>

namespace novel {

namespace {

std::string cellSuffix(int row, int col) { return "Row" + std::to_string(row) + "Col" + std::to_string(col); }

// Grid placement shared by the playable and the coming grids: cells of 16:9, as wide as
// the view allows.
struct GridLayout {
    static constexpr float kGap = 28, kTop = 200;
    float cellWidth, cellHeight;

    explicit GridLayout(const engine::Engine& e)
    {
        cellWidth = std::min(352.f, (menu_style::kLayoutArea.x - 160 - (kGalleryCols - 1) * kGap) / kGalleryCols);
        cellHeight = cellWidth * 9 / 16;
    }
    engine::Vec2 size() const { return {cellWidth, cellHeight}; }
    float width() const { return kGalleryCols * cellWidth + (kGalleryCols - 1) * kGap; }
    float height() const { return kGalleryRows * cellHeight + (kGalleryRows - 1) * kGap; }
    engine::Vec2 position(int row, int col) const
    {
        return {-width() / 2 + cellWidth / 2 + float(col - 1) * (cellWidth + kGap),
                kTop + float(row - 1) * (cellHeight + kGap)};
    }
};

engine::Object& lockedTile(engine::Object& parent, std::string name, const GridLayout& layout, int row, int col)
{
    auto& o = parent.createChild(std::move(name));
    o.addComponent<engine::RectTransform>().place({0.5f, 0.f}, layout.position(row, col), layout.size());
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
    auto& c = menu::controllerObject(e, "Main_" + std::string(grid.route) + "_ImageController")
                  .addComponent<GalleryGridController>(grid);
    menu::title(canvas, std::string(grid.route) + "'s Pictures");
    GridLayout layout(e);
    menu::panel(canvas, "GridPanel", {0.5f, 0.f}, {0, GridLayout::kTop - 40},
                {layout.width() + 80, layout.height() + 80});

    for (int r = 1; r <= kGalleryRows; ++r)
        for (int col = 1; col <= kGalleryCols; ++col) {
            int number = (r - 1) * kGalleryCols + col;
            auto& cell = c.cells[std::size_t(number - 1)];
            std::string suffix = cellSuffix(r, col);
            cell.closed = &lockedTile(canvas, suffix + "Closed", layout, r, col);

            auto& open = canvas.createChild(suffix + "Open");
            open.addComponent<engine::RectTransform>().place({0.5f, 0.f}, layout.position(r, col), layout.size());
            auto& thumbnail = open.addComponent<engine::Image>();
            thumbnail.color = engine::Color::white();
            thumbnail.preserveAspect = true;
            menu::button(
                open, "OnClickImage" + std::to_string(number), "", {0.5f, 0.5f}, {0, 0},
                [&c, number] { c.OnClickImage(number); }, layout.size(), 36, engine::Color::clear());
            open.setActive(false);
            cell.open = &open;
        }
    menu::backButton(canvas, [&c] { c.onBackClick(); });
}

void buildComingGalleryScene(engine::Engine& e, std::string_view scene)
{
    auto& canvas = menu::buildScreen(e, {"gallery_background", 16});
    std::string route(scene.substr(5, scene.size() - 5 - 6)); // "Main_<route>_Image"
    auto& c = menu::controllerObject(e, "Main_" + route + "_ImageController").addComponent<ComingGalleryController>();
    menu::title(canvas, route + "'s Pictures");
    GridLayout layout(e);
    for (int r = 1; r <= kGalleryRows; ++r)
        for (int col = 1; col <= kGalleryCols; ++col)
            lockedTile(canvas, cellSuffix(r, col) + "Closed", layout, r, col);
    menu::label(canvas, "ComingSoon", route + "'s story is coming soon.", {0.5f, 1.f}, {0, -50}, {1200, 70}, 44,
                engine::TextAlign::Center, menu_style::kGold);
    menu::backButton(canvas, [&c] { c.onBackClick(); });
}

} // namespace novel
