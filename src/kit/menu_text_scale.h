#pragma once
// MenuTextScale: the menus' "Text size" setting applied to every label of a menu
// screen's canvas. Each label grows or shrinks from the size its screen gave it, but
// never beyond what its box holds, so a larger step cannot break a layout: a caption
// that would wrap out of its button keeps the largest size that still fits.
#include "engine/core/component.h"
#include "engine/core/math.h"

#include <string>
#include <vector>

namespace engine {
class Engine;
class Label;
} // namespace engine

namespace novel {

// The size a label was built with, and what it was last fitted to.
class MenuTextBase : public engine::CloneableComponent<MenuTextBase> {
public:
    int baseSize = 0;
    std::string fittedText;
    engine::Vec2 fittedBox {-1, -1};
    float fittedFactor = 0;
    int fittedFloor = 0;
    int fittedSize = 0;
};

class MenuTextScale : public engine::Component {
public:
    // The factor of each step of the setting (0 small, 1 as built, 2 large).
    static constexpr float kStepFactors[] = {0.85f, 1.0f, 1.2f};
    static constexpr int kSteps = 3;
    static float factor();

    void start() override;
    void lateUpdate() override;
    // Finds every label under the canvas and sizes it for the setting.
    void applyAll();
    // Every menu canvas of the scene applies the setting again.
    static void refresh(engine::Engine& engine);

private:
    static void fit(engine::Label& label, MenuTextBase& base, float factor, int floor);
    std::vector<engine::Label*> m_labels; // rebuilt by applyAll; checked every frame
    bool m_sawFirstFrame = false;
    engine::Vec2 m_screenSize;
};

} // namespace novel
