#include "app/script.h"

#include <charconv>
#include <cmath>
#include <sstream>

namespace novel {

namespace {

std::string_view trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// Splits off the first word; `rest` keeps everything after it (trimmed).
std::string_view nextWord(std::string_view& rest)
{
    rest = trim(rest);
    auto end = rest.find_first_of(" \t");
    auto word = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view {} : trim(rest.substr(end));
    return word;
}

template<class T>
bool parseNumber(std::string_view text, T& out)
{
    if (text.empty())
        return false;
    if (text.front() == '+')
        text.remove_prefix(1);
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && ptr == text.data() + text.size();
}

// What one line's parse sees: the words after the verb, and the first fault found.
struct LineParser {
    std::string_view verb;
    std::string_view rest;
    std::string error;

    std::string_view word(const char* what)
    {
        auto w = nextWord(rest);
        if (w.empty() && error.empty())
            error = std::string("expects ") + what;
        return w;
    }
    void noMore()
    {
        if (!rest.empty() && error.empty())
            error = "unexpected '" + std::string(rest) + "' after " + std::string(verb);
    }
};

void parseFrames(LineParser& p, ScriptCommand& c)
{
    auto n = p.word("a frame count");
    if (p.error.empty() && (!parseNumber(n, c.count) || c.count < 0))
        p.error = "frame count '" + std::string(n) + "' is not a whole number of 0 or more";
    p.noMore();
}

void parseWait(LineParser& p, ScriptCommand& c)
{
    auto n = p.word("a number of seconds");
    if (p.error.empty() && (!parseNumber(n, c.number) || !(c.number >= 0) || !std::isfinite(c.number)))
        p.error = "seconds '" + std::string(n) + "' is not a number of 0 or more";
    p.noMore();
}

// Verbs that take one name and nothing else; `what` says what kind of name.
template<const char* What>
void parseOneName(LineParser& p, ScriptCommand& c)
{
    c.name = p.word(What);
    p.noMore();
}
constexpr char kAName[] = "a name";
constexpr char kASceneName[] = "a scene name";
constexpr char kAFileName[] = "a file name";

void parseKey(LineParser& p, ScriptCommand& c)
{
    auto action = p.word("down, up or press");
    auto keyName = p.word("a key");
    if (p.error.empty()) {
        if (action == "down")
            c.keyAction = KeyAction::Down;
        else if (action == "up")
            c.keyAction = KeyAction::Up;
        else if (action == "press")
            c.keyAction = KeyAction::Press;
        else
            p.error = "key action '" + std::string(action) + "' is not down, up or press";
    }
    if (p.error.empty()) {
        if (auto key = engine::keyFromName(keyName))
            c.key = *key;
        else
            p.error = "unknown key '" + std::string(keyName) +
                      "' (Escape, Space, LeftControl, RightControl, Q, Return, Backspace, Tab, F12)";
    }
    c.name = std::string(keyName);
    p.noMore();
}

void parseType(LineParser& p, ScriptCommand& c)
{
    c.name = p.word("a field name and a text");
    c.text = std::string(p.rest);
}

void parseSlide(LineParser& p, ScriptCommand& c)
{
    c.name = p.word("a slider name and a value");
    auto v = p.word("a value");
    if (p.error.empty() && (!parseNumber(v, c.number) || !std::isfinite(c.number)))
        p.error = "slider value '" + std::string(v) + "' is not a number";
    p.noMore();
}

void parseToggle(LineParser& p, ScriptCommand& c)
{
    c.name = p.word("a toggle name and on or off");
    auto v = p.word("on or off");
    if (p.error.empty() && v != "on" && v != "off")
        p.error = "toggle state '" + std::string(v) + "' is not on or off";
    c.on = v == "on";
    p.noMore();
}

void parseSet(LineParser& p, ScriptCommand& c)
{
    c.name = p.word("a key, a kind and a value");
    auto kind = p.word("a kind (int, float or text)");
    c.text = std::string(p.rest);
    if (!p.error.empty())
        return;
    if (kind == "int") {
        c.setKind = SetKind::Int;
        if (!parseNumber(std::string_view(c.text), c.intValue))
            p.error = "value '" + c.text + "' is not a 32-bit integer";
    } else if (kind == "float") {
        c.setKind = SetKind::Float;
        if (!parseNumber(std::string_view(c.text), c.floatValue))
            p.error = "value '" + c.text + "' is not a float";
    } else if (kind == "text") {
        c.setKind = SetKind::Text;
    } else {
        p.error = "kind '" + std::string(kind) + "' is not int, float or text";
    }
}

void parseNothingMore(LineParser& p, ScriptCommand&) { p.noMore(); }

// One row a verb: its word, what it becomes and how the rest of its line reads.
struct VerbRow {
    std::string_view word;
    ScriptVerb verb;
    void (*parse)(LineParser&, ScriptCommand&);
};

constexpr VerbRow kVerbs[] = {
    {"frames", ScriptVerb::Frames, parseFrames},
    {"wait", ScriptVerb::Wait, parseWait},
    {"click", ScriptVerb::Click, parseOneName<kAName>},
    {"key", ScriptVerb::Key, parseKey},
    {"type", ScriptVerb::Type, parseType},
    {"slide", ScriptVerb::Slide, parseSlide},
    {"toggle", ScriptVerb::Toggle, parseToggle},
    {"set", ScriptVerb::Set, parseSet},
    {"load", ScriptVerb::Load, parseOneName<kASceneName>},
    {"inspect", ScriptVerb::Inspect, parseOneName<kAName>},
    {"screenshot", ScriptVerb::Screenshot, parseOneName<kAFileName>},
    {"prefs", ScriptVerb::Prefs, parseNothingMore},
    {"quit", ScriptVerb::Quit, parseNothingMore},
};

const VerbRow* findVerb(std::string_view word)
{
    for (const VerbRow& row : kVerbs)
        if (row.word == word)
            return &row;
    return nullptr;
}

} // namespace

ParsedScript parseScript(std::string_view source)
{
    std::vector<ScriptCommand> commands;
    int lineNumber = 0;
    std::size_t start = 0;
    while (start <= source.size()) {
        auto end = source.find('\n', start);
        std::string_view raw = source.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        start = end == std::string_view::npos ? source.size() + 1 : end + 1;
        ++lineNumber;

        std::string_view text = trim(raw);
        if (text.empty() || text.front() == '#')
            continue;
        LineParser p {{}, text, {}};
        p.verb = nextWord(p.rest);
        const VerbRow* row = findVerb(p.verb);
        if (!row)
            return ScriptError {lineNumber, "unknown command '" + std::string(p.verb) + "'"};
        ScriptCommand c;
        c.line = lineNumber;
        c.verb = row->verb;
        row->parse(p, c);
        if (!p.error.empty())
            return ScriptError {lineNumber, std::string(p.verb) + ": " + p.error};
        commands.push_back(std::move(c));
    }
    return commands;
}

} // namespace novel
