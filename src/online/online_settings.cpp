/*
 * Serves two texts from a settings resource that is read on the first getter call and then kept.
 * load() fills one shared State through parse(), and both getters return references into that
 * State, where an override wins over the address read from the file. reset() swaps in a fresh
 * State, so the next getter call loads again.
 */
#include "online/online_settings.h"

#include "engine/assets/resources.h"
#include "engine/core/debug_log.h"

#include <nlohmann/json.hpp>

#include <optional>

namespace novel {
namespace {

constexpr const char* kResource = "game_settings";
constexpr const char* kFileForLog = "Resources/game_settings.json";

struct State {
    bool loaded = false;
    std::string fileServiceUrl;
    std::string mailDomain;
    // An optional rather than a plain text, so an override that was set to "" still wins over the
    // file.
    std::optional<std::string> override;
};

State& state()
{
    static State s;
    return s;
}

std::string textMember(const nlohmann::json& doc, const char* name)
{
    auto member = doc.find(name);
    if (member == doc.end())
        return {};
    if (!member->is_string()) {
        engine::DebugLog::log(std::string("[OnlineSettings]: ") + kFileForLog + ": \"" + name + "\" is not a text");
        return {};
    }
    return member->get<std::string>();
}

void load()
{
    State& s = state();
    if (s.loaded)
        return;
    // Set before the read, so a missing or malformed file is tried and logged once and not at
    // every getter call.
    s.loaded = true;
    auto text = engine::Resources::loadText(kResource);
    if (!text) {
        engine::DebugLog::log(std::string("[OnlineSettings]: ") + kFileForLog + " not found; online features are off");
        return;
    }
    auto values = OnlineSettings::parse(*text);
    s.fileServiceUrl = std::move(values.serviceUrl);
    s.mailDomain = std::move(values.autoLoginMailDomain);
}

} // namespace

OnlineSettings::FileValues OnlineSettings::parse(std::string_view text)
{
    FileValues values;
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        engine::DebugLog::log(std::string("[OnlineSettings]: ") + kFileForLog + " is not JSON (at byte " +
                              std::to_string(e.byte) + ")");
        return values;
    } catch (const nlohmann::json::exception&) {
        // Well-formed but unreadable, such as a number too large for a double.
        engine::DebugLog::log(std::string("[OnlineSettings]: ") + kFileForLog + " holds a number out of range");
        return values;
    }
    if (!doc.is_object()) {
        engine::DebugLog::log(std::string("[OnlineSettings]: ") + kFileForLog + " is not a JSON object");
        return values;
    }
    values.serviceUrl = textMember(doc, "serviceUrl");
    values.autoLoginMailDomain = textMember(doc, "autoLoginMailDomain");
    return values;
}

const std::string& OnlineSettings::serviceUrl()
{
    load();
    const State& s = state();
    // The reference points into the shared State; copy the text if it must outlive a later
    // setServiceUrl() or reset().
    return s.override ? *s.override : s.fileServiceUrl;
}

const std::string& OnlineSettings::autoLoginMailDomain()
{
    load();
    return state().mailDomain;
}

// May come before or after the first load, because load() leaves the override alone.
void OnlineSettings::setServiceUrl(std::string url) { state().override = std::move(url); }

void OnlineSettings::reset() { state() = State {}; }

} // namespace novel
