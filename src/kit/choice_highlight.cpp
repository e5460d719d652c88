/*
 * Paints the button of the choice nearest the present value in the marked colour and the others in
 * the normal one. refresh() drives it: it first brings the captions to one font size, then sets
 * the colours. The engine is marked dirty only where a size or colour really changed.
 */
#include "kit/choice_highlight.h"

#include "engine/core/engine.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"

#include <algorithm>
#include <cmath>

namespace novel {

// Gives -1 when there is nothing to compare, and refresh() then paints no button as marked.
int ChoiceHighlight::markedIndex() const
{
    if (choices.empty() || !present)
        return -1;
    float value = present();
    int best = 0;
    // With `<=` a tie goes to the later choice: for values 0, 1 and 2 and a present value of 0.5,
    // index 1 wins.
    for (int i = 1; i < int(choices.size()); ++i)
        if (std::abs(choices[std::size_t(i)].value - value) <= std::abs(choices[std::size_t(best)].value - value))
            best = i;
    return best;
}

void ChoiceHighlight::evenCaptions()
{
    std::vector<engine::Label*> captions;
    for (const Choice& choice : choices)
        if (choice.button)
            if (engine::Object* text = choice.button->object().findChild("Text"))
                if (auto* label = text->getComponent<engine::Label>())
                    captions.push_back(label);
    auto seen = [&captions] {
        std::vector<int> out;
        for (const engine::Label* label : captions) {
            const auto* rect = label->getComponent<engine::RectTransform>();
            out.push_back(label->fontSize);
            out.push_back(rect ? int(rect->rect().width) : 0);
        }
        return out;
    };
    if (captions.empty() || seen() == m_captionsSeen)
        return;
    int smallest = captions.front()->shownFontSize();
    for (const engine::Label* label : captions)
        smallest = std::min(smallest, label->shownFontSize());
    for (engine::Label* label : captions)
        if (label->fontSize != smallest) {
            label->fontSize = smallest;
            engine().markDirty();
        }
    // Taken after the sizes are written; an earlier snapshot would differ on the next call and
    // repeat the pass.
    m_captionsSeen = seen();
}

void ChoiceHighlight::refresh()
{
    evenCaptions();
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
