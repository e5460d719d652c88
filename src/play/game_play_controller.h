#pragma once
// Game_PlayController: the play screen. It restores the saved position, shows one scene
// at a time (dialogue, background, portraits, music, effects), advances on a tap or
// under fast forward, saves the position after every scene, runs the screen fades,
// offers choices and leaves for the end screens.
//
// The controller itself keeps the start sequence, the per-frame step, the tap, the
// advance loop, the screen fades and the roads out of play. Each other job is one
// component it owns, which works on the shared fields below:
//   dialogue    PlayDialogue      the line, typewriter, log text
//   stage       PlayStage         background cover and portrait placement
//   music       PlayMusic         music cross-fade, effects, volume
//   choices     PlayChoices       choice panel and series jumps
//   fastForward FastForward       the three-step fast forward
//   menus       PlayMenus         the in-play menu, log and settings panels
//   reading     ReadingControls   auto forward, read text, Ctrl skip, the reader's keys
//   rollback    Rollback          the lines shown, stepped back and forward, log rows
//   saves       PlaySaves         what a save holds, a slot taken back, the slot screens, quick keys
// Field names are the screen's own vocabulary (its scene builder fills them); the
// handlers bound to its controls stay here and hand the work to the component.
#include "core/chapter_model.h"
#include "core/scene_model.h"
#include "core/scene_series_model.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/task.h"
#include "play/fast_forward.h"
#include "play/play_choices.h"
#include "play/play_dialogue.h"
#include "play/play_menus.h"
#include "play/play_music.h"
#include "play/play_saves.h"
#include "play/play_stage.h"
#include "play/portrait_slot.h"
#include "play/reading_controls.h"
#include "play/rollback.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {
class AudioClip;
class AudioSource;
class Button;
class Image;
class Label;
class ScrollView;
class Slider;
class SpriteRenderer;
class Toggle;
class Transform;
} // namespace engine

namespace novel {

class StoryServices;
class GameStateTriggers;

class Game_PlayController : public engine::Component {
public:
    Game_PlayController();
    ~Game_PlayController() override;

    void start() override;
    void update() override;
    void lateUpdate() override;
    // Both write the read marks not written yet (ReadScenes writes them in batches).
    void onDestroy() override;
    void onApplicationQuit() override;
    void describe(nlohmann::ordered_json& out) const override;

    // --- position and advance --------------------------------------------------------
    StoryServices* gameController = nullptr;
    engine::Object* musicControllerObject = nullptr;
    std::unique_ptr<GameStateTriggers> gameStateTriggers;
    std::shared_ptr<ChapterModel> CurrentChapter;
    std::shared_ptr<SceneSeriesModel> CurrentSceneSeries;
    std::shared_ptr<SceneModel> CurrentScene;
    int SavedChapterId = 0, SavedSceneSeriesId = 0, SavedSceneId = 0;
    int previousSceneId = 0, previousSceneSeriesId = 0, previousChapterId = 0;
    std::string previousChapterRedirect;
    bool sceneIsEndOfGame = false;
    bool gameHasEnded = false;
    engine::Vec3 screenStart, screenEnd;
    float worldWidth = 0, worldHeight = 0;
    std::string playerFirstName, playerLastName;
    engine::Object* fadeCoverPanel = nullptr;
    engine::Image* fadeCoverImage = nullptr;
    float fadeSpeed = 0.6f;
    // A tap during a screen fade: the fade ends at its next step and the arriving line
    // shows whole.
    bool fadeCutShort = false;
    engine::Object* MenuOptions = nullptr;
    engine::Object* MenuLog = nullptr;
    engine::Object* MenuSettings = nullptr;
    engine::Object* GameOptionsPanel = nullptr;

    void ScreenTapTrigger();
    void updateScene();
    void moveSceneForward();
    bool isPanelsOpen() const;
    void resetForcedRedirect();
    void endGame(const std::string& endRedirect);
    engine::Task fadeOutScreen();
    engine::Task fadeInScreen();
    engine::Task FadeOut();
    engine::Task FadeIn();
    void removeFadePanel();
    // False once play has left for another screen (or never started).
    bool playing() const { return m_playing; }
    void stopPlaying() { m_playing = false; }

    // --- dialogue (PlayDialogue) -------------------------------------------------------
    engine::Object* dialogContainer = nullptr;
    engine::Image* DialogContainer = nullptr;
    engine::Label* dialogTitle = nullptr;
    engine::Label* dialogSay = nullptr;
    engine::Label* dialogHistoryText = nullptr;
    engine::ScrollView* dialogHistoryTextScroller = nullptr;
    std::string sDialogTitle, sDialogSayTextFull, sDialogSayText;
    float dialogSpeed = 35;
    float dialogTimeElapsed = 0;
    bool bDialogIsFinished = true;
    bool bAutoCompleteDialog = false;
    std::vector<std::string> dialogHistory;
    int dialogueHistoryLimit = 60;
    int currentFontSize = 48;
    float dialogAlpha = 0.5f;

    // --- stage (PlayStage) -------------------------------------------------------------
    engine::SpriteRenderer* background = nullptr;
    engine::Transform* backgroundTransform = nullptr;
    std::string last_sprite_resized;
    PortraitSlot actorLeft {StageSlot::Left, nullptr, -1, 0.2f};
    PortraitSlot actorRight {StageSlot::Right, nullptr, -1, 0.8f};
    PortraitSlot actorCenter {StageSlot::Center, nullptr, -1, 0.5f};
    int previousBackgroundId = 0;
    float actorTopMargin = 0, actorScaleModifier = 1, actorVerticalOffsetModifier = 1,
          actorHorizontalOffsetModifier = 1;
    float vOffset2521 = 0, hOffset2521 = 0, vOffset2541 = 0, hOffset2541 = 0, hOffsetEmiruRinako = 0;

    // --- audio (PlayMusic) -------------------------------------------------------------
    engine::AudioSource* musicPlayer1 = nullptr;
    engine::AudioSource* musicPlayer2 = nullptr;
    std::shared_ptr<engine::AudioClip> musicClip1, musicClip2;
    bool playOnOdd = true;
    int previousMusicId = 0;
    float crossFadeSpeed = 2;
    float fadeSpeedPlaying = 2, fadeSpeedFastForward = 0.5f;
    float current_volume = 0.4f;
    float MusicVolumeLevel = 0.8f, SoundVolumeLevel = 1;
    engine::AudioSource* soundPlayer = nullptr;
    std::shared_ptr<engine::AudioClip> soundClip;

    // --- choices (PlayChoices) ---------------------------------------------------------
    engine::Object* OptionButtonTemplate = nullptr;
    float OptionButtonSpacing = 0.25f;

    // --- fast forward and menus (FastForward, PlayMenus) -------------------------------
    int fastForwardSpeed = 1;
    engine::Object* fastForwardStep1 = nullptr;
    engine::Object* fastForwardStep2 = nullptr;
    engine::Object* fastForwardStep3 = nullptr;
    engine::Slider* VolumeSlider = nullptr;
    engine::Slider* TextAlphaSlider = nullptr;

    // The handlers bound to the screen's controls.
    void clickFastForwardStep1() { fastForward.step(2); }
    void clickFastForwardStep2() { fastForward.step(3); }
    void clickFastForwardStep3() { fastForward.step(1); }
    void ClickMenu() { menus.toggleMenu(); }
    void ClickLog() { menus.openLog(); }
    void ClickCloseMenuLog() { menus.closeLog(); }
    void ClickSettings() { menus.openSettings(); }
    void ClickCloseMenuSettings() { menus.closeSettings(); }
    void ClickTextSpeed1() { menus.setTextSpeed(30); }
    void ClickTextSpeed2() { menus.setTextSpeed(35); }
    void ClickTextSpeed3() { menus.setTextSpeed(60); }
    void ClickFontSize1() { menus.setFontSize(40, "Updated"); }
    void ClickFontSize2() { menus.setFontSize(44); }
    void ClickFontSize3() { menus.setFontSize(48); }
    void ClickFontSize4() { menus.setFontSize(52); }
    void OnMusicVolumeChange() { menus.musicVolumeChanged(); }
    void OnTextBackgroundChange() { menus.textBackgroundChanged(); }
    void ClickChangeName() { menus.changePlayerName(); }
    void ClickQuitGame() { menus.quitGame(); }
    void ClickSave() { saves.openSave(); }
    void ClickLoad() { saves.openLoad(); }
    void clickAutoForward() { reading.toggleAutoForward(); }
    void OnAutoForwardDelayChange() { reading.autoForwardDelayChanged(); }
    void OnSkipUnreadChange(bool on) { reading.skipUnreadChanged(on); }
    void OnSelfVoicingChange(bool on) { reading.selfVoicingChanged(on); }

    // --- the components, one job each (declared after the fields they work on) --------
    PlayDialogue dialogue {*this};
    PlayStage stage {*this};
    PlayMusic music {*this};
    PlayChoices choices {*this};
    FastForward fastForward {*this};
    PlayMenus menus {*this};
    ReadingControls reading {*this};
    Rollback rollback {*this};
    PlaySaves saves {*this};

private:
    void resolveStartPosition();

    bool m_playing = false; // false when the start sequence left for another screen
};

} // namespace novel
