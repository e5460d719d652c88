#include "kit/menu_text_scale.h"

#include "engine/core/engine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "kit/menu_style.h"
#include "state/pref_access.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

namespace novel {

float MenuTextScale::factor()
{
    int step = std::clamp(pref::get<PrefKey::MenuTextSize>(), 0, kSteps - 1);
    return kStepFactors[step];
}

void MenuTextScale::start()
{
    m_screenSize = engine().screenSize();
    applyAll();
}

void MenuTextScale::applyAll()
{
    m_labels.clear();
    const float f = factor();
    auto* canvas = getComponent<engine::Canvas>();
    const int floor = canvas && canvas->tall() ? menu_style::kTallMinTextSize : 0;
    std::function<void(engine::Object&)> visit = [&](engine::Object& o) {
        if (o.isDestroyed())
            return;
        if (auto* label = o.getComponent<engine::Label>()) {
            auto* base = o.getComponent<MenuTextBase>();
            if (!base) {
                base = &o.addComponent<MenuTextBase>();
                base->baseSize = label->fontSize;
            }
            fit(*label, *base, f, floor);
            m_labels.push_back(label);
        }
        for (auto& child : o.children())
            visit(*child);
    };
    visit(object());
}

// A label whose text or width changed since it was sized is sized again.
void MenuTextScale::lateUpdate()
{
    // Controllers fill their screens in their own start: the first frame's end sees all.
    if (!m_sawFirstFrame) {
        m_sawFirstFrame = true;
        applyAll();
        return;
    }
    // A new view size changes every box's width: all are fitted again.
    if (engine().screenSize() != m_screenSize) {
        m_screenSize = engine().screenSize();
        applyAll();
        return;
    }
    // The setting is read from the store only when a label needs it: an idle menu
    // runs this every frame.
    std::optional<float> f;
    int floor = 0;
    bool gone = false;
    for (engine::Label* label : m_labels) {
        if (label->object().isDestroyed()) {
            gone = true;
            continue;
        }
        // Only a changed text needs its size found again.
        if (auto* base = label->getComponent<MenuTextBase>(); base && base->fittedText != label->text) {
            if (!f) {
                f = factor();
                auto* canvas = getComponent<engine::Canvas>();
                floor = canvas && canvas->tall() ? menu_style::kTallMinTextSize : 0;
            }
            fit(*label, *base, *f, floor);
        }
    }
    if (gone)
        applyAll();
}

void MenuTextScale::fit(engine::Label& label, MenuTextBase& base, float factor, int floor)
{
    auto* rect = label.getComponent<engine::RectTransform>();
    const engine::Vec2 box = rect ? engine::Vec2 {rect->rect().width, rect->rect().height} : engine::Vec2 {};
    if (base.fittedText == label.text && base.fittedBox == box && base.fittedFactor == factor &&
        base.fittedFloor == floor && label.fontSize == base.fittedSize)
        return;
    base.fittedText = label.text;
    base.fittedBox = box;
    base.fittedFactor = factor;
    base.fittedFloor = floor;
    // A tall view raises the smallest texts to a size that reads on a phone; like a
    // larger step, the raise gives way where the box cannot hold it.
    int size = std::max(1, int(std::lround(float(std::max(base.baseSize, floor)) * factor)));
    label.fontSize = size;
    if (rect && !label.text.empty() && size > base.baseSize) {
        const float room = rect->rect().height + 0.5f;
        while (size > base.baseSize && label.preferredHeight() > room)
            label.fontSize = --size;
    }
    base.fittedSize = label.fontSize;
}

void MenuTextScale::refresh(engine::Engine& engine)
{
    for (engine::Object* root : engine.roots())
        if (auto* scale = root->getComponent<MenuTextScale>())
            scale->applyAll();
}

} // namespace novel
