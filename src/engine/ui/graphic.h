#pragma once
// What every drawn UI element shares: a colour (with alpha) and whether it takes taps.
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/tree_revision.h"

namespace engine {

class Graphic : public Component {
public:
    Color color = Color::white();
    RevisedField<bool> raycastTarget = true;

    // The alpha it is drawn with: its colour's alpha times every canvas group above it.
    float drawnAlpha() const;

    bool takesTaps() const override { return raycastTarget; }
};

} // namespace engine
