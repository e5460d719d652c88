/*
 * Builds whole menu screens out of engine objects and the shared ui helpers, and returns
 * references or pointers into the object tree, which the caller then fills or wires up.
 * buildScreen comes first: it makes the camera, the world pictures and the canvas, and its result
 * is the parent under which the other helpers put titles, cards and buttons. The band, the title
 * and the route cards carry a second placement, set with placeTall, for views taller than wide.
 * Between calls only the star picture is kept; other state lives in the objects made.
 */
#include "kit/menu_builder.h"

#include "core/route_table.h"
#include "engine/assets/picture_resource.h"
#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "engine/render/picture.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/text_layout.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "kit/cover_image.h"
#include "kit/cover_view.h"
#include "kit/menu_text_scale.h"
#include "kit/rotate.h"
#include "kit/tall_layout.h"
#include "kit/twinkle_star.h"
#include "kit/ui_builder.h"
#include "kit/view_corner.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace novel::menu {

namespace {

using engine::Vec2;

// A soft four-pointed sparkle, drawn once.
engine::PictureRef starPicture()
{
    // The static runs the drawing code on the first call only, so the twinkling stars and the
    // spinner share one picture. A change to its pixels would show in all of them.
    static engine::PictureRef picture = [] {
        constexpr int size = 64;
        std::vector<std::uint8_t> pixels(size * size * 4);
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                // Distances from the centre along each axis, from 1/64 at the middle pixels to
                // 63/64 at the rim. Sampling at pixel centres (the added 0.5) keeps the star
                // symmetric.
                float u = std::fabs((x + 0.5f) / size * 2 - 1), v = std::fabs((y + 0.5f) / size * 2 - 1);
                // The square roots pull the shape in between the axes, which makes the four
                // points. With u a quarter and v near 0.016, rays is about 0.375; with both a
                // quarter it is already 0, and only the glow is left there.
                float rays = std::max(0.f, 1 - (std::sqrt(u) + std::sqrt(v)));
                float glow = std::exp(-(u * u + v * v) * 18);
                // At the middle pixels rays is 0.75, so the sum is above 1.65. Without the cap, a
                // * 255 would not fit the byte it is stored in.
                float a = std::min(1.f, rays * 2.2f + glow);
                auto* p = &pixels[(std::size_t(y) * size + x) * 4];
                // The colour is the same in every pixel; alpha alone draws the star.
                p[0] = 255, p[1] = 246, p[2] = 214, p[3] = std::uint8_t(a * 255);
            }
        return std::make_shared<engine::Picture>("TwinkleStar", size, size, std::move(pixels));
    }();
    return picture;
}

} // namespace

engine::Object& buildScreen(engine::Engine& e, const ScreenOptions& options)
{
    auto& cameraObject = e.createObject("Main Camera");
    cameraObject.setTag("MainCamera");
    cameraObject.addComponent<engine::Camera>().background = engine::Color::rgb(8, 10, 22);

    // Without art no background object is made, and the camera's background colour fills the view.
    if (!options.art.empty()) {
        auto& art = e.createObject("Background");
        auto& sprite = art.addComponent<engine::SpriteRenderer>();
        sprite.setPicture(engine::loadPictureResource("Art/" + std::string(options.art)));
        sprite.sortingOrder = -10;
        // The words of a 16:9 picture lie in its middle three quarters across and four
        // fifths down: a quarter larger than whole still shows them.
        art.addComponent<CoverView>().maxZoom = options.artHasWords ? 1.25f : 0;
    }
    for (int i = 0; i < options.stars; ++i) {
        auto& star = e.createObject("TwinkleStar");
        star.transform().setLocalScale({1.4f, 1.4f, 1});
        star.addComponent<engine::SpriteRenderer>().setPicture(starPicture());
        star.addComponent<TwinkleStar>();
    }

    if (options.spinner) {
        auto& spinner = e.createObject("SpinningStar");
        spinner.transform().setLocalScale({2.2f, 2.2f, 1});
        spinner.addComponent<ViewCorner>();
        auto& sprite = spinner.addComponent<engine::SpriteRenderer>();
        sprite.setPicture(starPicture());
        // It turns a little every frame; a few steps a second look the same.
        sprite.decoration = true;
        spinner.addComponent<Rotate>();
    }

    auto& canvasObject = e.createObject("Canvas");
    canvasObject.addComponent<engine::Canvas>().tallReferenceResolution = menu_style::kTallLayoutArea;
    canvasObject.addComponent<engine::RectTransform>();
    canvasObject.addComponent<TallLayout>();
    // MenuTextScale must sit on the canvas object itself, and at the top level: it looks for the
    // Canvas beside it, sizes the labels below it, and its refresh searches only root objects.
    canvasObject.addComponent<MenuTextScale>();
    // The screen lies in a band as wide as the view and as high as the layout area,
    // across the middle: on a view taller than 16:9 it stays together, over the middle
    // of the artwork, rather than spreading to the top and bottom edges.
    auto& area = canvasObject.createChild("LayoutArea");
    auto& band = area.addComponent<engine::RectTransform>();
    band.anchorMin = {0, 0.5f};
    band.anchorMax = {1, 0.5f};
    band.sizeDelta = {0, menu_style::kLayoutArea.y};
    // Copied once the anchors are set, so the upright placement keeps them and differs only in
    // height, 1920 instead of 1080.
    Placement tall = Placement::of(band);
    tall.size = {0, menu_style::kTallLayoutArea.y};
    placeTall(area, tall);
    return area;
}

// The layout area is only a first size: CoverImage fits the picture at its start and again in
// every late update. The picture takes no raycasts, so it cannot catch taps meant for controls.
engine::Image& coverImage(engine::Object& parent, std::string_view art)
{
    auto& o = parent.createChild("Art");
    auto& image = o.addComponent<engine::Image>();
    image.raycastTarget = false;
    image.setPicture(engine::loadPictureResource("Art/" + std::string(art)));
    o.addComponent<engine::RectTransform>().place({0.5f, 0.5f}, {0, 0}, menu_style::kLayoutArea);
    o.addComponent<CoverImage>();
    return image;
}

engine::Object& controllerObject(engine::Engine& e, std::string name) { return e.createObject(std::move(name)); }

engine::Object& panel(engine::Object& parent, std::string name, Vec2 anchor, Vec2 position, Vec2 size,
                      engine::Color color)
{
    return ui::box(parent, std::move(name), anchor, position, size, color).object();
}

engine::Label& label(engine::Object& parent, std::string name, std::string text, Vec2 anchor, Vec2 position, Vec2 size,
                     int fontSize, engine::TextAlign align, engine::Color color)
{
    return ui::label(parent, std::move(name), std::move(text), anchor, position, size, fontSize, align, color);
}

engine::Label& title(engine::Object& parent, std::string text, float y)
{
    // A dark plate behind the heading keeps it readable on light artwork too.
    const float textWidth = engine::TextMeasure::width(text, menu_style::kTitleSize) + 90;
    // The text is measured before it is moved into the label below. A text 600 wide gives a plate
    // of 690 and a heading box of 650; one of 1600 is held to 1500, or to 1000 upright.
    float width = std::min(1500.f, textWidth);
    auto& plate =
        panel(parent, "TitlePlate", {0.5f, 0.f}, {0, y - 6}, {width, 100}, engine::Color::rgb(14, 16, 32, 0.72f));
    plate.getComponent<engine::Image>()->raycastTarget = false;
    auto& heading = label(plate, "Title", std::move(text), {0.5f, 0.5f}, {0, 0}, {width - 40, 90},
                          menu_style::kTitleSize, engine::TextAlign::Center, menu_style::kGold);
    // Upright, the heading goes under the back button, as wide as the view leaves it.
    const float tallWidth = std::min(1000.f, textWidth);
    placeTall(plate, {0.5f, 0.f}, {0, menu_style::kTallTitleY - 6}, {tallWidth, 100});
    placeTall(heading.object(), {0.5f, 0.5f}, {0, 0}, {tallWidth - 40, 90});
    heading.minFontSize = menu_style::kTallMinTextSize;
    return heading;
}

engine::Button& button(engine::Object& parent, std::string handler, std::string text, Vec2 anchor, Vec2 position,
                       std::function<void()> onClick, Vec2 size, int fontSize, engine::Color color)
{
    const ui::ButtonLook look {color, menu_style::kText, fontSize, engine::Color::rgb(255, 236, 200),
                               engine::Color::rgb(190, 170, 150)};
    return ui::button(parent, std::move(handler), std::move(text), anchor, position, size, look, std::move(onClick));
}

// The button's own caption stays empty, since the name has its own label over the plate, and white
// leaves the portrait's colours untinted. The height is 2.2 times the width, a ratio routeCards
// repeats for its upright grid, so the two must change together.
engine::Button& characterCard(engine::Object& parent, std::string handler, std::string_view name, std::string_view art,
                              std::string_view note, Vec2 position, float width, std::function<void()> onClick)
{
    float height = width * 2.2f;
    auto& b = button(parent, std::move(handler), "", {0.5f, 0.5f}, position, std::move(onClick), {width, height}, 40,
                     engine::Color::white());
    b.object().getComponent<engine::Image>()->setPicture(engine::loadPictureResource("Art/" + std::string(art)));
    panel(b.object(), "NamePlate", {0.5f, 1.f}, {0, 0}, {width, 110});
    label(b.object(), "Name", std::string(name), {0.5f, 1.f}, {0, -40}, {width, 60}, 40, engine::TextAlign::Center,
          menu_style::kGold);
    if (!note.empty()) {
        // A ribbon across the card just above its name plate, clear of the face; a narrow
        // card takes it on two lines.
        auto& ribbon = panel(b.object(), "NoteRibbon", {0.5f, 1.f}, {0, -124}, {width, 96});
        label(ribbon, "Note", std::string(note), {0.5f, 0.5f}, {0, 0}, {width - 12, 90}, 36, engine::TextAlign::Center,
              menu_style::kText);
    }
    return b;
}

void routeCards(engine::Object& canvas, const std::function<void(const RouteRow&)>& open)
{
    // Each route gets an equal share of 1800 units, less a gap of 20. Six routes come to exactly
    // 280, fewer stay at that cap, and eight get 205 each.
    const float width = std::min(280.f, (menu_style::kLayoutArea.x - 120) / float(std::size(kRoutes)) - 20);
    const Vec2 size {width, width * 2.2f};
    // Centre of the first card, chosen so that the row is centred on 0. Four cards 280 wide stand
    // at -450, -150, 150 and 450.
    float x = -(width + 20) * (float(std::size(kRoutes)) - 1) / 2;
    int index = 0;
    for (const RouteRow& route : kRoutes) {
        // The click handler outlives this call, so it holds its own copy of `open`. The route is
        // held by reference into kRoutes, not to a local copy.
        auto& card = characterCard(canvas, std::string(route.chooserHandler), route.name, route.cardArt, route.cardNote,
                                   {x, 40}, width, [open, &route] { open(route); });
        placeTall(card.object(), {0.5f, 0.f}, gridCell(index++, 3, size, {30, 40}, menu_style::kTallTop), size);
        x += width + 20;
    }
}

engine::Button& backButton(engine::Object& parent, std::function<void()> onClick)
{
    return button(parent, "onBackClick", "Back", {0.f, 0.f}, {40, 36}, std::move(onClick), {240, 84},
                  menu_style::kButtonTextSize, menu_style::kButtonAccent);
}

// The returned pointers own nothing and are good only while the box's objects exist. Title and
// text start empty, to be set when a message is shown.
MessageBoxParts messageBox(engine::Object& canvas, std::function<void()> onClose)
{
    // A full-screen backdrop keeps taps off the screen while a message shows.
    engine::Object* root = &canvas;
    // Climbs to the nearest object with a Canvas, or to the topmost one if there is none. The band
    // from buildScreen is only as high as the layout area, so a backdrop filling it would leave
    // the rest of a taller view open to taps.
    while (root->parent() && !root->getComponent<engine::Canvas>())
        root = root->parent();
    auto& box = root->createChild("MessageBox");
    box.setTag(std::string(ui::kPanelTag));
    box.addComponent<engine::RectTransform>().fill();
    box.addComponent<engine::Image>().color = engine::Color::rgb(0, 0, 0, 0.55f);
    auto& card = panel(box, "MessagePanel", {0.5f, 0.5f}, {0, 0}, {1000, 420}, engine::Color::rgb(20, 22, 44));
    MessageBoxParts parts;
    parts.box = &box;
    parts.title = &label(card, "MessageTitle", "", {0.5f, 0.f}, {0, 30}, {920, 70}, menu_style::kTitleSize,
                         engine::TextAlign::Center, menu_style::kGold);
    parts.text = &label(card, "MessageText", "", {0.5f, 0.f}, {0, 115}, {920, 170}, menu_style::kSmallTextSize,
                        engine::TextAlign::Top);
    button(card, "onCloseMessageBox", "OK", {0.5f, 1.f}, {0, -30}, std::move(onClose), {260, 84});
    // The box has to start hidden: MessageBoxScreen takes an active box for a message still
    // showing and drops the new one.
    box.setActive(false);
    return parts;
}

} // namespace novel::menu
