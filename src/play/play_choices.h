#pragma once
// PlayChoices: what follows a series' last scene. Either the choice panel, one button
// per option stacked about the middle (a click awards the option's points and jumps to
// its series), or the automatic jump to the series' next series.
#include <memory>

namespace novel {

class Game_PlayController;
struct OptionsModel;

class PlayChoices {
public:
    explicit PlayChoices(Game_PlayController& play) : m_play(play) {}

    // True when the advance stops here: a choice is on screen or play jumped on.
    bool displayGameOptions();
    void addButton(std::shared_ptr<OptionsModel> option, int buttonNumber, int totalButtons);
    float getButtonPosition(int buttonNumber, int totalButtons, float buttonHeight) const;
    void buttonClicked(const OptionsModel& option);
    void removeGameOptionsPanel();
    void jumpToGamePoint(int chapterId, int sceneSeriesId);
    // Presses option `number` (1 to 9) when the choice is up.
    void pickOption(int number);

private:
    Game_PlayController& m_play;
};

} // namespace novel
