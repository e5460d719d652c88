#pragma once
// The first screen: writes the default preferences that are missing, shows the splash
// art, fades it out and goes on to the intro movie, the player-name screen or the
// main menu.
#include "engine/core/component.h"

#include <string>

namespace engine {
class CanvasGroup;
class Engine;
} // namespace engine

namespace novel {

class MainSplashController : public engine::Component {
public:
    engine::CanvasGroup* canvasGroup = nullptr;
    float changeSceneInSeconds = 2.5f;
    std::string introMovieScene;
    std::string playerNameScene;
    std::string mainMenuScene;
    bool clearPreferences = false;

    void start() override;

    engine::Task setDefaultPrefs();
    engine::Task loadSceneAfterDelay(float delay);
    void FadeOut();
    engine::Task FadeCanvasGroup(engine::CanvasGroup* cg, float start, float end, float lerpTime);

private:
    std::string nextScene() const;
};

void buildSplashScene(engine::Engine& e);

} // namespace novel
