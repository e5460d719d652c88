#pragma once
// The two screens that close a stretch of play: "Game_Play_Ending" after the end of a
// story or chapter, "Game_Play_ComingSoon" after a scene of a locked chapter. Both show
// their artwork, play the menu track, and on a tap (or Escape or Space) go to the
// scene stored under "End_Game_Redirect", "Main_Menu" when there is none.
#include "engine/core/component.h"

#include <memory>

namespace engine {
class AudioClip;
class AudioSource;
} // namespace engine

namespace novel {

class StoryServices;

class EndScreenController : public engine::Component {
public:
    engine::Object* gameControllerObject = nullptr;
    StoryServices* gameController = nullptr;
    engine::Object* musicControllerObject = nullptr;
    engine::AudioSource* musicPlayer = nullptr;
    std::shared_ptr<engine::AudioClip> musicClip;

    void start() override;
    void update() override;
    void OnSrceenTap();
};

// The two screens behave the same; they differ only in the scene that holds them.
using Game_Play_EndingController = EndScreenController;
using Game_Play_ComingSoonController = EndScreenController;

} // namespace novel
