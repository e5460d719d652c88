#pragma once
// The play screen's editor values in one place: stage arithmetic, fades, dialogue,
// audio factors and the look of the box and panels. Sizes of UI elements are canvas
// units at the 1080-high reference; stage values are world units (100 pixels each,
// the camera shows 10.8 units of height).
#include "engine/core/math.h"
#include "kit/ui_builder.h"

namespace novel::play {

// Camera: half the view's height in world units.
inline constexpr float kOrthographicSize = 5.4f;

// Stage.
inline constexpr float actorTopMargin = 0.6f;
inline constexpr float actorScaleModifier = 1.0f;
inline constexpr float actorVerticalOffsetModifier = 1.0f;
inline constexpr float actorHorizontalOffsetModifier = 1.0f;
inline constexpr float actorLeftHorizontalPos = 0.22f;
inline constexpr float actorRightHorizontalPos = 0.78f;
inline constexpr float actorCentralHorizontalPos = 0.5f;
inline constexpr float vOffset2521 = 0.3f;
inline constexpr float hOffset2521 = 0.2f;
inline constexpr float vOffset2541 = 0.25f;
inline constexpr float hOffset2541 = -0.2f;
inline constexpr float hOffsetEmiruRinako = 0.35f;
inline constexpr float centerScaleLimit = 0.8f;
// Nearly square screens move the side portraits apart by this much.
inline constexpr float squareScreenShift = 0.5f;

// Screen fades and music cross-fades, seconds.
inline constexpr float fadeSpeed = 0.6f;
inline constexpr float fadeSpeedPlaying = 2.0f;
inline constexpr float fadeSpeedFastForward = 0.5f;

// Dialogue.
inline constexpr float dialogSpeedDefault = 35.0f; // characters per second until a speed is chosen
inline constexpr int dialogueHistoryLimit = 60;
inline constexpr int defaultFontSize = 48;
inline constexpr int largestFontSize = 60; // the largest text size a settings screen offers
inline constexpr float defaultDialogAlpha = 0.5f;
inline constexpr float defaultVolume = 0.4f;

// Audio: factors of the master volume.
inline constexpr float MusicVolumeLevel = 0.8f;
inline constexpr float SoundVolumeLevel = 1.0f;

// Fast-forward pauses after a finished line, seconds.
inline constexpr double fastForwardPauseFast = 0.5;
inline constexpr double fastForwardPauseFastest = 0.1;

// Auto forward: the pause after a finished line is a base plus a time per character,
// each between its shortest (setting 0) and shortest + range (setting 1), seconds.
inline constexpr float autoForwardBaseShortest = 0.5f;
inline constexpr float autoForwardBaseRange = 2.5f;
inline constexpr float autoForwardPerCharacterShortest = 0.01f;
inline constexpr float autoForwardPerCharacterRange = 0.05f;
// Ctrl held: the pause between two read lines passed.
inline constexpr float ctrlSkipPause = 0.05f;
// How long the note that fast forward stopped stays up.
inline constexpr float skipCaptionSeconds = 2.5f;

// Choices.
inline constexpr float OptionButtonSpacing = 0.25f;
inline constexpr engine::Vec2 optionButtonSize {960, 110};
inline constexpr float optionButtonY = -60; // the stack's centre, from the screen's centre (up is negative)

// Looks.
namespace look {
inline constexpr engine::Color panel = engine::Color::rgb(14, 16, 28); // opaque: nothing behind shows through a card
inline constexpr engine::Color dim = engine::Color::rgb(0, 0, 0, 0.55f);
inline constexpr engine::Color dialogBackdrop = engine::Color::rgb(12, 14, 26); // alpha is the setting
inline constexpr engine::Color namePlate = engine::Color::rgb(92, 72, 140, 0.95f);
inline constexpr engine::Color button = engine::Color::rgb(58, 64, 98, 0.95f);
inline constexpr engine::Color accent = engine::Color::rgb(214, 170, 92);
inline constexpr engine::Color choiceMarked = engine::Color::rgb(120, 78, 36, 0.96f); // the present setting's button
inline constexpr engine::Color text = engine::Color::rgb(242, 240, 250);
inline constexpr engine::Color mutedText = engine::Color::rgb(190, 192, 214);
inline constexpr engine::Color cover = engine::Color::black();
inline constexpr engine::Color sliderTrack = engine::Color::rgb(90, 96, 140);

inline constexpr float dialogScrimAlpha = 0.65f; // under the backdrop setting: text stays above 4.5:1 on white
inline constexpr float dialogMargin = 60;        // left, right and bottom of the box
inline constexpr float dialogHeight = 340;       // three lines at the largest text size
inline constexpr float dialogTextInset = 44;
inline constexpr int dialogMinFontSize = 24; // a line too long for the box at the chosen size is drawn smaller
// Longer than any line of dialogue an author writes (the box shows about 600 bytes at
// the smallest size): play keeps only this much of a line, and lint calls it an error.
inline constexpr std::size_t longestDialogueLine = 16384;
inline constexpr engine::Vec2 namePlateSize {440, 72};
inline constexpr int namePlateFontSize = 40;
inline constexpr int buttonFontSize = 38;
inline constexpr int titleFontSize = 44;
inline constexpr int bodyFontSize = 34;
inline constexpr engine::Vec2 hudButtonSize {180, 76};
inline constexpr engine::Vec2 menuButtonSize {560, 96};

// What of the play screen's canvas every view shows: its controls fit 1200 units
// across, so a view held upright keeps the text large; a wide view adds width.
inline constexpr engine::Vec2 canvasReference {1200, 1080};

// The canvas's width on a view of `aspect` (width over height).
inline constexpr float canvasWidth(float aspect)
{
    float widthByHeight = canvasReference.y * aspect;
    return widthByHeight > canvasReference.x ? widthByHeight : canvasReference.x;
}

// The box a line of dialogue is laid out in on a canvas `canvasWidth` units wide.
inline constexpr engine::Vec2 dialogTextArea(float canvasWidth)
{
    return {canvasWidth - 2 * dialogMargin - 2 * dialogTextInset, dialogHeight - 2 * dialogTextInset};
}
} // namespace look

// Every play-screen button: the face, caption colour and size of the look above.
inline constexpr ui::ButtonLook kButtonLook {look::button, look::text, look::buttonFontSize, std::nullopt,
                                             std::nullopt};
// Every play-screen check box.
inline constexpr ui::ToggleLook kToggleLook {look::sliderTrack, look::accent, look::mutedText, look::bodyFontSize};

} // namespace novel::play
