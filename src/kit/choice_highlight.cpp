/*
 * Colours the button whose value lies nearest the present one, and marks the engine dirty only
 * when a colour changes.
 */
#include "kit/choice_highlight.h"

#include "engine/core/engine.h"
#include "engine/ui/image.h"

#include <cmath>

namespace novel {

int ChoiceHighlight::markedIndex() const
{
    if (choices.empty() || !present)
        return -1;
    float value = present();
    int best = 0;
    // With <=, a tie goes to the later entry: for values 1 and 2, a present value of 1.5 marks
    // index 1. This is the higher choice as long as the list ascends.
    for (int i = 1; i < int(choices.size()); ++i)
        if (std::abs(choices[std::size_t(i)].value - value) <= std::abs(choices[std::size_t(best)].value - value))
            best = i;
    return best;
}

void ChoiceHighlight::refresh()
{
    int chosen = markedIndex();
    for (int i = 0; i < int(choices.size()); ++i) {
        engine::Image* button = choices[std::size_t(i)].button;
        if (!button)
            continue;
        engine::Color want = i == chosen ? marked : normal;
        if (button->color.r != want.r || button->color.g != want.g || button->color.b != want.b ||
            button->color.a != want.a) {
            button->color = want;
            engine().markDirty();
        }
    }
}

} // namespace novel
