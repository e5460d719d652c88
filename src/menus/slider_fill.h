#pragma once
// Shows a slider's value: a fill bar from the left and a handle at the value, kept in
// step with the slider every frame (also when the value was set without a notice).
#include "engine/core/component.h"

namespace engine {
class RectTransform;
class Slider;
} // namespace engine

namespace novel {

class SliderFill : public engine::Component {
public:
    engine::Slider* slider = nullptr;
    engine::RectTransform* fill = nullptr;
    engine::RectTransform* handle = nullptr;

    void lateUpdate() override;
};

} // namespace novel
