#pragma once
// The headless script language: one command a line, '#' starts a comment.
//
//   frames N | wait SECONDS | click NAME | key down|up|press KEY | type NAME TEXT
//   slide NAME VALUE | toggle NAME on|off | set KEY int|float|text VALUE | load SCENE
//   inspect NAME | screenshot FILE.png | prefs | reload | quit
//   play CHAPTER [SERIES SCENE]   the play screen at a chapter (its catalogue start) or a place in it
//   save N | load N               play saved into slot N, or slot N loaded (a number: a slot, else a scene)
//
// Expectations, each failing the run with an `expect_failed` event when it does not hold:
//
//   expect line TITLE|* TEXT      the next line shown ("" for no title; TEXT may end in *)
//   expect options TEXT|TEXT|...  the next choice offered
//   expect scene NAME | expect pref KEY VALUE | expect inspect NAME FIELD VALUE
//   expect message TITLE|* TEXT   the next message box
//   expect slot N empty|damaged|used | expect slot N FIELD VALUE   what slot N holds
//   until line TEXT | until scene NAME | until options   [within N taps [S seconds]]
//                                 tap on (or wait through fades and typing) until it holds
#include "engine/core/input.h"

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace novel {

enum class ScriptVerb {
    Frames,
    Wait,
    Click,
    Key,
    Type,
    Slide,
    Toggle,
    Set,
    Load,
    Inspect,
    Screenshot,
    Prefs,
    Reload,
    Quit,
    Expect,
    Until,
    Play,
    Save,
    LoadSlot
};
enum class KeyAction { Down, Up, Press };
enum class SetKind { Int, Float, Text };
enum class ExpectKind { Line, Options, Scene, Pref, Inspect, Message, Slot };

// How long an `until` taps on before it fails.
struct UntilBounds {
    long taps = 1000;
    double seconds = 600; // of game time
};

struct ScriptCommand {
    ScriptVerb verb = ScriptVerb::Frames;
    int line = 0;
    std::string name;  // control, key, scene, object or file
    std::string text;  // typed text, or the value of a `set`
    long count = 0;    // frames
    double number = 0; // seconds, slider value
    bool on = false;
    KeyAction keyAction = KeyAction::Press;
    engine::Key key = engine::Key::Space;
    SetKind setKind = SetKind::Int;
    int intValue = 0;
    float floatValue = 0;
    // expect / until
    ExpectKind expectKind = ExpectKind::Line;
    std::optional<std::string> title; // none: any title
    std::vector<std::string> items;   // expected options
    std::string field;                // inspect: the field (a.b for a nested one)
    UntilBounds bounds;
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
