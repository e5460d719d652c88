/*
 * Polls the label's preferred height on each update and copies it to the box.
 */
#include "menus/text_fitter.h"

#include "engine/core/engine.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"

namespace novel {

void TextFitter::start()
{
    rt = getComponent<engine::RectTransform>();
    txt = getComponent<engine::Label>();
}

void TextFitter::update()
{
    if (!rt || !txt)
        return;
    float height = txt->preferredHeight();
    // Comparing first means an unchanged height does not mark the engine dirty.
    if (rt->sizeDelta.y != height) {
        rt->sizeDelta.y = height;
        engine().markDirty();
    }
}

} // namespace novel
