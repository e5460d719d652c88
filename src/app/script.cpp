#include "app/script.h"

#include "saves/slot_store.h"

#include <charconv>
#include <cmath>
#include <sstream>

namespace novel {

namespace {

// Carriage returns count as blank, so a script saved with CRLF line ends parses like one with LF.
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
    // With no blank left, `end` is npos: substr then takes the whole rest as the word, and `rest`
    // becomes empty. On an empty rest the word is empty too, which callers read as "missing".
    auto end = rest.find_first_of(" \t");
    auto word = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view {} : trim(rest.substr(end));
    return word;
}

// Succeeds only when the whole text is one number that fits T: "12x" fails because parsing stops
// before the end, and an overflow fails through `ec`. from_chars refuses a leading '+', hence the
// strip. For floating types it does accept "inf" and "nan", so callers that need a finite value
// test for it themselves.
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
        // An empty word is returned even when an error is already set. The first error stays,
        // since later ones are often only its consequence.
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
    // A whole number is enforced by the type: for "1.5" the integer parse stops at the dot, which
    // parseNumber reports as failure.
    if (p.error.empty() && (!parseNumber(n, c.count) || c.count < 0))
        p.error = "frame count '" + std::string(n) + "' is not a whole number of 0 or more";
    p.noMore();
}

void parseWait(LineParser& p, ScriptCommand& c)
{
    auto n = p.word("a number of seconds");
    // Written as !(x >= 0) rather than x < 0 so that NaN is refused too; isfinite then refuses
    // infinity.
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
// These are named arrays because a string literal cannot be a template argument. Passing the
// wording that way gives each parseOneName the plain signature the verb table needs.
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
    // Looked up only when the action was good, so a line with two faults reports the action.
    if (p.error.empty()) {
        if (auto key = engine::keyFromName(keyName))
            c.key = *key;
        else
            p.error = "unknown key '" + std::string(keyName) + "' (" + engine::keyNameList() + ")";
    }
    c.name = std::string(keyName);
    p.noMore();
}

void parseType(LineParser& p, ScriptCommand& c)
{
    c.name = p.word("a field name and a text");
    // The rest is taken whole rather than word by word, so blanks inside the text survive; only
    // those at its ends are gone.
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
    // Also runs after a fault, leaving false; that does no harm because parseScriptLine drops the
    // command when an error is set.
    c.on = v == "on";
    p.noMore();
}

void parseSet(LineParser& p, ScriptCommand& c)
{
    c.name = p.word("a key, a kind and a value");
    auto kind = p.word("a kind (int, float or text)");
    // Everything after the kind is the value, so a text may hold spaces, while for int and float a
    // second word makes parseNumber fail.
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

// A slot number, 1 to the last slot, into `c.count`.
void parseSlotNumber(LineParser& p, ScriptCommand& c)
{
    auto slot = p.word("a slot number");
    if (p.error.empty() && (!parseNumber(slot, c.count) || !slots::valid(int(c.count))))
        p.error = "slot '" + std::string(slot) + "' is not a number from 1 to " + std::to_string(slots::kLast);
}

void parseSave(LineParser& p, ScriptCommand& c)
{
    parseSlotNumber(p, c);
    p.noMore();
}

// `load N` loads slot N; `load NAME` switches to a scene.
void parseLoad(LineParser& p, ScriptCommand& c)
{
    std::string_view rest = p.rest;
    auto first = nextWord(rest);
    if (!first.empty() && first.find_first_not_of("0123456789+") == std::string_view::npos) {
        c.verb = ScriptVerb::LoadSlot;
        parseSave(p, c);
        return;
    }
    c.name = p.word(kASceneName);
    p.noMore();
}

// The ids share general fields: "play 4 2 7" gives count 4, intValue 2 and number 7. With "play 4"
// the last two keep their default 0, which cannot be mistaken for given ids because those must be
// above 0.
void parsePlay(LineParser& p, ScriptCommand& c)
{
    auto chapter = p.word("a chapter id");
    if (p.error.empty() && (!parseNumber(chapter, c.count) || c.count <= 0))
        p.error = "chapter '" + std::string(chapter) + "' is not an id";
    // Once anything follows the chapter, both ids are required; a series alone is an error.
    if (p.error.empty() && !p.rest.empty()) {
        auto series = p.word("a series and a scene id");
        auto scene = p.word("a scene id");
        if (p.error.empty() &&
            (!parseNumber(series, c.intValue) || !parseNumber(scene, c.number) || c.intValue <= 0 || c.number <= 0))
            p.error = "series and scene must be ids";
    }
    p.noMore();
}

// A title: "quoted" (may hold spaces, or be empty), * for any, or one word.
std::optional<std::string> parseTitle(LineParser& p)
{
    p.rest = trim(p.rest);
    if (p.rest.starts_with('"')) {
        auto close = p.rest.find('"', 1);
        if (close == std::string_view::npos) {
            p.error = "the title's closing quote is missing";
            return std::nullopt;
        }
        std::string title(p.rest.substr(1, close - 1));
        p.rest = trim(p.rest.substr(close + 1));
        return title;
    }
    auto word = p.word("a title (* for any) and a text");
    if (word == "*")
        return std::nullopt;
    return std::string(word);
}

void parseExpect(LineParser& p, ScriptCommand& c)
{
    auto kind = p.word("line, options, scene, pref, inspect, message or slot");
    if (!p.error.empty())
        return;
    if (kind == "line" || kind == "message") {
        c.expectKind = kind == "line" ? ExpectKind::Line : ExpectKind::Message;
        c.title = parseTitle(p);
        c.text = std::string(p.rest);
        if (p.error.empty() && c.text.empty())
            p.error = "expects a text after the title";
    } else if (kind == "options") {
        c.expectKind = ExpectKind::Options;
        if (p.rest.empty())
            p.error = "expects the options, TEXT|TEXT|...";
        for (std::string_view list = p.rest; !p.rest.empty();) {
            auto bar = list.find('|');
            c.items.emplace_back(trim(list.substr(0, bar)));
            if (bar == std::string_view::npos)
                break;
            list.remove_prefix(bar + 1);
        }
    } else if (kind == "scene") {
        c.expectKind = ExpectKind::Scene;
        c.name = p.word("a scene name");
        p.noMore();
    } else if (kind == "pref") {
        c.expectKind = ExpectKind::Pref;
        c.name = p.word("a key and a value");
        c.text = std::string(p.rest);
    } else if (kind == "slot") {
        c.expectKind = ExpectKind::Slot;
        parseSlotNumber(p, c);
        c.field = p.word("empty, damaged, used or a field and a value");
        c.text = std::string(p.rest);
        const bool state = c.field == "empty" || c.field == "damaged" || c.field == "used";
        if (p.error.empty() && state && !c.text.empty())
            p.error = "unexpected '" + c.text + "' after " + c.field;
        else if (p.error.empty() && !state && c.text.empty())
            p.error = "expects a value after " + c.field;
    } else if (kind == "inspect") {
        c.expectKind = ExpectKind::Inspect;
        c.name = p.word("an object, a field and a value");
        c.field = p.word("a field and a value");
        c.text = std::string(p.rest);
    } else {
        p.error = "'" + std::string(kind) + "' is not line, options, scene, pref, inspect, message or slot";
    }
}

// Takes a trailing "within N taps [S seconds]" or "within S seconds" off `rest`.
bool takeBounds(std::string_view& rest, UntilBounds& bounds, std::string& error)
{
    // The last "within " is the candidate, so the word may also occur earlier in the expected
    // text. It must start the rest or follow a space, so that the end of a longer word is not
    // taken for it.
    auto at = rest.rfind("within ");
    if (at == std::string_view::npos || (at > 0 && rest[at - 1] != ' '))
        return true;
    std::string_view tail = rest.substr(at + 7);
    std::string_view before = trim(rest.substr(0, at));
    // Starts from the defaults, so a limit that is not named still holds: "within 5 taps" gives 5
    // taps and 600 seconds. It is copied to `bounds` only after the whole tail was understood.
    UntilBounds parsed;
    bool any = false;
    while (!tail.empty()) {
        auto number = nextWord(tail);
        auto unit = nextWord(tail);
        if (unit == "tap" || unit == "taps") {
            if (!parseNumber(number, parsed.taps) || parsed.taps < 0) {
                error = "tap bound '" + std::string(number) + "' is not a whole number";
                return false;
            }
        } else if (unit == "s" || unit == "second" || unit == "seconds") {
            if (!parseNumber(number, parsed.seconds) || !(parsed.seconds >= 0) || !std::isfinite(parsed.seconds)) {
                error = "seconds bound '" + std::string(number) + "' is not a number";
                return false;
            }
        } else {
            return true; // not a bound after all: part of the text
        }
        any = true;
    }
    if (any) {
        bounds = parsed;
        rest = before;
    }
    return true;
}

void parseUntil(LineParser& p, ScriptCommand& c)
{
    auto kind = p.word("line, scene or options");
    // The bounds come off before the kind is looked at, so that all three kinds accept them and
    // the "nothing more" check of scene and options does not trip over them.
    if (!p.error.empty() || !takeBounds(p.rest, c.bounds, p.error))
        return;
    if (kind == "line") {
        c.expectKind = ExpectKind::Line;
        c.text = std::string(p.rest);
        if (c.text.empty())
            p.error = "expects a text";
    } else if (kind == "scene") {
        c.expectKind = ExpectKind::Scene;
        c.name = p.word("a scene name");
        p.noMore();
    } else if (kind == "options") {
        c.expectKind = ExpectKind::Options;
        p.noMore();
    } else {
        p.error = "'" + std::string(kind) + "' is not line, scene or options";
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
    {"load", ScriptVerb::Load, parseLoad},
    {"save", ScriptVerb::Save, parseSave},
    {"inspect", ScriptVerb::Inspect, parseOneName<kAName>},
    {"screenshot", ScriptVerb::Screenshot, parseOneName<kAFileName>},
    {"prefs", ScriptVerb::Prefs, parseNothingMore},
    {"quit", ScriptVerb::Quit, parseNothingMore},
    {"reload", ScriptVerb::Reload, parseNothingMore},
    {"play", ScriptVerb::Play, parsePlay},
    {"expect", ScriptVerb::Expect, parseExpect},
    {"until", ScriptVerb::Until, parseUntil},
};

const VerbRow* findVerb(std::string_view word)
{
    for (const VerbRow& row : kVerbs)
        if (row.word == word)
            return &row;
    return nullptr;
}

} // namespace

ParsedLine parseScriptLine(std::string_view raw, int lineNumber)
{
    std::string_view text = trim(raw);
    // Only a '#' that comes first makes a comment; later in a line it is part of the text, as in
    // "type NAME #1".
    if (text.empty() || text.front() == '#')
        return std::monostate {};
    LineParser p {{}, text, {}};
    p.verb = nextWord(p.rest);
    const VerbRow* row = findVerb(p.verb);
    if (!row)
        return ScriptError {lineNumber, "unknown command '" + std::string(p.verb) + "'"};
    ScriptCommand c;
    c.line = lineNumber;
    c.verb = row->verb;
    row->parse(p, c);
    // The verb is put in front here, which is why the parsers' messages begin in mid-sentence:
    // "wait" alone gives "wait: expects a number of seconds".
    if (!p.error.empty())
        return ScriptError {lineNumber, std::string(p.verb) + ": " + p.error};
    return c;
}

ParsedScript parseScript(std::string_view source)
{
    std::vector<ScriptCommand> commands;
    int lineNumber = 0;
    std::size_t start = 0;
    // `start` may equal the size, where substr gives an empty view: that is the blank line after a
    // final newline, or an empty script. After the last line it is set to size + 1 to end the
    // loop.
    while (start <= source.size()) {
        auto end = source.find('\n', start);
        std::string_view raw =
            source.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        start = end == std::string_view::npos ? source.size() + 1 : end + 1;
        auto parsed = parseScriptLine(raw, ++lineNumber);
        // One bad line refuses the whole script; the commands read before it are dropped.
        if (auto* bad = std::get_if<ScriptError>(&parsed))
            return *bad;
        if (auto* command = std::get_if<ScriptCommand>(&parsed))
            commands.push_back(std::move(*command));
    }
    return commands;
}

} // namespace novel
