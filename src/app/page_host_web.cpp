// The page's frame loop (see page_host.h).
//
//   runInPage      open the canvas, boot, hand the frames to the browser
//   frame          one animation frame: events, a game step when due, sound on first show
//   PageEvents     the headless runner's events, as JSON, to the page
#include "app/page_host.h"

#include "app/object_description.h"

#include "engine/audio/audio_device.h"
#include "engine/core/debug_log.h"
#include "engine/core/event_stream.h"
#include "engine/platform/browser_launch.h"
#include "engine/platform/platform.h"
#include "engine/prefs/prefs.h"
#include "engine/render/sdl/window.h"
#include "engine/ui/event_system.h"
#include "engine/ui/selectable.h"

#include <SDL.h>
#include <emscripten.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

// web/novel_library.js: one event to the page; the phone's keyboard on or off.
extern "C" void novel_page_event(const char* json);
extern "C" void novel_page_keyboard(int wanted);

// The page's keyboard field (phones) hands what the player typed to the focused field.
extern "C" EMSCRIPTEN_KEEPALIVE void novel_page_type(const char* text)
{
    std::string_view rest(text);
    while (!rest.empty()) {
        // An event holds up to 31 bytes; a piece never splits a character.
        std::size_t size = std::min<std::size_t>(rest.size(), SDL_TEXTINPUTEVENT_TEXT_SIZE - 1);
        while (size < rest.size() && size > 0 && (static_cast<unsigned char>(rest[size]) & 0xC0) == 0x80)
            --size;
        SDL_Event event {};
        event.type = SDL_TEXTINPUT;
        std::memcpy(event.text.text, rest.data(), size);
        SDL_PushEvent(&event);
        rest.remove_prefix(size);
    }
}

namespace novel {

namespace {

struct Page;
Page* page = nullptr;

using Clock = std::chrono::steady_clock;
using json = nlohmann::ordered_json;

constexpr double kMaxFrameSeconds = 0.1;
// An unchanging screen steps this often, for the game's timers (and decorations, which
// then move at this rate): a tenth of a second keeps a page that waits for a tap near
// 2% of a core.
constexpr double kIdleStepSeconds = 0.1;
constexpr double kSettleSeconds = 0.5;

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

void send(const json& event) { novel_page_event(event.dump().c_str()); }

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

// Everything the page is told, attached for as long as the game runs.
class PageEvents {
public:
    explicit PageEvents(engine::Engine& e)
    {
        m_log = engine::DebugLog::addSink([](std::string_view line) {
            send({{"event", "log"}, {"text", std::string(line)}});
        });
        m_events = engine::EventStream::addListener([](const json& event) { send(event); });
        m_prefs = engine::Prefs::addWriteListener([](std::string_view key, const engine::PrefValue& v) {
            send({{"event", "pref"},
                  {"key", std::string(key)},
                  {"kind", std::string(engine::prefKindName(v.kind))},
                  {"value", prefValueJson(v)}});
        });
        e.addSceneListener([](const std::string& name) { send({{"event", "scene"}, {"name", name}}); });
        e.addQuitListener([] { send({{"event", "quit"}}); });
    }

private:
    int m_log = 0;
    int m_events = 0;
    int m_prefs = 0;
};

struct Page {
    std::unique_ptr<engine::Window> window;
    std::unique_ptr<GameHost> game;
    std::unique_ptr<PageEvents> events;
    Clock::time_point lastStep = Clock::now();
    Clock::time_point lastActivity = Clock::now();
    bool audioOpened = false;
    bool stopped = false;
    bool keyboardShown = false;
};

void frame()
{
    Page& p = *page;
    if (p.stopped)
        return;
    engine::Engine& e = p.game->engine();
    engine::WindowEvents events = p.window->pump(e, 0);
    Clock::time_point now = Clock::now();
    if (events.any)
        p.lastActivity = now;
    // A screen that has settled (nothing but decorations changed for a while, no input)
    // steps at the slow rate: the browser calls every animation frame, most return here.
    bool settled = seconds(now - p.lastActivity) >= kSettleSeconds;
    if (settled && seconds(now - p.lastStep) < kIdleStepSeconds)
        return;
    double dt = std::min(seconds(now - p.lastStep), kMaxFrameSeconds);
    p.lastStep = now;
    e.step(dt);
    // The browser lets sound start only after the player's first tap; SDL resumes it
    // then. Opening it once the first frame is up keeps the first frame quick.
    if (!p.audioOpened && p.window->backend().presentedFrames() > 0) {
        engine::AudioDevice::open();
        p.audioOpened = true;
    }
    bool editing = e.ui().focus() != nullptr;
    p.window->setTextInput(editing);
    if (editing != p.keyboardShown) {
        p.keyboardShown = editing;
        novel_page_keyboard(editing ? 1 : 0);
    }
    p.window->setFullscreen(e.fullscreen());
    const engine::WindowBackend& shown = p.window->backend();
    if (shown.presentedLastFrame() && !shown.presentedOnlyDecorations())
        p.lastActivity = now;
    if (e.quitRequested()) {
        // A page cannot close itself: the game stops and the page says so.
        p.stopped = true;
        p.game->shutDown();
        emscripten_cancel_main_loop();
    }
}

} // namespace

// For the page's tests and automation: where a tap reaches the control named `name`,
// in the canvas's pixels, as JSON ({"x":..,"y":..} or {"refused":why}); the headless
// runner's `click` finds it the same way. Valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* novel_page_tap_point(const char* name)
{
    static std::string answer;
    json out;
    engine::Object* object = page && page->game ? page->game->engine().findObject(name) : nullptr;
    auto* control = object && object->activeInHierarchy() ? object->getComponent<engine::Selectable>() : nullptr;
    if (!control) {
        out["refused"] = object ? "hidden or not a control" : "no such control";
    } else {
        auto point = page->game->engine().ui().tapPointFor(*control);
        if (point.screen) {
            out["x"] = point.screen->x;
            out["y"] = point.screen->y;
        } else {
            out["refused"] = point.refusal;
        }
    }
    answer = out.dump();
    return answer.c_str();
}

// For the page's tests: what the object named `name` shows, as the headless runner's
// `inspect` prints it. Valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* novel_page_inspect(const char* name)
{
    static std::string answer;
    answer = page && page->game ? describeObject(page->game->engine(), name).dump() : "{}";
    return answer.c_str();
}

int runInPage(HostOptions options)
{
    page = new Page; // lives as long as the page: the browser calls its frames
    auto opened = engine::Window::open({"Novel", options.width, options.height, false});
    if (!opened.ok()) {
        send({{"event", "error"}, {"text", "The game cannot draw in this browser: " + opened.error().describe()}});
        return 1;
    }
    page->window = std::move(opened).value();
    page->game = std::make_unique<GameHost>(options);
    engine::Engine& e = page->game->engine();
    page->events = std::make_unique<PageEvents>(e);
    engine::Platform::setOpenUrlListener([](std::string_view url) {
        send({{"event", "open_url"}, {"url", std::string(url)}});
        engine::launchBrowser(std::string(url));
    });
    if (auto store = page->game->openStore(); !store) {
        send({{"event", "error"}, {"text", store.error().describe()}});
        return 1;
    }
    engine::Vec2 size = page->window->size();
    e.setScreenSize(int(size.x), int(size.y));
    e.setBackend(&page->window->backend());
    if (!page->game->start(page->game->firstScene()))
        return 2;
    emscripten_set_main_loop(frame, 0, false);
    return 0;
}

} // namespace novel
