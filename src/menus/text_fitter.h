#pragma once
// Keeps a text box exactly as tall as its text; the width stays.
#include "engine/core/component.h"

namespace engine {
class Label;
class RectTransform;
} // namespace engine

namespace novel {

class TextFitter : public engine::Component {
public:
    engine::RectTransform* rt = nullptr;
    engine::Label* txt = nullptr;

    void start() override;
    void update() override;
};

} // namespace novel
