#pragma once
// A star that appears at a random place in the view, pulses in size at random
// intervals and, half of the time, turns slowly. Every parameter is drawn at start.
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace novel {

class TwinkleStar : public engine::Component {
public:
    engine::Object* _starObject = nullptr;
    float _rotationSpeed = 2; // degrees per second
    bool _rotate = true;
    bool _rotateForwards = true;
    float _scaleStartSize = 1;
    float _scaleMinSize = 0.1f;
    float _scaleMaxSize = 0.75f;
    float _scaleStep = 0.1f;
    float _scaleSpeed = 2; // per second
    engine::Vec3 _scaleTargetScale;
    engine::Vec3 _scaleBaseScale;
    float _scaleCurrScale = 0;

    void start() override;
    void update() override;

    // Schedules the next pulse (and the next call of itself) after a random delay.
    void RandomizeSparkle();
    // One pulse: the size factor steps up or down, within its bounds.
    void ChangeSize();
    void RotateStar();
};

} // namespace novel
