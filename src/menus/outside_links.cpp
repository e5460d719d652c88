/*
 * Turns the game settings text into four link strings, where an empty string stands for a link to
 * hide; load() fetches the text and parse() does the rest.
 */
#include "menus/outside_links.h"

#include "engine/assets/resources.h"
#include "engine/core/debug_log.h"

#include <nlohmann/json.hpp>

namespace novel {

OutsideLinks OutsideLinks::load()
{
    OutsideLinks links;
    auto text = engine::Resources::loadText("game_settings");
    if (!text) {
        engine::DebugLog::log("Menu: Resources/game_settings.json is missing; the link buttons are hidden");
        return links;
    }
    return parse(*text);
}

OutsideLinks OutsideLinks::parse(std::string_view text)
{
    OutsideLinks links;
    // The last argument turns exceptions off: bad JSON comes back as a discarded value, tested
    // below.
    auto doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        engine::DebugLog::log("Menu: Resources/game_settings.json is not a JSON object; the link buttons are hidden");
        return links;
    }
    // A missing group, a missing key and a non-string value all give an empty string: "infoLink":
    // 5 leaves infoLink empty.
    auto member = [&](const char* name) -> std::string {
        auto group = doc.find("links");
        if (group == doc.end() || !group->is_object())
            return {};
        auto it = group->find(name);
        return it != group->end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    links.facebookLink = member("facebookLink");
    links.youtubeLink = member("youtubeLink");
    links.twitterLink = member("twitterLink");
    links.infoLink = member("infoLink");
    return links;
}

} // namespace novel
