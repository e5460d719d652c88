#pragma once
// ReadingControls: the reader's controls over the story's own advance.
//   auto forward     a finished line moves on after a pause that grows with its length
//   read text        scenes shown are recorded; fast forward stops at unread ones unless
//                    the player lets it pass them; Ctrl held skips read lines
//   reader's keys    keyboard and game-controller buttons of the play screen
//   settings         the auto pause, skip-unread and read-aloud controls of the panel
#include "state/read_scene_ranges.h"

#include <memory>
#include <string>

namespace engine {
class Label;
class Object;
class Slider;
class Toggle;
} // namespace engine

namespace novel {

class Game_PlayController;
class ReadScenes;

class ReadingControls {
public:
    explicit ReadingControls(Game_PlayController& play);
    ~ReadingControls();

    // A new visit: the read scenes loaded from the store, auto forward off.
    void begin();
    // Writes the read marks not written yet (ReadScenes writes them in batches).
    void flushReadScenes();
    // The per-frame part: the caption's time, auto forward and the Ctrl skip.
    void update();
    void keys();

    void toggleAutoForward();
    void setAutoForward(bool on);
    float autoForwardDelay() const;
    void autoForwardDelayChanged();
    void skipUnreadChanged(bool on);
    void selfVoicingChanged(bool on);
    // The settings panel shows the stored values without writing them back.
    void showStoredSettings();

    // Records the current scene as read (sceneWasRead says whether it was already).
    void noteSceneRead();
    void showSkipCaption(const std::string& text);

    bool autoForward = false;
    bool sceneWasRead = false;
    engine::Object* autoForwardButton = nullptr;
    engine::Label* skipCaption = nullptr;
    engine::Slider* AutoForwardDelaySlider = nullptr;
    engine::Toggle* SkipUnreadToggle = nullptr;
    engine::Toggle* SelfVoicingToggle = nullptr;
    std::unique_ptr<ReadScenes> readScenes; // made by begin()

private:
    ReadSceneRanges::KnowsChapter knownChapters() const;

    Game_PlayController& m_play;
    float m_autoForwardElapsed = 0;
    float m_ctrlSkipElapsed = 0;
    float m_skipCaptionLeft = 0;
};

} // namespace novel
