/*
 * Hides the listed objects, has the render backend paint one frame, puts the objects back, then
 * shrinks the frame and encodes it as PNG. The objects are switched on again before the frame is
 * checked, so the early return for a missing or zero-sized frame leaves none of them hidden.
 */
#include "saves/slot_thumbnail.h"

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/render/picture.h"
#include "engine/render/picture_shrinking.h"
#include "engine/render/render_backend.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

namespace novel {

std::vector<std::byte> captureThumbnail(engine::Engine& engine, const std::vector<engine::Object*>& leftOut)
{
    engine::RenderBackend* backend = engine.backend();
    if (!backend)
        return {};
    std::vector<engine::Object*> hidden;
    for (engine::Object* object : leftOut)
        if (object && object->activeSelf()) {
            // Only objects that are on get collected, so one already off stays off and a duplicate
            // is switched back once.
            object->setActive(false);
            hidden.push_back(object);
        }
    engine::PictureRef frame = backend->paintNow(engine);
    for (engine::Object* object : hidden)
        object->setActive(true);
    if (!frame || frame->width() <= 0 || frame->height() <= 0)
        return {};
    const int width = std::min(kThumbnailWidth, frame->width());
    // A 1920 by 1080 frame gives 320 by 180; the lower bound keeps a very flat frame at one row.
    const int height =
        std::clamp(int(std::lround(double(frame->height()) * width / frame->width())), 1, frame->height());
    engine::PictureShrinker shrinker(*frame, width, height);
    std::vector<std::uint8_t> pixels(std::size_t(width) * height * 4);
    shrinker.rows(0, height, pixels.data());
    // A thumbnail is opaque: the view has nothing behind it.
    for (std::size_t i = 3; i < pixels.size(); i += 4)
        pixels[i] = 255;
    engine::Picture small("thumbnail", width, height, std::move(pixels));
    return engine::encodePng(small);
}

} // namespace novel
