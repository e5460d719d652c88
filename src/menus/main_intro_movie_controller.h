#pragma once
// Plays the intro movie once, with its soundtrack at the music volume; at its end records
// that it was shown and goes on to the screen at position 2 of the scene list. There is
// no skip control.
#include "engine/core/component.h"

namespace engine {
class AudioSource;
class Engine;
class VideoPlayer;
} // namespace engine

namespace novel {

class MainIntroMovieController : public engine::Component {
public:
    engine::VideoPlayer* vid = nullptr;
    engine::AudioSource* soundtrack = nullptr;

    void start() override;
    void CheckOver(engine::VideoPlayer& player);
};

void buildIntroMovieScene(engine::Engine& e);

} // namespace novel
