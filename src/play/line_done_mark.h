#pragma once
// LineDoneMark: a small still marker at the end of the dialogue box while the story
// waits for a tap (a line finished, or a picture with no text), so that a new reader
// knows to tap. It changes only when the waiting starts or ends, so an idle screen
// stays idle.
#include "engine/core/component.h"

namespace novel {

class Game_PlayController;

class LineDoneMark : public engine::Component {
public:
    static constexpr const char* kName = "LineDoneMark";

    Game_PlayController* play = nullptr;
    engine::Object* mark = nullptr; // the marker's object, shown and hidden

    void lateUpdate() override;
};

} // namespace novel
