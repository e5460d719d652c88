#pragma once
// The settings outside play: text speed, font size, music volume, text backdrop
// opacity, and a way to the player-name screen.
#include "engine/core/component.h"

#include <string>

namespace engine {
class Engine;
class Slider;
}

namespace novel {

class MainSettingsController : public engine::Component {
public:
    std::string goBackSceneName;
    engine::Object* musicControllerObject = nullptr;
    engine::Slider* VolumeSlider = nullptr;
    engine::Slider* TextAlphaSlider = nullptr;

    void start() override;
    void update() override;

    void ClickTextSpeed1();
    void ClickTextSpeed2();
    void ClickTextSpeed3();
    void ClickFontSize1();
    void ClickFontSize2();
    void ClickFontSize3();
    void ClickFontSize4();
    void OnMusicVolumeChange(float value);
    void OnTextBackgroundChange(float value);
    void OnClickChangePlayerName();
    void onBackClick();
};

void buildSettingsScene(engine::Engine& e);

} // namespace novel
