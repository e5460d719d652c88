#pragma once
// Marks the button of the present choice in a row of choices (text speed, text size):
// the choice whose value is nearest the present one takes the marked colour, the others
// keep their own. The present value is read every frame, so a choice shows as soon as
// it is made. A value between two choices marks the higher one. The row's captions
// are drawn at one size, the largest at which all of them fit.
#include "engine/core/component.h"
#include "engine/core/math.h"

#include <functional>
#include <vector>

namespace engine {
class Image;
}

namespace novel {

class ChoiceHighlight : public engine::Component {
public:
    struct Choice {
        engine::Image* button = nullptr;
        float value = 0;
    };

    std::vector<Choice> choices;
    std::function<float()> present;
    engine::Color normal;
    engine::Color marked;

    void start() override { refresh(); }
    void update() override { refresh(); }
    // The index of the marked choice; -1 when there are none.
    int markedIndex() const;

private:
    void refresh();
    // The captions of a row keep one size: the one the tightest of them is drawn at.
    void evenCaptions();
    std::vector<int> m_captionsSeen; // their sizes and widths when last evened
};

} // namespace novel
