#pragma once
// The settings outside play: text speed, font size, music volume, text backdrop
// opacity, the reader's options (auto pause, skipping unread text, reading aloud,
// fullscreen), and a way to the player-name screen.
#include "engine/core/component.h"

#include <string>

namespace engine {
class Engine;
class Label;
class Slider;
class Toggle;
} // namespace engine

namespace novel {

class MainSettingsController : public engine::Component {
public:
    std::string goBackSceneName;
    engine::Object* musicControllerObject = nullptr;
    engine::Slider* VolumeSlider = nullptr;
    engine::Slider* TextAlphaSlider = nullptr;
    engine::Slider* AutoForwardDelaySlider = nullptr;
    engine::Toggle* SkipUnreadToggle = nullptr;
    engine::Toggle* SelfVoicingToggle = nullptr;
    engine::Label* SelfVoicingCaption = nullptr;
    engine::Toggle* FullscreenToggle = nullptr;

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
    void ClickMenuTextSize1();
    void ClickMenuTextSize2();
    void ClickMenuTextSize3();
    void OnAutoForwardDelayChange(float value);
    void OnSkipUnreadChange(bool on);
    void OnSelfVoicingChange(bool on);
    void OnFullscreenChange(bool on);
    void OnClickChangePlayerName();
    void onBackClick();

private:
    void setMenuTextSize(int step);
};

void buildSettingsScene(engine::Engine& e);

} // namespace novel
