// The terminal front end's loop.
//
//   TerminalSession::run        step the game on the real clock, show, take commands
//   TerminalSession::command    what a typed line does
//   TerminalSession::showScreen the texts and the numbered controls of a settled screen
//   TerminalSession::typeLine   the dialogue label's text as it grows
#include "app/terminal_front_end.h"

#include "app/line_source.h"
#include "app/screen_text.h"
#include "engine/assets/resources.h"
#include "engine/audio/audio_device.h"
#include "engine/core/debug_log.h"
#include "engine/core/engine.h"
#include "engine/core/event_stream.h"
#include "engine/net/http.h"
#include "engine/render/headless/headless_backend.h"
#include "engine/ui/event_system.h"
#include "engine/ui/input_field.h"
#include "engine/ui/selectable.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"
#include "play/game_play_controller.h"
#include "state/reader_settings.h"
#include "state/state_trigger_tables.h"

#include <unistd.h>

#include <nlohmann/json.hpp>

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <map>
#include <optional>
#include <set>

namespace novel {

namespace {

using Clock = std::chrono::steady_clock;

// On the real clock no step is longer than this, so after a stall of two seconds the game moves on
// by 0.1 s instead of jumping. It does not apply to a fixed step.
constexpr double kMaxStep = 0.1;
// About one frame at 60 per second: the sleep of an idle loop and the wait allowed for a typed
// line, both on the real clock only.
constexpr int kFrameMs = 16;
// A screen whose texts and controls stayed the same this long is shown (game seconds).
constexpr double kSettleSeconds = 0.3;
// A piped command waits for the screen to settle, but never longer than this.
constexpr double kMostWait = 12.0;

// The escape sequences for each kind of text, or empty strings when colour is off. Callers can
// therefore write them around any text without asking which it is.
struct Style {
    bool on = false;
    std::string title() const { return on ? "\x1b[1;36m" : ""; }
    std::string speaker() const { return on ? "\x1b[1;33m" : ""; }
    std::string dim() const { return on ? "\x1b[2m" : ""; }
    std::string number() const { return on ? "\x1b[1m" : ""; }
    std::string message() const { return on ? "\x1b[1;35m" : ""; }
    std::string reset() const { return on ? "\x1b[0m" : ""; }
};

// What the ending screen closes, in words: a route's ending when play left from the
// scene that records one ("SoreiHappyEndStarted": Sorei's happy ending; the fourth
// route's keys use the short "Nagi"), else the story or chapter read to its end.
std::string endingReached(int lastSceneId)
{
    const StoryEndRow* row = findStoryEnd(lastSceneId);
    if (!row)
        return "The end of this chapter.";
    // Traced for "NagiBadEndStarted": the suffix goes, leaving "NagiBad"; "Bad" matches and leaves
    // the route "Nagi", shown as "Nagimori"; the answer is "You reached Nagimori's bad ending." A
    // flag without the suffix, or without one of the three kinds before it, falls back to the end
    // of the story.
    std::string_view flag = row->endFlag;
    constexpr std::string_view suffix = "EndStarted";
    if (!flag.ends_with(suffix))
        return "The end of this story.";
    flag.remove_suffix(suffix.size());
    for (std::string_view kind : {"Happy", "Normal", "Bad"})
        if (flag.ends_with(kind)) {
            std::string route(flag.substr(0, flag.size() - kind.size()));
            if (route == "Nagi")
                route = "Nagimori";
            std::string lower(kind);
            // std::tolower is undefined for negative values, which a plain char may hold, hence
            // the cast.
            lower[0] = char(std::tolower((unsigned char)lower[0]));
            return "You reached " + route + "'s " + lower + " ending.";
        }
    return "The end of this story.";
}

// Underscores become spaces, so "Game_Play_Ending" is headed "Game Play Ending".
std::string sceneTitle(const std::string& sceneName)
{
    std::string words;
    for (char c : sceneName)
        words += c == '_' ? ' ' : c;
    return words;
}

// Names of pictures for the stage line, from the content's own table when it has one.
std::map<int, std::string> loadPictureNames(const engine::Engine&)
{
    // The table is optional. When it is absent or has another shape the map stays empty, and
    // showStage falls back to "picture" and the number.
    std::map<int, std::string> names;
    auto text = engine::Resources::loadText("picture_names");
    if (!text)
        return names;
    // With false as the last argument a parse error throws nothing: it gives a discarded value,
    // which is not an object and so ends in the return below.
    auto parsed = nlohmann::json::parse(*text, nullptr, false);
    if (!parsed.is_object() || !parsed.contains("pictures") || !parsed["pictures"].is_object())
        return names;
    for (auto& [key, value] : parsed["pictures"].items()) {
        char* end = nullptr;
        long id = std::strtol(key.c_str(), &end, 10);
        // The key must have nothing after its digits: "12" is taken, "12a" is skipped, as is an
        // entry whose value is not a string.
        if (end && !*end && value.is_string())
            names[int(id)] = value.get<std::string>();
    }
    return names;
}

// One play-through in the terminal. It keeps references to the engine, the input and the output,
// so all three must outlive it. The listeners set in the constructor write the state (open line,
// options, quit flag) that the loop in run reads each time round.
class TerminalSession {
public:
    TerminalSession(engine::Engine& engine, LineSource& input, std::ostream& out, const TerminalOptions& options)
        : m_engine(engine), m_input(input), m_out(out), m_options(options), m_style {options.color}
    {
        // The number returned is kept because the callback captures this and the destructor has to
        // take it out again.
        m_listener = engine::EventStream::addListener([this](const nlohmann::ordered_json& event) { onEvent(event); });
        m_engine.addSceneListener([this](const std::string& name) {
            // An open line is ended first, or the scene's title would land in the middle of it.
            finishLine();
            m_out << "\n" << m_style.title() << "== " << sceneTitle(name) << " ==" << m_style.reset() << "\n";
            // The ending screen's artwork carries no words: it is named here.
            if (name == "Game_Play_Ending")
                m_out << endingReached(m_lastSceneId) << "\n";
            // What follows forgets everything already shown, so the new scene's texts and controls
            // are printed in full even where they equal the old scene's. m_lastSceneId is left
            // alone: the ending is worked out from the scene play was in before.
            m_panelShown = false;
            ++m_scenesStarted;
            m_shownTexts.clear();
            m_shownSignature.clear();
            m_shownControls.clear();
            m_stage.clear();
            m_options_.clear();
            m_changedAt = m_gameTime;
        });
        m_engine.addQuitListener([this] { m_quit = true; });
        m_pictureNames = loadPictureNames(m_engine);
    }

    ~TerminalSession() { engine::EventStream::removeListener(m_listener); }

    // Returns 2 when the first scene does not exist, and 0 however play ends after that. Each turn
    // steps the game, reads the screen, prints what is new and only then takes a command, so a
    // command acts on the screen just read.
    int run(const std::string& firstScene)
    {
        if (!m_engine.startScene(firstScene)) {
            m_out << "novel: no scene named '" << firstScene << "'\n";
            return 2;
        }
        if (m_options.interactive)
            m_out << m_style.dim() << "(a number picks, Enter goes on, b goes back, q quits, ? for help)"
                  << m_style.reset() << "\n";
        auto last = Clock::now();
        // Counted in game seconds, like every wait in this loop, so with a fixed step the waits
        // end on the same frame in each run however fast the machine is.
        double waitedSince = m_gameTime;
        bool quitSent = false;
        while (!m_quit) {
            auto now = Clock::now();
            double dt = m_options.fixedStep > 0 ? m_options.fixedStep
                                                : std::min(std::chrono::duration<double>(now - last).count(), kMaxStep);
            last = now;
            step(dt);
            if (m_quit)
                break;
            // Noted on every turn, since the scene listener needs it when the ending screen starts
            // and the play screen may no longer be there to ask.
            if (auto* play = playScreen(); play && play->CurrentScene)
                m_lastSceneId = play->CurrentScene->sceneID;
            ScreenText screen = readScreen(m_engine);
            std::string signature = screen.signature();
            // m_lastSignature is the screen of the previous turn and restarts the settling clock;
            // m_shownSignature is the last screen printed. Both are needed: a screen may change
            // several times before one of its states lasts long enough to be shown.
            if (signature != m_lastSignature) {
                m_lastSignature = signature;
                m_changedAt = m_gameTime;
            }
            // This comes before the test for a settled screen because it may finish the line and
            // clear m_typing, which lets the screen count as settled in the same turn.
            typeLine(screen);
            // A screen fade is the next scene on its way: a command waits for it.
            bool settled = m_gameTime - m_changedAt >= kSettleSeconds && !m_typing && !fading();
            if (settled && signature != m_shownSignature) {
                showScreen(screen);
                m_shownSignature = signature;
            }
            // Piped commands wait for a settled screen with something to act on, so a
            // script plays the same every time; a person acts whenever they like.
            bool actionable = !screen.controls.empty() || screen.tapArea;
            // For piped input, if the screen last changed at 5.0 s and nothing is typing or
            // fading, a command is read from 5.3 s on, provided there is a control or a tap area.
            // Otherwise the last condition lets it through once more than 12 s have passed since
            // the previous command.
            bool ready =
                (m_options.interactive && !fading()) || (settled && actionable) || m_gameTime - waitedSince > kMostWait;
            if (!ready) {
                sleepFrame();
                continue;
            }
            if (m_input.ended()) {
                // The quit keys are sent once, and the game is then stepped on so that it can
                // close by itself. After more than three game seconds without a quit the loop is
                // left from here.
                if (quitSent && m_gameTime - waitedSince > 3.0)
                    break; // the game would not quit; leave anyway
                if (!quitSent) {
                    m_out << m_style.dim() << "(end of input: quitting)" << m_style.reset() << "\n";
                    quitGame();
                    quitSent = true;
                    waitedSince = m_gameTime;
                }
                sleepFrame();
                continue;
            }
            // A fixed step asks for no waiting at all; on the real clock the input may take up to
            // a frame, so no sleepFrame is added when no line came.
            auto line = m_input.next(m_options.fixedStep > 0 ? 0 : kFrameMs);
            if (!line)
                continue;
            echo(*line);
            command(*line, screen);
            waitedSince = m_gameTime;
            m_changedAt = m_gameTime; // let the answer settle before the next command
        }
        finishLine();
        m_out.flush();
        return 0;
    }

private:
    // With a fixed step nothing sleeps, and the game runs as fast as the machine allows.
    void sleepFrame()
    {
        if (m_options.fixedStep <= 0)
            ::usleep(kFrameMs * 1000);
    }

    void step(double dt)
    {
        m_engine.step(dt);
        // Game time is the sum of the steps, not the wall clock. Every step has to go through
        // here, or the settling and waiting times would fall behind the game.
        m_gameTime += dt;
        m_out.flush();
    }

    // Frames of 1/60 s whatever the options say, for input that must reach the game before the
    // caller goes on. They stop at once when the game quits, so callers check m_quit before
    // relying on the result.
    void stepFrames(int frames)
    {
        for (int i = 0; i < frames && !m_quit; ++i)
            step(1.0 / 60.0);
    }

    void onEvent(const nlohmann::ordered_json& event)
    {
        const std::string kind = event.value("event", "");
        if (kind == "line") {
            std::string title = event.value("title", ""), text = event.value("text", "");
            // Must come before the members are overwritten: finishLine prints the untyped rest of
            // the previous line out of m_lineText.
            finishLine();
            m_lineTitle = std::move(title);
            m_lineText = std::move(text);
            m_typed = 0;
            m_typing = true;
            showStage();
            // Ends the stage line, which showStage leaves open. When the stage did not change, the
            // same break gives a blank line between two lines of dialogue.
            m_out << "\n";
            if (!m_lineTitle.empty())
                m_out << m_style.speaker() << m_lineTitle << ":" << m_style.reset() << " ";
            // The whole text is written at once here; finishLine then adds only the line break, as
            // it prints a remainder only when typing is on.
            if (!m_options.typing) {
                m_out << m_lineText;
                finishLine();
            }
        } else if (kind == "options") {
            finishLine();
            // The captions of the choice, in the game's order. They stay after the choice is made,
            // until the next one or a new scene, so readers of this list compare it with the
            // controls on the screen.
            m_options_.clear();
            for (auto& item : event["items"])
                if (item.is_string())
                    m_options_.push_back(item.get<std::string>());
        } else if (kind == "message") {
            finishLine();
            // Remembered so that showScreen does not print the message a second time when it finds
            // the same words on the screen.
            m_messageTitle = event.value("title", "");
            m_messageText = event.value("text", "");
            m_out << "\n"
                  << m_style.message() << "[" << m_messageTitle << "] " << m_style.reset() << m_messageText << "\n";
        }
    }

    // Looked up afresh on each call and null on screens without the object, so every caller tests
    // the result.
    Game_PlayController* playScreen() const
    {
        auto* object = m_engine.findObject("Game_PlayController");
        return object ? object->getComponent<Game_PlayController>() : nullptr;
    }

    bool fading() const
    {
        auto* play = playScreen();
        return play && play->fadeCoverPanel && play->fadeCoverPanel->activeInHierarchy();
    }

    // The background and who stands on the stage, when it changes.
    void showStage()
    {
        auto* play = playScreen();
        if (!play || !play->CurrentScene)
            return;
        const SceneModel& s = *play->CurrentScene;
        auto name = [this](int id) {
            auto found = m_pictureNames.find(id);
            return found != m_pictureNames.end() ? found->second : "picture " + std::to_string(id);
        };
        // With no names known, background 7 and figures 12 and 15 give "picture 7; picture 12,
        // picture 15". The figures are listed left, centre, right, and places without a picture
        // are left out.
        std::string stage;
        if (s.backgroundImageID != 0)
            stage = name(s.backgroundImageID);
        std::string people;
        for (int id : {s.stageLeftPosImageID, s.stageCenterPosImageID, s.stageRightPosImageID})
            if (id > 0)
                people += (people.empty() ? "" : ", ") + name(id);
        if (!people.empty())
            stage += (stage.empty() ? "" : "; ") + people;
        // An empty stage returns without touching m_stage, so a picture that comes back after a
        // blank moment is not announced again.
        if (stage.empty() || stage == m_stage)
            return;
        m_stage = stage;
        m_out << "\n" << m_style.dim() << "[" << stage << "]" << m_style.reset();
    }

    // The dialogue label grows as the game types it; print what is new.
    void typeLine(const ScreenText& screen)
    {
        if (!m_typing)
            return;
        // The label is recognised as the longest text on the screen that the line begins with. If
        // the line is "Hello there", 2 bytes are out and the label reads "Hello", then shown is 5
        // and "llo" is printed.
        std::size_t shown = 0;
        for (auto& text : screen.texts)
            if (text.size() > shown && std::string_view(m_lineText).starts_with(text))
                shown = text.size();
        if (shown > m_typed) {
            m_out << m_lineText.substr(m_typed, shown - m_typed);
            m_typed = shown;
        }
        // A label may never show the line in full. After 1.2 game seconds (0.3 times 4) without a
        // change on the screen the rest is printed anyway, since a line left open would keep the
        // screen from ever settling.
        if (m_typed >= m_lineText.size() || m_gameTime - m_changedAt >= kSettleSeconds * 4)
            finishLine();
    }

    // Closes the open line, with whatever the label had not yet shown. It does nothing when no
    // line is open, so any code about to print can call it first.
    void finishLine()
    {
        if (!m_typing)
            return;
        if (m_typed < m_lineText.size() && m_options.typing)
            m_out << m_lineText.substr(m_typed);
        m_out << "\n";
        m_typing = false;
        m_typed = m_lineText.size();
    }

    bool isDialogue(const std::string& text) const
    {
        // A prefix counts as well as the full line, so a half-grown label is not printed as a text
        // of its own.
        return !m_lineText.empty() && (text == m_lineTitle || std::string_view(m_lineText).starts_with(text));
    }

    // Numbered in the order shown: a choice's options first, then the rest.
    std::vector<const ControlText*> numbered(const ScreenText& screen) const
    {
        // The pointers lead into screen.controls, so the list is good only while that screen
        // exists and is not altered.
        std::vector<const ControlText*> order;
        std::set<const ControlText*> taken;
        for (auto& option : m_options_)
            for (auto& c : screen.controls)
                if (c.caption == option && !taken.count(&c)) {
                    // Each control is taken once: two options with the same caption get two
                    // different controls, in the order of the screen. An option with no control on
                    // the screen gets no number.
                    order.push_back(&c);
                    taken.insert(&c);
                    break;
                }
        for (auto& c : screen.controls)
            if (!taken.count(&c))
                order.push_back(&c);
        return order;
    }

    std::string controlsSignature(const ScreenText& screen) const
    {
        // Built in numbered order, so a change of numbering alone makes the list print again. The
        // separator keeps neighbouring fields apart: "ab" with "c" does not equal "a" with "bc".
        std::string s = screen.tapArea ? "tap\n" : "\n";
        for (auto* c : numbered(screen))
            s += c->name + '\x1e' + c->caption + '\x1e' + c->state + '\n';
        return s;
    }

    void showScreen(const ScreenText& screen, bool force = false)
    {
        // Back from a panel over the story (the in-play menu, its log or settings): the
        // line it covered, again, as a reader who looked away would want it.
        if (m_panelShown && !screen.panel && playScreen() && !m_lineText.empty() && !m_typing) {
            m_out << "\n";
            if (!m_lineTitle.empty())
                m_out << m_style.speaker() << m_lineTitle << ":" << m_style.reset() << " ";
            m_out << m_lineText << "\n";
        }
        m_panelShown = screen.panel;
        std::set<std::string> now, captions;
        for (auto& c : screen.controls)
            captions.insert(c.caption);
        for (auto& text : screen.texts) {
            now.insert(text);
            // The dialogue, a message and a control's own words are shown their own way.
            if (!m_shownTexts.count(text) && !isDialogue(text) && !captions.count(text) && text != m_messageTitle &&
                text != m_messageText)
                m_out << text << "\n";
        }
        // Replaced, not added to: a text that left the screen and later returns is printed again.
        m_shownTexts = std::move(now);
        // The list again only when it changed: reading on, the same buttons stay.
        std::string controls = controlsSignature(screen);
        if (controls == m_shownControls && !force)
            return;
        m_shownControls = controls;
        auto order = numbered(screen);
        // Options come first in the order, so their count marks where the choice ends. With
        // options "Go" and "Stay" and a "Menu" button it is 2: "Choose:" stands before 1 and 2,
        // and "--" before 3.
        std::size_t options = 0;
        for (auto* c : order)
            for (auto& option : m_options_)
                options += c->caption == option;
        int n = 0;
        for (auto* c : order) {
            if (n == 0 && options > 0)
                m_out << "Choose:\n";
            if (std::size_t(n) == options && options > 0 && order.size() > options)
                m_out << m_style.dim() << "--" << m_style.reset() << "\n";
            m_out << "  " << m_style.number() << ++n << "." << m_style.reset() << " " << describe(*c) << "\n";
        }
        if (screen.tapArea)
            m_out << m_style.dim() << "  (Enter: go on)" << m_style.reset() << "\n";
        m_out.flush();
    }

    // The words after a control's number, such as "[x] Sound", "Volume: 0.5", "Name: [Ann]" or,
    // for a button in a row, "Speed: Fast (chosen)".
    static std::string describe(const ControlText& c)
    {
        switch (c.kind) {
        case ControlKind::Toggle:
            return (c.state == "on" ? "[x] " : "[ ] ") + c.caption;
        case ControlKind::Slider:
            return c.caption + ": " + c.state;
        case ControlKind::Field:
            return c.caption + ": [" + c.state + "]";
        case ControlKind::Button:
            break;
        }
        if (!c.row.empty())
            return c.row + ": " + c.caption + (c.chosen ? " (chosen)" : "");
        return c.caption;
    }

    // What a press changed on the screen it was made on: a row's choice, a toggle, a
    // slider, a field; said once, so a reader need not compare two lists.
    bool sayChanges(const ScreenText& before, const ScreenText& after)
    {
        bool said = false;
        for (const ControlText& now : after.controls)
            for (const ControlText& was : before.controls) {
                // Controls are matched by address and name. The earlier list's addresses are only
                // compared, never followed, so a control that has since gone does no harm here.
                if (was.control != now.control || was.name != now.name || was.state == now.state)
                    continue;
                if (!now.row.empty()) {
                    // A new choice changes two buttons of the row, the one that lost it and the
                    // one that got it. Only the second is reported, giving one message.
                    if (!now.chosen)
                        continue;
                    m_out << "(" << now.row << " is now " << now.caption << ")\n";
                } else if (now.kind == ControlKind::Toggle || now.kind == ControlKind::Slider) {
                    m_out << "(" << now.caption << " is now " << now.state << ")\n";
                } else {
                    continue;
                }
                said = true;
            }
        return said;
    }

    void tap(engine::Selectable& control)
    {
        // The press goes through the pointer like a player's, so a control that offers no point to
        // tap is refused with the reason and no input is sent.
        auto point = m_engine.ui().tapPointFor(control);
        if (!point.screen) {
            m_out << "(that cannot be used now: " << point.refusal << ")\n";
            return;
        }
        auto& input = m_engine.input();
        input.reportPointer({engine::PointerEvent::Type::Move, *point.screen, 0});
        input.reportPointer({engine::PointerEvent::Type::Down, *point.screen, 0});
        input.reportPointer({engine::PointerEvent::Type::Up, *point.screen, 0});
        stepFrames(1);
    }

    // A frame passes between press and release, so the game sees the key held for one frame and
    // let go in the next.
    void pressKey(engine::Key key)
    {
        m_engine.input().reportKey(key, true);
        stepFrames(1);
        m_engine.input().reportKey(key, false);
        stepFrames(1);
    }

    // Asks the game to quit with Control and Q. The session does not end here: m_quit is set by
    // the quit listener, and until then the loop goes on stepping.
    void quitGame()
    {
        auto& input = m_engine.input();
        input.reportKey(engine::Key::LeftControl, true);
        input.reportKey(engine::Key::Q, true);
        stepFrames(1);
        input.reportKey(engine::Key::Q, false);
        input.reportKey(engine::Key::LeftControl, false);
        stepFrames(1);
    }

    // Piped commands are written into the transcript, as a terminal would have shown them.
    void echo(const std::string& line)
    {
        if (!m_options.interactive)
            m_out << m_style.dim() << "> " << line << m_style.reset() << "\n";
    }

    // The next line typed, for a field's text or a slider's value.
    std::optional<std::string> ask(const std::string& prompt)
    {
        m_out << prompt << (m_options.interactive ? " " : "\n") << std::flush;
        // The game keeps running while the answer is awaited. Nothing is returned when the input
        // ends or the game quits, and callers then leave the control as it was.
        while (!m_input.ended()) {
            if (auto line = m_input.next(m_options.fixedStep > 0 ? 0 : kFrameMs)) {
                echo(*line);
                return line;
            }
            step(m_options.fixedStep > 0 ? m_options.fixedStep : kFrameMs / 1000.0);
            if (m_quit)
                return std::nullopt;
        }
        return std::nullopt;
    }

    void activate(const ControlText& c)
    {
        switch (c.kind) {
        case ControlKind::Button:
        case ControlKind::Toggle:
            tap(*c.control);
            break;
        case ControlKind::Field: {
            auto* field = dynamic_cast<engine::InputField*>(c.control);
            auto text = ask("Type " + c.caption + ":");
            if (!field || !text)
                return;
            field->focus();
            // The answer replaces what the field held: it is emptied first, and the new text is
            // put in between focus and endEdit. An empty answer therefore clears the field.
            field->setTextWithoutNotify("");
            field->appendText(*text);
            field->endEdit();
            stepFrames(1);
            break;
        }
        case ControlKind::Slider: {
            auto* slider = dynamic_cast<engine::Slider*>(c.control);
            char range[64];
            std::snprintf(range, sizeof range, " (%g to %g)", c.minValue, c.maxValue);
            auto text = ask(c.caption + range + ":");
            if (!slider || !text)
                return;
            char* end = nullptr;
            float value = std::strtof(text->c_str(), &end);
            // Only text that does not begin with a number is refused: "abc" is, while "0.5 loud"
            // sets 0.5.
            if (end == text->c_str()) {
                m_out << "(not a number: " << *text << ")\n";
                return;
            }
            slider->setValue(value);
            stepFrames(1);
            break;
        }
        }
    }

    void command(std::string line, const ScreenText& screen)
    {
        while (!line.empty() && (line.back() == ' ' || line.back() == '\t'))
            line.pop_back();
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
            line.erase(0, 1);
        if (line.empty()) {
            finishLine();
            // The remembered options may belong to a choice already made, so the first numbered
            // control must still be the first option. Only then is Enter refused, as it must not
            // pick an answer for the reader.
            if (!m_options_.empty() && !numbered(screen).empty() &&
                numbered(screen).front()->caption == m_options_.front()) {
                m_out << "(choose one of the options by its number)\n";
                return;
            }
            // Enter goes on with the story; on a menu it presses nothing of itself.
            if (screen.tapArea)
                tap(*screen.tapArea);
            else
                m_out << "(type the number of a control, b to go back, q to quit)\n";
            return;
        }
        // Any line containing the escape byte counts as Escape, so the sequence of an arrow key
        // also goes back.
        if (line == "b" || line == "B" || line.find('\x1b') != std::string::npos) {
            pressKey(engine::Key::Escape);
            return;
        }
        if (line == "q" || line == "Q") {
            quitGame();
            return;
        }
        if (line == "?" || line == "h" || line == "help") {
            m_out << "A number uses that control; Enter goes on with the story;\n"
                     "b or Escape goes back; q quits; r shows the screen again.\n";
            return;
        }
        if (line == "r") {
            // Forgetting the texts makes all of them print again, and the forced call does the
            // same for the controls, which would be skipped as unchanged.
            m_shownTexts.clear();
            showScreen(screen, true);
            return;
        }
        char* end = nullptr;
        long n = std::strtol(line.c_str(), &end, 10);
        auto order = numbered(screen);
        // The whole line must be a number in the list: "2x" and "0" are refused. A number too
        // large for long is clamped by strtol and fails the upper bound, so the index below stays
        // in range.
        if (end && !*end && n >= 1 && std::size_t(n) <= order.size()) {
            finishLine();
            const ControlText& pressed = *order[std::size_t(n) - 1];
            const std::string row = pressed.row, caption = pressed.caption;
            const bool wasChosen = pressed.chosen;
            // Compared after the press: if a scene started meanwhile, the old and new screens have
            // nothing in common to report.
            const int scenesBefore = m_scenesStarted;
            activate(pressed);
            // A press that opened another screen changed nothing on this one.
            if (m_quit || m_scenesStarted != scenesBefore)
                return;
            // Covers a press on the choice already made in a row, which changes no state and would
            // otherwise get no answer.
            if (!sayChanges(screen, readScreen(m_engine)) && !row.empty() && wasChosen)
                m_out << "(" << row << " is " << caption << " already)\n";
            return;
        }
        m_out << "(type a number from the list, Enter to go on, b to go back, q to quit)\n";
    }

    engine::Engine& m_engine;
    LineSource& m_input;
    std::ostream& m_out;
    TerminalOptions m_options;
    Style m_style;
    int m_listener = 0;
    bool m_quit = false;
    double m_gameTime = 0, m_changedAt = 0;
    std::string m_lastSignature, m_shownSignature, m_shownControls;
    std::set<std::string> m_shownTexts;
    std::map<int, std::string> m_pictureNames;
    std::string m_stage;
    std::vector<std::string> m_options_;
    std::string m_lineTitle, m_lineText;
    std::string m_messageTitle, m_messageText;
    // Bytes of m_lineText already printed, not characters.
    std::size_t m_typed = 0;
    bool m_typing = false;
    bool m_panelShown = false;
    int m_scenesStarted = 0;
    int m_lastSceneId = 0; // the play screen's scene when it was last looked at
};

} // namespace

int playInTerminal(engine::Engine& engine, const std::string& firstScene, LineSource& input, std::ostream& out,
                   const TerminalOptions& options)
{
    std::string first = firstScene;
    // Without a named scene play starts at the first one in the engine's list.
    if (first.empty())
        if (auto name = engine.scenes().nameAt(0))
            first = *name;
    // Without typing the game shows each line whole too, so no Enter is spent on one.
    setLinesShownWhole(!options.typing);
    TerminalSession session(engine, input, out, options);
    const int status = session.run(first);
    // Switched back once the session is over, so that the setting does not outlast it.
    setLinesShownWhole(false);
    return status;
}

// Returns 1 when the store cannot be opened, 2 when the start asked for is not valid, and
// otherwise the status of the session.
int playInTerminal(const HostOptions& options, const PlayStart& start, TerminalChoice choice)
{
    const bool sound = choice.sound;
    TerminalOptions terminal;
    terminal.typing = choice.typing;
    // Prompts follow standard input and colour follows standard output, each on its own: commands
    // piped in with the output on a terminal still give a coloured transcript.
    terminal.interactive = ::isatty(STDIN_FILENO);
    const char* noColor = std::getenv("NO_COLOR");
    const char* term = std::getenv("TERM");
    // An empty NO_COLOR counts as not set; a TERM of "dumb" turns colour off even on a terminal.
    terminal.color = ::isatty(STDOUT_FILENO) && !(noColor && *noColor) && !(term && std::string_view(term) == "dumb");
    // The game's log is for whoever looks into the game, not for its reader: it is
    // written only when asked for, and then to standard error.
    int sink = -1;
    if (choice.log)
        sink = engine::DebugLog::addSink([](std::string_view line) { std::cerr << line << '\n'; });
    if (sound)
        engine::AudioDevice::open();
    int status = 0;
    {
        // The host lives in a block of its own, so it is destroyed before the audio device is
        // closed and the log sink removed below.
        GameHost host(options);
        if (auto opened = host.openStore(); !opened) {
            std::cerr << "novel: " << opened.error().describe() << '\n';
            status = 1;
        } else {
            engine::HeadlessBackend backend;
            host.engine().setBackend(&backend);
            FdLineSource input(STDIN_FILENO);
            StartScene first = applyPlayStart(start, host.firstScene());
            if (first.error.empty()) {
                status = playInTerminal(host.engine(), first.scene, input, std::cout, terminal);
            } else {
                std::cerr << "novel: " << first.error << '\n';
                status = 2;
            }
            // The backend is a local of this branch and is destroyed before the host, so the
            // engine has to let go of it first.
            host.engine().setBackend(nullptr);
        }
    }
    if (sound)
        engine::AudioDevice::close();
    if (sink >= 0)
        engine::DebugLog::removeSink(sink);
    return status;
}

} // namespace novel
