#include "app/headless_runner.h"

#include "app/game_host.h"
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

#include <cmath>
#include <nlohmann/json.hpp>
#include <ostream>

namespace novel {

using json = nlohmann::ordered_json;

namespace {
std::string dumpLine(const json& value)
{
    // Texts may hold bytes that are not UTF-8 (a line cut mid-character): replace, never throw.
    return value.dump(-1, ' ', false, json::error_handler_t::replace);
}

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
}

HeadlessRunner::HeadlessRunner(GameHost& host, std::ostream& out, RunnerOptions options)
    : m_host(host)
    , m_engine(host.engine())
    , m_out(out)
    , m_options(std::move(options))
{
    if (m_options.printEvents) {
        m_logSinks.push_back(engine::DebugLog::addSink([this](std::string_view line) {
            emit(dumpLine({{"event", "log"}, {"text", std::string(line)}}));
        }));
        m_eventListeners.push_back(engine::EventStream::addListener([this](const json& event) { emit(dumpLine(event)); }));
        m_prefListeners.push_back(engine::Prefs::addWriteListener([this](std::string_view key, const engine::PrefValue& v) {
            emit(dumpLine({{"event", "pref"}, {"key", std::string(key)}, {"kind", std::string(engine::prefKindName(v.kind))}, {"value", prefValueJson(v)}}));
        }));
    }
    // Links are reported, never opened, when the game runs headless.
    engine::Platform::setOpenUrlListener([this](std::string_view url) { emit(dumpLine({{"event", "open_url"}, {"url", std::string(url)}})); });
    m_engine.addSceneListener([this](const std::string& name) { emit(dumpLine({{"event", "scene"}, {"name", name}})); });
    m_engine.addQuitListener([this] {
        if (!m_quit)
            emit(dumpLine({{"event", "quit"}}));
        m_quit = true;
    });
}

HeadlessRunner::~HeadlessRunner()
{
    engine::Platform::setOpenUrlListener(nullptr);
    for (int h : m_logSinks)
        engine::DebugLog::removeSink(h);
    for (int h : m_eventListeners)
        engine::EventStream::removeListener(h);
    for (int h : m_prefListeners)
        engine::Prefs::removeWriteListener(h);
}

void HeadlessRunner::emit(const std::string& jsonLine)
{
    if (m_options.printEvents)
        m_out << jsonLine << '\n';
}

void HeadlessRunner::stepFrames(long frames)
{
    for (long i = 0; i < frames && !m_quit; ++i) {
        // Frames here take no wall time, so each waits for the answers to what was sent
        // before it: a run against a service plays the same every time.
        engine::Http::finishAll(engine::Http::kTransferTimeLimit + std::chrono::seconds(1));
        m_engine.step(m_options.dt);
    }
    m_out.flush();
}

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

int HeadlessRunner::run(const std::vector<ScriptCommand>& script)
{
    // `set` lines at the top prepare the store before the first scene starts.
    std::size_t first = 0;
    for (; first < script.size() && script[first].verb == ScriptVerb::Set; ++first)
        applySet(script[first]);

    std::string start = m_options.startScene.empty() ? m_host.firstScene() : m_options.startScene;
    if (!m_host.start(start)) {
        emit(dumpLine({{"event", "error"}, {"text", "no scene named '" + start + "'"}}));
        return 2;
    }
    for (std::size_t i = first; i < script.size() && !m_quit; ++i)
        if (!execute(script[i]))
            break;
    m_out.flush();
    return 0;
}

void HeadlessRunner::refused(const std::string& name, const std::string& reason)
{
    emit(dumpLine({{"event", "refused"}, {"name", name}, {"reason", reason}}));
}

void HeadlessRunner::click(const ScriptCommand& c)
{
    bool hidden = false;
    auto* control = findControl<engine::Selectable>(m_engine, c.name, hidden);
    if (!control) {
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
    stepFrames(1);
}

bool HeadlessRunner::execute(const ScriptCommand& c)
{
    auto& input = m_engine.input();
    switch (c.verb) {
    case ScriptVerb::Frames:
        stepFrames(c.count);
        break;
    case ScriptVerb::Wait:
        stepFrames(long(std::ceil(c.number / m_options.dt - 1e-6)));
        break;
    case ScriptVerb::Click:
        click(c);
        break;
    case ScriptVerb::Key:
        if (c.keyAction != KeyAction::Up)
            input.reportKey(c.key, true);
        if (c.keyAction == KeyAction::Press) {
            stepFrames(1);
            input.reportKey(c.key, false);
        }
        if (c.keyAction == KeyAction::Up)
            input.reportKey(c.key, false);
        stepFrames(1);
        break;
    case ScriptVerb::Type: {
        bool hidden = false;
        auto* field = findControl<engine::InputField>(m_engine, c.name, hidden);
        if (!field) {
            refused(c.name, hidden ? "hidden" : "no such input field");
            break;
        }
        if (!field->isInteractable()) {
            refused(c.name, "not interactable");
            break;
        }
        field->focus();
        field->setTextWithoutNotify("");
        field->appendText(c.text);
        field->endEdit();
        stepFrames(1);
        break;
    }
    case ScriptVerb::Slide: {
        bool hidden = false;
        auto* slider = findControl<engine::Slider>(m_engine, c.name, hidden);
        if (!slider || !slider->isInteractable()) {
            refused(c.name, hidden ? "hidden" : slider ? "not interactable" : "no such slider");
            break;
        }
        slider->setValue(float(c.number));
        stepFrames(1);
        break;
    }
    case ScriptVerb::Toggle: {
        bool hidden = false;
        auto* toggle = findControl<engine::Toggle>(m_engine, c.name, hidden);
        if (!toggle || !toggle->isInteractable()) {
            refused(c.name, hidden ? "hidden" : toggle ? "not interactable" : "no such toggle");
            break;
        }
        toggle->setIsOn(c.on);
        stepFrames(1);
        break;
    }
    case ScriptVerb::Set:
        applySet(c);
        break;
    case ScriptVerb::Load:
        m_engine.loadScene(c.name);
        stepFrames(1);
        break;
    case ScriptVerb::Inspect:
        inspect(c.name);
        break;
    case ScriptVerb::Screenshot:
        if (!m_engine.backend() || !m_engine.backend()->screenshot(c.name))
            emit(dumpLine({{"event", "error"}, {"line", c.line}, {"text", "screenshot " + c.name + " was not written"}}));
        break;
    case ScriptVerb::Prefs: {
        json values = json::object();
        for (auto& [key, value] : engine::Prefs::all())
            values[key] = prefValueJson(value);
        emit(dumpLine({{"event", "prefs"}, {"values", values}}));
        break;
    }
    case ScriptVerb::Quit:
        m_engine.quit();
        break;
    }
    m_out.flush();
    return !m_quit;
}

void HeadlessRunner::inspect(const std::string& name)
{
    auto* o = m_engine.findObject(name);
    if (!o)
        o = m_engine.findObject(name, true);
    if (!o) {
        emit(dumpLine({{"event", "inspect"}, {"name", name}, {"found", false}}));
        return;
    }
    json out = {{"event", "inspect"}, {"name", name}, {"found", true}, {"active", o->activeInHierarchy()}};
    auto p = o->transform().position();
    auto s = o->transform().localScale();
    out["position"] = {p.x, p.y, p.z};
    out["scale"] = {s.x, s.y, s.z};
    for (auto& component : o->components())
        component->describe(out);
    emit(dumpLine(out));
}

} // namespace novel
