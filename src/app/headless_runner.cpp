/*
 * Drives the game from script commands and reports what happens as JSON, one event to a line. The
 * constructor hooks listeners into the log, the event stream, the preference store and the engine;
 * they print events and also collect the shown lines, messages, offers and coverage that later
 * commands draw on. A script arrives either parsed as a whole (run) or line by line from a stream
 * (runLines), and both go the same way: leading `set` commands, begin, execute for each command,
 * finish. Game frames advance only through stepFrames, so an input takes effect in the frames its
 * command steps. m_quit and m_failed decide when the script stops.
 */
#include "app/headless_runner.h"

#include "app/game_host.h"
#include "app/object_description.h"
#include "app/story_reload.h"
#include "engine/core/component.h"
#include "engine/core/debug_log.h"
#include "engine/core/engine.h"
#include "engine/core/event_stream.h"
#include "engine/net/http.h"
#include "engine/platform/platform.h"
#include "engine/prefs/prefs.h"
#include "engine/render/render_backend.h"
#include "engine/ui/event_system.h"
#include "engine/ui/input_field.h"
#include "engine/ui/selectable.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"
#include "saves/save_slots.h"

#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <istream>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <thread>

namespace novel {

using json = nlohmann::ordered_json;

namespace {
// The indent of -1 puts the whole value on one line, and line breaks inside texts come out
// escaped, so a reader can split the output at newlines.
std::string dumpLine(const json& value)
{
    // Texts may hold bytes that are not UTF-8 (a line cut mid-character): replace, never throw.
    return value.dump(-1, ' ', false, json::error_handler_t::replace);
}

// A kind other than the three listed becomes JSON null.
json prefValueJson(const engine::PrefValue& v)
{
    switch (v.kind) {
    case engine::PrefKind::Int:
        return v.intValue;
    case engine::PrefKind::Float:
        return v.floatValue;
    case engine::PrefKind::Text:
        return v.text;
    default:
        return nullptr;
    }
}

// Looks first for an active object, then for one of that name among the inactive too. `hidden`
// becomes true only when the second look finds a T on an inactive object; the result is then null
// all the same, and the caller uses the flag to word its refusal. Null with `hidden` false means
// no such object or no T on it.
template<class T>
T* findControl(engine::Engine& e, const std::string& name, bool& hidden)
{
    hidden = false;
    if (auto* o = e.findObject(name))
        if (o->activeInHierarchy())
            if (auto* c = o->getComponent<T>())
                return c;
    if (auto* o = e.findObject(name, true))
        if (auto* c = o->getComponent<T>()) {
            hidden = !o->activeInHierarchy();
            return hidden ? nullptr : c;
        }
    return nullptr;
}
} // namespace

HeadlessRunner::HeadlessRunner(GameHost& host, std::ostream& out, RunnerOptions options)
    : m_host(host), m_engine(host.engine()), m_out(out), m_options(std::move(options))
{
    // A driver that only plays (no events printed, no coverage kept) attaches nothing, so
    // the game's log lines, events and preference writes are never formatted.
    const bool watching = m_options.printEvents || !m_options.coverageFile.empty();
    if (m_options.printEvents)
        m_logSinks.push_back(engine::DebugLog::addSink([this](std::string_view line) {
            emit(dumpLine({{"event", "log"}, {"text", std::string(line)}}));
        }));
    if (watching) {
        // Also attached when only coverage is wanted, with nothing printed: the collecting below
        // does not depend on printEvents.
        m_eventListeners.push_back(engine::EventStream::addListener([this](const json& event) {
            // Kept for the expectations, which look at what was shown since they last looked.
            const std::string kind = event.value("event", "");
            if (kind == "line") {
                // A tap during a scene's fade-in can start its line a second time: it is
                // still the one line shown.
                Shown line {event.value("title", ""), event.value("text", ""), m_savedScene};
                // Only the newest entry is compared, and the stored scene id is part of the
                // comparison. The same words in scenes 4 and 5 give two entries, a repeat within
                // scene 4 gives one, and a line that returns after a different one is kept again.
                if (m_lines.empty() || m_lines.back().title != line.title || m_lines.back().text != line.text ||
                    m_lines.back().scene != line.scene)
                    m_lines.push_back(std::move(line));
            } else if (kind == "message") {
                m_messages.push_back({event.value("title", ""), event.value("text", ""), 0});
            } else if (kind == "options") {
                m_offers.push_back(event.value("items", std::vector<std::string>()));
            }
            if (m_options.printEvents)
                emit(dumpLine(event));
        }));
        m_prefListeners.push_back(
            engine::Prefs::addWriteListener([this](std::string_view key, const engine::PrefValue& v) {
                // The play screen stores its position at every scene it shows: that is coverage.
                if (m_engine.sceneName() == "Game_Play" && v.kind == engine::PrefKind::Int) {
                    // Chapter and series are only remembered here; the scene id completes the
                    // triple. Writes of chapter 2, series 1 and scene 5, in that order, record {2,
                    // 1, 5}. A scene id written before the other two would be paired with the
                    // previous chapter and series. Ids of zero or less are not recorded.
                    if (key == "SavedChapterId")
                        m_savedChapter = v.intValue;
                    else if (key == "SavedSceneSeriesId")
                        m_savedSeries = v.intValue;
                    else if (key == "SavedSceneId" && v.intValue > 0) {
                        m_savedScene = v.intValue;
                        m_coverage.scenes.insert({m_savedChapter, m_savedSeries, v.intValue});
                    }
                }
                if (m_options.printEvents)
                    emit(dumpLine({{"event", "pref"},
                                   {"key", std::string(key)},
                                   {"kind", std::string(engine::prefKindName(v.kind))},
                                   {"value", prefValueJson(v)}}));
            }));
    }
    // Links are reported, never opened, when the game runs headless.
    engine::Platform::setOpenUrlListener([this](std::string_view url) {
        emit(dumpLine({{"event", "open_url"}, {"url", std::string(url)}}));
    });
    m_engine.addSceneListener([this](const std::string& name) {
        if (m_options.printEvents)
            emit(dumpLine({{"event", "scene"}, {"name", name}}));
    });
    m_engine.addQuitListener([this] {
        // m_quit is set after the test, so a second call of this listener prints no second quit
        // event.
        if (!m_quit)
            emit(dumpLine({{"event", "quit"}}));
        m_quit = true;
    });
}

HeadlessRunner::~HeadlessRunner()
{
    // The callbacks removed here capture `this`, and their registries are global, so they would
    // outlive the runner and call into a destroyed object.
    engine::Platform::setOpenUrlListener(nullptr);
    for (int h : m_logSinks)
        engine::DebugLog::removeSink(h);
    for (int h : m_eventListeners)
        engine::EventStream::removeListener(h);
    for (int h : m_prefListeners)
        engine::Prefs::removeWriteListener(h);
}

std::string HeadlessRunner::dumpLineForExpect(const json& event) { return dumpLine(event); }

// Output of events passes through this one test, so callers may emit without looking at
// printEvents themselves.
void HeadlessRunner::emit(const std::string& jsonLine)
{
    if (m_options.printEvents)
        m_out << jsonLine << '\n';
}

// Stops as soon as a frame sets m_quit, so fewer frames than asked may run, and m_frames counts
// those that did. The wait for transfers is one second longer than the transfer limit, which
// leaves a transfer that runs into its own limit time to end first. Zero or a negative count only
// flushes.
void HeadlessRunner::stepFrames(long frames)
{
    for (long i = 0; i < frames && !m_quit; ++i) {
        // Frames here take no wall time, so each waits for the answers to what was sent
        // before it: a run against a service plays the same every time.
        engine::Http::finishAll(engine::Http::kTransferTimeLimit + std::chrono::seconds(1));
        m_engine.step(m_options.dt);
        ++m_frames;
    }
    m_out.flush();
}

// Writes through the same store calls as the game, so the write listener sees a `set` as it sees
// the game's own writes.
void HeadlessRunner::applySet(const ScriptCommand& c)
{
    switch (c.setKind) {
    case SetKind::Int:
        engine::Prefs::setInt(c.name, c.intValue);
        break;
    case SetKind::Float:
        engine::Prefs::setFloat(c.name, c.floatValue);
        break;
    case SetKind::Text:
        engine::Prefs::setString(c.name, c.text);
        break;
    }
}

// Returns 2 when the first scene cannot start, in which case finish is not reached and no coverage
// file is written; otherwise the result is status(). Only the unbroken block of `set` commands at
// the top runs before the scene; later ones take their turn in execute.
int HeadlessRunner::run(const std::vector<ScriptCommand>& script)
{
    // `set` lines at the top prepare the store before the first scene starts.
    std::size_t first = 0;
    for (; first < script.size() && script[first].verb == ScriptVerb::Set; ++first)
        applySet(script[first]);

    if (!begin())
        return 2;
    for (std::size_t i = first; i < script.size() && !m_quit; ++i)
        if (!execute(script[i]))
            break;
    finish();
    return status();
}

void HeadlessRunner::finish()
{
    m_out.flush();
    if (m_options.coverageFile.empty())
        return;
    json out = {{"scenes", json::array()}, {"options", json::array()}};
    for (auto [chapter, series, scene] : m_coverage.scenes)
        out["scenes"].push_back({chapter, series, scene});
    for (auto [chapter, series, button] : m_coverage.options)
        out["options"].push_back({chapter, series, button});
    // An earlier report at this path is replaced, not added to.
    std::ofstream file(m_options.coverageFile, std::ios::binary | std::ios::trunc);
    file << out.dump() << '\n';
    // A file that could not be opened leaves the stream failed through the write above, so this
    // test catches that case as well.
    if (!file)
        emit(dumpLine({{"event", "error"}, {"text", "coverage " + m_options.coverageFile + " was not written"}}));
}

// An unusable start position and an unknown scene name end in the same error event. The scene is
// only tried when the position was accepted, so the first problem is the one reported. False makes
// both callers return 2.
bool HeadlessRunner::begin()
{
    StartScene start = applyPlayStart(m_options.start, m_host.firstScene());
    if (start.error.empty() && !m_host.start(start.scene))
        start.error = "no scene named '" + start.scene + "'";
    if (!start.error.empty()) {
        emit(dumpLine({{"event", "error"}, {"text", start.error}}));
        m_out.flush();
        return false;
    }
    return true;
}

namespace {

// Lines of a stream read on a thread of their own as they come, so that a writer that
// sends a long script before it reads any output never waits on this one: the input is
// always drained, and each line is run as soon as it is in.
class LineQueue {
public:
    // The thread keeps a reference to `in`, so the stream must live as long as the reading goes
    // on, which can be longer than the runner. The queue itself is shared and lives until both
    // sides let go of it.
    static std::shared_ptr<LineQueue> readFrom(std::istream& in)
    {
        auto queue = std::make_shared<LineQueue>();
        // Standard input flushes standard output before each read; that is the runner's
        // own business, on its own thread, and a full output pipe must not stop reading.
        in.tie(nullptr);
        // Detached: when play quits while the writer keeps its end open, the reader is
        // left blocked in its read, and it holds only the queue it shares.
        std::thread([queue, &in] {
            std::string line;
            // getline empties the string before filling it, so reading again into one that was
            // just moved from is well defined. A last line without a newline is still delivered.
            while (std::getline(in, line))
                queue->push(std::move(line));
            queue->close();
        }).detach();
        return queue;
    }

    // The next line, waiting for it; none once the stream has ended.
    std::optional<std::string> next()
    {
        std::unique_lock lock(m_mutex);
        // The condition is tested before sleeping and after each wake-up, so a line pushed before
        // this call is not missed and a spurious wake-up returns nothing.
        m_ready.wait(lock, [&] { return !m_lines.empty() || m_closed; });
        // Empty here means closed. Lines still queued at closing are handed out first: with three
        // left, three calls return them and the fourth returns none.
        if (m_lines.empty())
            return std::nullopt;
        std::string line = std::move(m_lines.front());
        m_lines.pop_front();
        return line;
    }

private:
    void push(std::string line)
    {
        {
            std::lock_guard lock(m_mutex);
            m_lines.push_back(std::move(line));
        }
        // Notified after the lock is released, so the woken thread does not run straight into a
        // held mutex.
        m_ready.notify_one();
    }
    void close()
    {
        {
            std::lock_guard lock(m_mutex);
            m_closed = true;
        }
        m_ready.notify_one();
    }

    // Guards m_lines and m_closed, which the reading thread writes and the runner's thread reads.
    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::deque<std::string> m_lines;
    bool m_closed = false;
};

} // namespace

// Each line is parsed only when its turn comes, so commands ahead of a malformed line have already
// run when it ends the run with 2. A stream that ends normally, a quit or a stopping command leads
// to finish and status() instead.
int HeadlessRunner::runLines(std::istream& in, std::ostream& err, const std::string& shownName)
{
    bool started = false;
    auto lines = LineQueue::readFrom(in);
    for (int lineNumber = 1; !m_quit; ++lineNumber) {
        auto next = lines->next();
        if (!next)
            break;
        const std::string& line = *next;
        auto parsed = parseScriptLine(line, lineNumber);
        if (auto* bad = std::get_if<ScriptError>(&parsed)) {
            err << "novel: " << shownName << ":" << bad->line << ": " << bad->message << '\n';
            return 2;
        }
        auto* command = std::get_if<ScriptCommand>(&parsed);
        // A line that is neither an error nor a command is skipped, yet still counted, so error
        // messages keep the line numbers of the input.
        if (!command)
            continue;
        // The first command other than `set` starts the scene. From then on `set` goes through
        // execute like the rest.
        if (!started && command->verb == ScriptVerb::Set) {
            applySet(*command);
            continue;
        }
        if (!started) {
            if (!begin())
                return 2;
            started = true;
        }
        if (!execute(*command))
            break;
    }
    // Input that is empty or holds only `set` lines still starts the first scene, so a bad start
    // position is reported in that case too.
    if (!started && !begin())
        return 2;
    finish();
    return status();
}

// Marks the run as failed, which makes execute stop the script unless keepGoing is set. The mark
// is not cleared by later commands that succeed.
void HeadlessRunner::commandFailed(const ScriptCommand& c, const std::string& text)
{
    emit(dumpLine({{"event", "error"}, {"line", c.line}, {"text", text}}));
    m_failed = true;
}

// A story that does not read is reported with ok false and does not count as a failed command. One
// frame is stepped in both cases.
void HeadlessRunner::reload()
{
    json event = {{"event", "reload"}};
    if (auto error = reloadRunningStory(m_engine)) {
        event["ok"] = false;
        event["error"] = error->describe();
    } else {
        event["ok"] = true;
    }
    emit(dumpLine(event));
    stepFrames(1);
}

// Unlike commandFailed this leaves m_failed alone, so a script carries on after a control that
// could not be used.
void HeadlessRunner::refused(const std::string& name, const std::string& reason)
{
    emit(dumpLine({{"event", "refused"}, {"name", name}, {"reason", reason}}));
}

// Goes through the pointer input at a point the UI names for the control, instead of calling the
// control directly. Move, down and up are all reported before the single frame that handles them.
void HeadlessRunner::click(const ScriptCommand& c)
{
    bool hidden = false;
    auto* control = findControl<engine::Selectable>(m_engine, c.name, hidden);
    if (!control) {
        // With no control found and `hidden` false, the object is looked up by name alone to tell
        // one that exists without being selectable from a name that matches nothing.
        refused(c.name, hidden ? "hidden" : m_engine.findObject(c.name, true) ? "not a control" : "no such control");
        return;
    }
    auto point = m_engine.ui().tapPointFor(*control);
    if (!point.screen) {
        refused(c.name, point.refusal);
        return;
    }
    auto& input = m_engine.input();
    input.reportPointer({engine::PointerEvent::Type::Move, *point.screen, 0});
    input.reportPointer({engine::PointerEvent::Type::Down, *point.screen, 0});
    input.reportPointer({engine::PointerEvent::Type::Up, *point.screen, 0});
    // A choice clicked is a choice answered: the next `until options` waits for another.
    m_offerCursor = m_offers.size();
    // Must come before the frame below: handling the click can move the play screen on, and the
    // button would then be booked under the new chapter or series.
    if (c.name.starts_with("Option") && m_engine.sceneName() == "Game_Play") {
        // Skips the six letters of "Option": "Option2" gives 2, while "OptionPanel" gives 0 and is
        // not recorded.
        int button = std::atoi(c.name.c_str() + 6);
        if (button > 0)
            m_coverage.options.insert({m_savedChapter, m_savedSeries, button});
    }
    // Options offered during this frame land behind the cursor set above, so they count as a new
    // offer.
    stepFrames(1);
}

// A press takes two frames, one with the key down and one after its release. Down and Up take one
// frame each, and a key put down stays down over the following commands until its Up, which is how
// a script can hold Escape for the 1.5 seconds the game controller asks for.
void HeadlessRunner::key(const ScriptCommand& c)
{
    auto& input = m_engine.input();
    if (c.keyAction != KeyAction::Up)
        input.reportKey(c.key, true);
    if (c.keyAction == KeyAction::Press) {
        stepFrames(1);
        input.reportKey(c.key, false);
    }
    if (c.keyAction == KeyAction::Up)
        input.reportKey(c.key, false);
    stepFrames(1);
}

// The field is emptied before the text is appended, so what is typed replaces the old content.
// Focus comes first and endEdit last, as in an edit made by a player.
void HeadlessRunner::type(const ScriptCommand& c)
{
    bool hidden = false;
    auto* field = findControl<engine::InputField>(m_engine, c.name, hidden);
    if (!field) {
        refused(c.name, hidden ? "hidden" : "no such input field");
        return;
    }
    if (!field->isInteractable()) {
        refused(c.name, "not interactable");
        return;
    }
    field->focus();
    field->setTextWithoutNotify("");
    field->appendText(c.text);
    field->endEdit();
    stepFrames(1);
}

void HeadlessRunner::slide(const ScriptCommand& c)
{
    bool hidden = false;
    auto* slider = findControl<engine::Slider>(m_engine, c.name, hidden);
    if (!slider || !slider->isInteractable()) {
        // A hidden slider also comes back as null, so `hidden` has to be tested before the
        // pointer, or it would be reported as missing.
        refused(c.name, hidden ? "hidden" : slider ? "not interactable" : "no such slider");
        return;
    }
    slider->setValue(float(c.number));
    stepFrames(1);
}

void HeadlessRunner::toggle(const ScriptCommand& c)
{
    bool hidden = false;
    auto* toggle = findControl<engine::Toggle>(m_engine, c.name, hidden);
    if (!toggle || !toggle->isInteractable()) {
        refused(c.name, hidden ? "hidden" : toggle ? "not interactable" : "no such toggle");
        return;
    }
    // Sets the asked state instead of flipping it, so asking for "on" twice leaves the toggle on.
    toggle->setIsOn(c.on);
    stepFrames(1);
}

// The same position check as at the start of a run, but with the game already running: a bad
// position is a failed command here, not an exit with 2.
void HeadlessRunner::play(const ScriptCommand& c)
{
    StartScene start = applyPlayStart({"", int(c.count), c.intValue, int(c.number)}, m_host.firstScene(),
                                      "write play CHAPTER SERIES SCENE");
    if (!start.error.empty()) {
        commandFailed(c, start.error);
        return;
    }
    // The switch happens at the end of the first frame, the play screen starts in the second.
    m_engine.loadScene(start.scene);
    stepFrames(2);
}

void HeadlessRunner::prefs()
{
    json values = json::object();
    for (auto& [key, value] : engine::Prefs::all())
        values[key] = prefValueJson(value);
    emit(dumpLine({{"event", "prefs"}, {"values", values}}));
}

// Returns whether the script should go on to its next command.
bool HeadlessRunner::execute(const ScriptCommand& c)
{
    switch (c.verb) {
    case ScriptVerb::Frames:
        stepFrames(c.count);
        break;
    case ScriptVerb::Wait:
        // Rounds up to whole frames. With a dt of 0.25, a wait of 1 is 4 frames and a wait of 1.1
        // is ceil(4.4) = 5. The small subtraction keeps division noise from adding a frame:
        // 4.0000001 still gives 4.
        stepFrames(long(std::ceil(c.number / m_options.dt - 1e-6)));
        break;
    case ScriptVerb::Click:
        click(c);
        break;
    case ScriptVerb::Key:
        key(c);
        break;
    case ScriptVerb::Type:
        type(c);
        break;
    case ScriptVerb::Slide:
        slide(c);
        break;
    case ScriptVerb::Toggle:
        toggle(c);
        break;
    case ScriptVerb::Set:
        applySet(c);
        break;
    case ScriptVerb::Load:
        m_engine.loadScene(c.name);
        stepFrames(1);
        break;
    // Steps no frame, unlike a successful load from a slot below.
    case ScriptVerb::Save:
        if (auto saved = save_slots::saveNow(m_engine, int(c.count)); !saved.ok())
            commandFailed(c, "save " + std::to_string(c.count) + ": " + saved.error().what);
        break;
    case ScriptVerb::LoadSlot:
        if (auto loaded = save_slots::load(m_engine, int(c.count)); !loaded.ok())
            commandFailed(c, "load " + std::to_string(c.count) + ": " + loaded.error().what);
        else
            stepFrames(1);
        break;
    case ScriptVerb::Inspect:
        inspect(c.name);
        break;
    case ScriptVerb::Screenshot:
        if (!m_engine.backend() || !m_engine.backend()->screenshot(c.name))
            commandFailed(c, "screenshot " + c.name + " was not written (it needs --render and a folder that exists)");
        break;
    case ScriptVerb::Prefs:
        prefs();
        break;
    case ScriptVerb::Reload:
        reload();
        break;
    case ScriptVerb::Play:
        play(c);
        break;
    case ScriptVerb::Expect:
        expect(c);
        break;
    case ScriptVerb::Until:
        until(c);
        break;
    case ScriptVerb::Quit:
        m_engine.quit();
        break;
    }
    // Flushed after each command, since some step no frame and a program feeding lines may wait
    // for the answer before it sends the next.
    m_out.flush();
    // A quit ends the script regardless of keepGoing, which only lets it continue past failures.
    return !m_quit && (!m_failed || m_options.keepGoing);
}

json HeadlessRunner::describeObject(const std::string& name) { return novel::describeObject(m_engine, name); }

// No frame is stepped, so the description shows the object as the previous command left it.
void HeadlessRunner::inspect(const std::string& name) { emit(dumpLine(describeObject(name))); }

} // namespace novel
