#pragma once
// What a player can read and use on the current screen, as text: the visible labels and
// the controls that a tap would reach, both in reading order (top to bottom, then left
// to right). The terminal front end shows the game through this; it reads the same
// objects the window draws, so nothing of the game is implemented twice.
#include <string>
#include <vector>

namespace engine {
class Engine;
class Selectable;
} // namespace engine

namespace novel {

enum class ControlKind { Button, Toggle, Slider, Field };

struct ControlText {
    engine::Selectable* control = nullptr;
    ControlKind kind = ControlKind::Button;
    std::string name;    // the object's name, e.g. onStartGameClick
    std::string caption; // what it says, e.g. "Start Game"
    std::string state;   // a toggle's "on"/"off", a slider's value, a field's text
    float minValue = 0, maxValue = 1;
    bool unnamed = false; // the caption came from the object's name
    // One of a row of choices (text speed: slow, normal, fast): the row's name, and
    // whether it is the present choice (then its state is "chosen").
    std::string row;
    bool chosen = false;
};

struct ScreenText {
    std::vector<std::string> texts;
    std::vector<ControlText> controls;
    // A control with no words that covers most of the view: the story's tap area. Enter
    // taps it; it is not listed.
    engine::Selectable* tapArea = nullptr;
    // An open panel (a menu, a form, a message) is read alone: its texts and controls,
    // nothing of the screen under it.
    bool panel = false;

    // Equal when a reader would see the same screen.
    std::string signature() const;
};

ScreenText readScreen(engine::Engine& engine);

// A handler's name as words: "onStartGameClick" -> "Start Game", "OnClickChapter15" -> "Chapter 15".
std::string captionFromName(const std::string& name);

} // namespace novel
