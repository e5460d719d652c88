// HeadlessRunner: the expectations of a script (expect ..., until ...). A line, choice
// or message is "the next one" when no expectation has looked at it yet; `until line`
// and `expect line|options|message` take what they looked at, so the next expectation
// looks further on.
#include "app/headless_runner.h"

#include "engine/core/engine.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/event_system.h"
#include "engine/ui/selectable.h"
#include "saves/slot_store.h"

#include <cmath>
#include <cstdlib>
#include <map>
#include <nlohmann/json.hpp>

namespace novel {

using json = nlohmann::ordered_json;

namespace {

// How far an expectation goes for the next line or choice, as a player would: a tap to
// finish the line being typed and one to go on, through a fade; `until` has its own
// bounds. A message is only waited for.
constexpr double kExpectWaitSeconds = 2.0;
// Each round in advanceTo may wait 0.3 s before its tap and 0.1 s after it, so four rounds take
// about 1.6 s of game time before the last wait of up to 2 s.
constexpr long kExpectTaps = 4;
constexpr double kTapGapSeconds = 0.1;

// TEXT, or a prefix when it ends in '*'.
bool textMatches(const std::string& pattern, const std::string& actual)
{
    // For "Hel*" the first three characters are compared. An actual text shorter than the prefix
    // compares unequal, a lone "*" matches anything, and an empty pattern matches only an empty
    // text.
    if (!pattern.empty() && pattern.back() == '*')
        return actual.compare(0, pattern.size() - 1, pattern, 0, pattern.size() - 1) == 0;
    return actual == pattern;
}

std::string inQuotes(const std::string& text) { return "\"" + text + "\""; }

// Serves the texts of failures alone; expect() compares offered options item by item, so a "|"
// inside an option cannot confuse the comparison.
std::string joined(const std::vector<std::string>& items)
{
    std::string out;
    for (const auto& item : items)
        out += (out.empty() ? "" : "|") + item;
    return out;
}

// Puts a stored preference into the text form that valueMatches takes. The number of digits a
// float is dumped with does not matter there, because two numbers are compared by value.
std::string prefText(const engine::PrefValue& v)
{
    switch (v.kind) {
    case engine::PrefKind::Int:
        return std::to_string(v.intValue);
    case engine::PrefKind::Float:
        return json(v.floatValue).dump();
    case engine::PrefKind::Text:
        return v.text;
    default:
        return "absent";
    }
}

// A value the author wrote against one the game holds: equal as numbers when both are
// numbers (so 0.5 matches 0.500), else as text.
bool valueMatches(const std::string& expected, const std::string& actual)
{
    // A text counts as a number only when strtod consumes all of it. Empty texts are ruled out
    // separately, since strtod would stop at their terminator too. The tolerance grows with the
    // expected value: 0.5 allows a difference of 0.000001, 1000 allows 0.001. A pattern such as
    // "12*" is no number and goes on to the prefix match.
    char* endA = nullptr;
    char* endB = nullptr;
    double a = std::strtod(expected.c_str(), &endA), b = std::strtod(actual.c_str(), &endB);
    if (!expected.empty() && !actual.empty() && *endA == 0 && *endB == 0)
        return std::fabs(a - b) <= 1e-6 * std::max(1.0, std::fabs(a));
    return textMatches(expected, actual);
}

} // namespace

// The condition is tested before each frame, so one that already holds costs no game time, and
// once more at the end, as the last frame may have met it. It can run many times and should
// therefore only look. Two seconds at the default dt are about 120 frames.
template<class Done>
bool HeadlessRunner::waitFor(Done done, double seconds)
{
    const long frames = long(std::ceil(seconds / m_options.dt));
    for (long i = 0; !done() && i < frames && !m_quit; ++i)
        stepFrames(1);
    return done();
}

// Waits before it taps, so that something already on its way is not tapped past. A round in which
// nothing could be tapped, as during a fade, still uses up one of the tries.
template<class Done>
bool HeadlessRunner::advanceTo(Done done)
{
    for (long taps = 0; !done() && taps < kExpectTaps && !m_quit; ++taps)
        if (!waitFor(done, kTapGapSeconds * 3))
            tapOn();
    return waitFor(done, kExpectWaitSeconds);
}

bool HeadlessRunner::tapOn()
{
    // The first of the two areas that is active and has a point to tap is used; an area without
    // such a point is passed over.
    for (const char* area : {"ScreenTapTrigger", "OnSrceenTap"}) {
        auto* object = m_engine.findObject(area);
        auto* control = object && object->activeInHierarchy() ? object->getComponent<engine::Selectable>() : nullptr;
        if (!control)
            continue;
        auto point = m_engine.ui().tapPointFor(*control);
        if (!point.screen)
            continue;
        // The move puts the pointer on the area before the press. All three events are reported
        // before the next frame is stepped.
        auto& input = m_engine.input();
        input.reportPointer({engine::PointerEvent::Type::Move, *point.screen, 0});
        input.reportPointer({engine::PointerEvent::Type::Down, *point.screen, 0});
        input.reportPointer({engine::PointerEvent::Type::Up, *point.screen, 0});
        stepFrames(long(std::ceil(kTapGapSeconds / m_options.dt)));
        return true;
    }
    // Time has to pass here as well: until() loops on this method, and with nothing to tap only
    // the frames stepped here bring it to its time bound.
    stepFrames(long(std::ceil(kTapGapSeconds / m_options.dt)));
    return false;
}

// Only records the failure and returns; callers leave by themselves. From here on status() is 1,
// also when the run keeps going.
void HeadlessRunner::expectFailed(const ScriptCommand& c, const std::string& expected, const std::string& actual)
{
    emit(dumpLineForExpect({{"event", "expect_failed"}, {"line", c.line}, {"expected", expected}, {"actual", actual}}));
    m_failed = true;
}

void HeadlessRunner::expect(const ScriptCommand& c)
{
    switch (c.expectKind) {
    case ExpectKind::Line:
    case ExpectKind::Message: {
        const bool line = c.expectKind == ExpectKind::Line;
        auto& shown = line ? m_lines : m_messages;
        auto& cursor = line ? m_lineCursor : m_messageCursor;
        const std::string what = line ? "line " : "message ";
        const std::string expected = what + (c.title ? inQuotes(*c.title) : "*") + " " + inQuotes(c.text);
        // Counted before the wait, so that only a choice offered from now on ends it. Tapping on
        // for a line that cannot come before the choice is answered would be pointless.
        const std::size_t offers = m_offers.size();
        const bool came = line ? advanceTo([&] { return cursor < shown.size() || m_offers.size() > offers; })
                               : waitFor([&] { return cursor < shown.size(); }, kExpectWaitSeconds);
        // The wait for a line can also end because of a choice; the cursor still at the end of the
        // list tells that case apart from a line that came.
        if (!came || cursor >= shown.size()) {
            expectFailed(c, expected,
                         came ? "a choice was offered: options " + joined(m_offers.back()) : "no " + what + "shown");
            return;
        }
        // The cursor moves before the comparison, so a line that does not match is used up too.
        // The reference points into the list, so no frame may be stepped while it is in use.
        const Shown& next = shown[cursor++];
        // The title has to match exactly and is ignored when the script gives none; only the text
        // may end in '*'.
        if ((c.title && *c.title != next.title) || !textMatches(c.text, next.text))
            expectFailed(c, expected, what + inQuotes(next.title) + " " + inQuotes(next.text));
        return;
    }
    case ExpectKind::Options: {
        const std::string expected = "options " + joined(c.items);
        m_lineCursor = m_lines.size(); // lines typed out before the choice are passed over
        const std::size_t lines = m_lines.size();
        // A choice not looked at yet passes at once, without a tap. A new line ends the wait as
        // well: with 3 lines shown before, a fourth means that play went on without offering a
        // choice, and that line is reported.
        const bool came = advanceTo([&] { return m_offerCursor < m_offers.size() || m_lines.size() > lines; });
        if (!came || m_offerCursor >= m_offers.size()) {
            expectFailed(c, expected,
                         came ? "line " + inQuotes(m_lines.back().title) + " " + inQuotes(m_lines.back().text) +
                                 " shown instead"
                              : "no choice offered");
            return;
        }
        const auto& offered = m_offers[m_offerCursor++];
        // The sizes are compared first, which keeps the index into the expected items in range.
        // Order counts, and each item may be a prefix.
        bool same = offered.size() == c.items.size();
        for (std::size_t i = 0; same && i < offered.size(); ++i)
            same = textMatches(c.items[i], offered[i]);
        if (!same)
            expectFailed(c, expected, "options " + joined(offered));
        return;
    }
    // Compared at once, without stepping a frame; a script that has to wait for a scene uses
    // `until scene` first.
    case ExpectKind::Scene:
        if (m_engine.sceneName() != c.name)
            expectFailed(c, "scene " + c.name, "scene " + m_engine.sceneName());
        return;
    case ExpectKind::Pref: {
        // Stays empty when the key is not stored, which keeps that case apart from a stored empty
        // text.
        std::optional<std::string> actual;
        for (const auto& [key, value] : engine::Prefs::all())
            if (key == c.name)
                actual = prefText(value);
        // "absent" expects the key not to be stored at all.
        if (actual ? !valueMatches(c.text, *actual) : c.text != "absent")
            expectFailed(c, "pref " + c.name + " " + c.text, "pref " + c.name + " " + actual.value_or("absent"));
        return;
    }
    case ExpectKind::Slot: {
        const int slot = int(c.count);
        const SlotState state = SlotStore::read(slot);
        const char* status = state.status == SlotStatus::Empty ? "empty"
            : state.status == SlotStatus::Damaged              ? "damaged"
                                                               : "used";
        const std::string where = "slot " + std::to_string(slot) + " ";
        // These three words ask for the state of the slot itself; any other field needs a record
        // to read from.
        if (c.field == "empty" || c.field == "damaged" || c.field == "used") {
            if (c.field != status)
                expectFailed(c, where + c.field, where + status);
            return;
        }
        if (state.status != SlotStatus::Used) {
            expectFailed(c, where + c.field + " " + c.text, where + status);
            return;
        }
        const SaveRecord& r = state.record;
        // The script sees one total: points of 3, 0 and 2 are compared as "5".
        int points = 0;
        for (int p : r.points)
            points += p;
        const std::map<std::string, std::string> fields {
            {"chapter", std::to_string(r.chapterId)},
            {"series", std::to_string(r.seriesId)},
            {"scene", std::to_string(r.sceneId)},
            {"route", r.route},
            {"title", r.chapterTitle},
            {"words", r.words},
            {"points", std::to_string(points)},
            {"music", std::to_string(r.musicId)},
            {"forced", std::to_string(r.forcedChapterId)},
            {"log", std::to_string(r.play.value("log", json::array()).size())},
            {"thumbnail", SlotStore::thumbnail(slot).empty() ? "none" : "png"},
        };
        auto field = fields.find(c.field);
        if (field == fields.end())
            expectFailed(c, where + c.field + " " + c.text, "no field " + c.field);
        else if (!valueMatches(c.text, field->second))
            expectFailed(c, where + c.field + " " + c.text, where + c.field + " " + field->second);
        return;
    }
    case ExpectKind::Inspect: {
        json described = describeObject(c.name);
        // Follows a dotted path one part at a time: for "a.b" it looks up "a", then "b" inside it.
        // The pointer becomes null at the first part that is missing or whose parent is no object,
        // which ends the loop. It points into `described`, which has to outlive it.
        const json* field = &described;
        std::string path = c.field;
        for (std::size_t start = 0; field && start <= path.size();) {
            auto dot = path.find('.', start);
            std::string part = path.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
            auto it = field->is_object() ? field->find(part) : field->end();
            field = field->is_object() && it != field->end() ? &*it : nullptr;
            start = dot == std::string::npos ? path.size() + 1 : dot + 1;
        }
        const std::string actual = !described.value("found", false) ? "no object named " + c.name
            : !field                                                ? "no field " + c.field
            : field->is_string()                                    ? field->get<std::string>()
                                                                    : field->dump();
        if (!field || !valueMatches(c.text, actual))
            expectFailed(c, "inspect " + c.name + " " + c.field + " " + c.text,
                         "inspect " + c.name + " " + c.field + " " + actual);
        return;
    }
    }
}

void HeadlessRunner::until(const ScriptCommand& c)
{
    const long frameBound = long(std::ceil(c.bounds.seconds / m_options.dt));
    const long firstFrame = m_frames;
    long taps = 0;
    // More than a test: a matching line is used up, and so are the lines before it. With the
    // cursor at 2 and a match at index 3, the cursor becomes 4. Without a match it goes to the
    // end, so each line is looked at once.
    auto holds = [&] {
        switch (c.expectKind) {
        case ExpectKind::Line:
            for (std::size_t i = m_lineCursor; i < m_lines.size(); ++i)
                if (textMatches(c.text, m_lines[i].text)) {
                    m_lineCursor = i + 1;
                    return true;
                }
            m_lineCursor = m_lines.size();
            return false;
        case ExpectKind::Scene:
            return m_engine.sceneName() == c.name;
        default:
            // The offer cursor stays where it is, so an `expect options` that follows can still
            // check this same choice.
            if (m_offerCursor >= m_offers.size())
                return false;
            // As `expect options`: the lines typed out before the choice are passed over,
            // so that an `expect line` after the choice looks at what it leads to.
            m_lineCursor = m_lines.size();
            return true;
        }
    };
    while (!holds()) {
        // The condition is tested before the bounds, so something that already holds succeeds even
        // with a bound of zero taps. Only real taps are counted. As tapOn steps several frames at
        // a time, the time bound can be overrun by a part of one tap gap.
        if (m_quit || taps >= c.bounds.taps || m_frames - firstFrame >= frameBound) {
            const std::string expected = c.expectKind == ExpectKind::Line ? "line " + inQuotes(c.text)
                : c.expectKind == ExpectKind::Scene                       ? "scene " + c.name
                                                                          : std::string("a choice");
            std::string actual = m_quit ? "the game quit"
                                        : "not within " + std::to_string(taps) + " taps and " +
                    json(double(m_frames - firstFrame) * m_options.dt).dump() + " s; scene " + m_engine.sceneName();
            if (c.expectKind == ExpectKind::Line && !m_lines.empty())
                actual += ", last line " + inQuotes(m_lines.back().text);
            expectFailed(c, "until " + expected, actual);
            return;
        }
        if (tapOn())
            ++taps;
    }
}

} // namespace novel
