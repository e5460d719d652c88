/*
 * At start the star draws its random parameters, takes its first scale and sets off a chain of
 * delayed pulses. A pulse moves only the target scale; update() then eases the visible scale
 * towards that target frame by frame and turns the star if it was picked to rotate.
 */
#include "kit/twinkle_star.h"

#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"

#include <algorithm>

namespace novel {

void TwinkleStar::start()
{
    auto& random = engine().random();
    _scaleStartSize = random.range(0.1f, 0.5f);
    _scaleMinSize = random.range(0.1f, 0.2f);
    _scaleMaxSize = random.range(0.2f, 0.75f);
    _scaleStep = random.range(0.1f, 0.5f);
    _scaleSpeed = random.range(0.2f, 2.f);
    _starObject = &object();

    float rx = random.range(0.f, 1.f);
    float ry = random.range(0.f, 1.f);
    // Without a main camera the star stays where it was placed.
    if (auto* camera = engine::Camera::main()) {
        engine::Vec3 world = camera->viewportToWorldPoint({rx, ry, 0});
        transform().setPosition({world.x, world.y, 0});
    }

    // Read before the scale is changed: later targets multiply this base, so pulses do not
    // compound.
    _scaleBaseScale = transform().localScale();
    transform().setLocalScale(_scaleBaseScale * _scaleStartSize);
    _scaleCurrScale = _scaleStartSize;
    _scaleTargetScale = _scaleBaseScale * _scaleStartSize;

    _rotate = random.range(0.f, 1.f) > 0.5f;
    _rotateForwards = random.range(0.f, 1.f) > 0.5f;
    // A star keeps changing a little every frame; a few steps a second look the same.
    if (auto* sprite = object().getComponent<engine::SpriteRenderer>())
        sprite->decoration = true;
    RandomizeSparkle();
}

void TwinkleStar::update()
{
    if (_rotate)
        RotateStar();
    // The cap stops a long frame from overshooting. At speed 2, a 0.1 s frame closes a fifth of
    // the gap.
    float t = std::min(1.f, _scaleSpeed * float(engine().clock().deltaTime()));
    engine::Vec3 s = transform().localScale();
    transform().setLocalScale(s + (_scaleTargetScale - s) * t);
    engine().markDirty();
}

void TwinkleStar::RandomizeSparkle()
{
    double delay = engine().random().range(0.1f, 5.f);
    // Both calls share one delay, so a single chain stays pending.
    invoke([this] { ChangeSize(); }, delay);
    invoke([this] { RandomizeSparkle(); }, delay);
}

void TwinkleStar::ChangeSize()
{
    if (engine().random().range(0.f, 1.f) > 0.5f)
        _scaleCurrScale += _scaleStep;
    else
        _scaleCurrScale -= _scaleStep;
    // The drawn ranges keep the minimum at or below the maximum, as std::clamp requires. A start
    // size of 0.5 with a maximum of 0.3 comes into bounds at the first pulse.
    _scaleCurrScale = std::clamp(_scaleCurrScale, _scaleMinSize, _scaleMaxSize);
    _scaleTargetScale = _scaleBaseScale * _scaleCurrScale;
}

void TwinkleStar::RotateStar()
{
    engine::Vec3 e = transform().localEulerAngles();
    float step = _rotationSpeed * float(engine().clock().deltaTime());
    e.z += _rotateForwards ? step : -step;
    transform().setLocalEulerAngles(e);
}

} // namespace novel
