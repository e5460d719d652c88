#pragma once
// Game_PlayController: the play screen. It restores the saved position, shows one scene
// at a time (dialogue, background, portraits, music, effects), advances on a tap or
// under fast forward, saves the position after every scene, runs the screen fades,
// offers choices and leaves for the end screens.
//
// The work is split over files by concern, all on this one class:
//   game_play_controller.cpp  start, per-frame step, tap, advance, fades, end of play
//   game_play_dialogue.cpp    the line, typewriter, log
//   game_play_stage.cpp       background cover and portrait placement
//   game_play_audio.cpp       music cross-fade, effects, volume
//   game_play_choices.cpp     choice panel and series jumps
//   game_play_menus.cpp       fast forward and the in-play menus
//   game_play_reading.cpp     auto forward, read text, rollback, the reader's keys
// Field names are the screen's own vocabulary (its scene builder fills them).
#include "core/chapter_model.h"
#include "core/scene_model.h"
#include "core/scene_series_model.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/task.h"
#include "play/portrait_slot.h"
#include "state/read_scene_ranges.h"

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
class ReadScenes;
struct OptionsModel;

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

    // --- dialogue ----------------------------------------------------------------------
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

    // `fresh`: a line reached by reading on (logged, announced, typed out); otherwise a
    // line shown again by rollback, at once and in full.
    void setDialog(bool fresh = true);
    void typewriterStep();
    std::string getDialogString(const std::string& sayText, float textCount);
    void fillLogEntry();

    // --- stage -------------------------------------------------------------------------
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

    void setBackground();
    void resizeBackground();
    // Shows, swaps, scales and places one portrait for the current scene.
    void setActor(PortraitSlot& slot);

    // --- audio -------------------------------------------------------------------------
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

    void playMusic();
    void playBackgroundMusic(int musicClipId);
    void playSound();
    void setVolume(float volume);
    void playgui();

    // --- choices -----------------------------------------------------------------------
    engine::Object* OptionButtonTemplate = nullptr;
    float OptionButtonSpacing = 0.25f;

    bool displayGameOptions();
    void addButton(std::shared_ptr<OptionsModel> option, int buttonNumber, int totalButtons);
    float getButtonPosition(int buttonNumber, int totalButtons, float buttonHeight) const;
    void buttonClicked(const OptionsModel& option);
    void removeGameOptionsPanel();
    void jumpToGamePoint(int chapterId, int sceneSeriesId);

    // --- fast forward and menus --------------------------------------------------------
    int fastForwardSpeed = 1;
    engine::Object* fastForwardStep1 = nullptr;
    engine::Object* fastForwardStep2 = nullptr;
    engine::Object* fastForwardStep3 = nullptr;
    engine::Slider* VolumeSlider = nullptr;
    engine::Slider* TextAlphaSlider = nullptr;

    void clickFastForwardStep1();
    void clickFastForwardStep2();
    void clickFastForwardStep3();
    void stopFastForward();
    engine::Task fastForwardNextScene();
    void startFastForwardNextScene();
    void ClickMenu();
    void ClickLog();
    void ClickCloseMenuLog();
    void ClickSettings();
    void ClickCloseMenuSettings();
    void ClickTextSpeed1();
    void ClickTextSpeed2();
    void ClickTextSpeed3();
    void ClickFontSize1();
    void ClickFontSize2();
    void ClickFontSize3();
    void ClickFontSize4();
    void OnMusicVolumeChange();
    void OnTextBackgroundChange();
    void ClickChangeName();
    void changePlayerName();
    void ClickQuitGame();

    // --- reader's controls ---------------------------------------------------------------
    // One line as it was on screen, for stepping back to it.
    struct ShownLine {
        int chapterId = 0, seriesId = 0, sceneId = 0;
        int backgroundId = 0, actorLeft = 0, actorRight = 0, actorCenter = 0, musicId = 0;
        long logSerial = -1; // which log entry it wrote (see logEntriesWritten)
        // A choice was made after this line; the points as they were before it.
        bool choiceFollowed = false;
        std::vector<int> pointsBefore, pointChaptersBefore;
        int pointStoryBefore = 0;
    };
    static constexpr int kShownLineLimit = 200;

    bool autoForward = false;
    float autoForwardElapsed = 0;
    float ctrlSkipElapsed = 0;
    engine::Object* autoForwardButton = nullptr;
    engine::Label* skipCaption = nullptr;
    float skipCaptionLeft = 0;
    engine::Slider* AutoForwardDelaySlider = nullptr;
    engine::Toggle* SkipUnreadToggle = nullptr;
    engine::Toggle* SelfVoicingToggle = nullptr;
    engine::Object* logEntries = nullptr; // one tappable row per shown line in the log
    std::unique_ptr<ReadScenes> readScenes;
    ReadSceneRanges::KnowsChapter knownChapters() const;
    bool sceneWasRead = false;
    std::vector<ShownLine> shownLines;
    int rollbackDepth = 0; // lines stepped back from the newest; 0 while reading on
    int musicTrackPlaying = 0;
    long logEntriesWritten = 0; // every entry the log was given in this visit
    long lastLogSerial = -1;
    int lastLogSceneId = 0;

    void clickAutoForward();
    void setAutoForward(bool on);
    float autoForwardDelay() const;
    void OnAutoForwardDelayChange();
    void OnSkipUnreadChange(bool on);
    void OnSelfVoicingChange(bool on);
    void rollBack();
    void rollForward();
    void rollBackTo(int index);
    void fillLogEntries();

private:
    void readingUpdate();
    void readerKeys();
    void recordShownLine();
    void noteSceneRead();
    void showShownLine(std::size_t index);
    void showSkipCaption(const std::string& text);
    void pickOption(int number);
    void resolveStartPosition();
    void setFastForward(int speed, float fadeTime, bool advanceWhenReady);
    void showFastForwardButton(int speed);
    void setTextSpeed(float speed);
    void setFontSize(int size);
    void showActorPicture(PortraitSlot& slot, int imageId);
    void placeActor(PortraitSlot& slot, const SlotScene& wanted);

    bool m_playing = false; // false when the start sequence left for another screen
};

} // namespace novel
