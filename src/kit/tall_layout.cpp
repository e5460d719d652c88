/*
 * Keeps two placements for an object and copies one of them into its RectTransform when the canvas
 * changes shape. placeTall only records; the move happens in TallLayout::update, or wherever
 * arrange is called.
 */
#include "kit/tall_layout.h"

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

#include <functional>

namespace novel {

Placement Placement::at(engine::Vec2 anchor, engine::Vec2 position, engine::Vec2 size)
{
    // One point serves as both anchors and the pivot, so the size is the real size and never
    // stretches with the parent.
    return {anchor, anchor, anchor, position, size};
}

Placement Placement::of(const engine::RectTransform& rect)
{
    return {rect.anchorMin, rect.anchorMax, rect.pivot, rect.anchoredPosition, rect.sizeDelta};
}

void Placement::applyTo(engine::RectTransform& rect) const
{
    rect.anchorMin = anchorMin;
    rect.anchorMax = anchorMax;
    rect.pivot = pivot;
    rect.anchoredPosition = position;
    rect.sizeDelta = size;
}

void TallLayout::update()
{
    auto* canvas = getComponent<engine::Canvas>();
    const bool tall = canvas && canvas->tall();
    // The optional starts empty and equals neither shape, so the first update always arranges. An
    // object given a tall place after that waits for the next change of shape.
    if (m_arrangedTall == tall)
        return;
    m_arrangedTall = tall;
    arrange(object(), tall);
    engine().markDirty();
}

void TallLayout::arrange(engine::Object& root, bool tall)
{
    std::function<void(engine::Object&)> visit = [&](engine::Object& o) {
        if (o.isDestroyed())
            return;
        if (auto* place = o.getComponent<TallPlace>())
            if (auto* rect = o.getComponent<engine::RectTransform>())
                (tall ? place->tall : place->wide).applyTo(*rect);
        for (auto& child : o.children())
            visit(*child);
    };
    visit(root);
}

TallPlace& placeTall(engine::Object& object, const Placement& tall)
{
    auto* place = object.getComponent<TallPlace>();
    // The wide place is taken on the first call only; a repeated call replaces just the tall one,
    // even if the object is then standing in its tall place.
    if (!place) {
        place = &object.addComponent<TallPlace>();
        if (auto* rect = object.getComponent<engine::RectTransform>())
            place->wide = Placement::of(*rect);
    }
    place->tall = tall;
    return *place;
}

TallPlace& placeTall(engine::Object& object, engine::Vec2 anchor, engine::Vec2 position, engine::Vec2 size)
{
    return placeTall(object, Placement::at(anchor, position, size));
}

engine::Vec2 gridCell(int index, int columns, engine::Vec2 cell, engine::Vec2 gap, float top)
{
    // Columns must not be 0. With three columns of 280 by 616, gaps of 30 and 40 and top 290, the
    // grid is 900 wide and index 4 is column 1, row 1: x = -450 + 140 + 310 = 0, y = 290 + 656 =
    // 946.
    const int col = index % columns, row = index / columns;
    const float width = float(columns) * cell.x + float(columns - 1) * gap.x;
    return {-width / 2 + cell.x / 2 + float(col) * (cell.x + gap.x), top + float(row) * (cell.y + gap.y)};
}

} // namespace novel
