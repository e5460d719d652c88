#pragma once
// The headless script language: one command a line, '#' starts a comment.
//
//   frames N | wait SECONDS | click NAME | key down|up|press KEY | type NAME TEXT
//   slide NAME VALUE | toggle NAME on|off | set KEY int|float|text VALUE | load SCENE
//   inspect NAME | screenshot FILE.png | prefs | reload | quit
#include "engine/core/input.h"

#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace novel {

enum class ScriptVerb { Frames, Wait, Click, Key, Type, Slide, Toggle, Set, Load, Inspect, Screenshot, Prefs, Reload, Quit };
enum class KeyAction { Down, Up, Press };
enum class SetKind { Int, Float, Text };

struct ScriptCommand {
    ScriptVerb verb = ScriptVerb::Frames;
    int line = 0;
    std::string name;   // control, key, scene, object or file
    std::string text;   // typed text, or the value of a `set`
    long count = 0;     // frames
    double number = 0;  // seconds, slider value
    bool on = false;
    KeyAction keyAction = KeyAction::Press;
    engine::Key key = engine::Key::Space;
    SetKind setKind = SetKind::Int;
    int intValue = 0;
    float floatValue = 0;
};

struct ScriptError {
    int line = 0;
    std::string message;
};

using ParsedScript = std::variant<std::vector<ScriptCommand>, ScriptError>;

ParsedScript parseScript(std::string_view source);

// One line: nothing (blank or a comment), a command, or the error naming the line.
using ParsedLine = std::variant<std::monostate, ScriptCommand, ScriptError>;
ParsedLine parseScriptLine(std::string_view line, int lineNumber);

} // namespace novel
