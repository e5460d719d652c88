// The game settings file as a player or a packager may leave it: both of its readers
// (the account service's address and mail domain, the main menu's outside links) take
// any bytes without an exception, and agree with a plain JSON reading of the same text
// wherever that finds the member as a text.
#include "menus/outside_links.h"
#include "online/online_settings.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

std::string expectedText(const nlohmann::json& object, const char* name)
{
    auto it = object.find(name);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto online = novel::OnlineSettings::parse(text);
    auto links = novel::OutsideLinks::parse(text);

    auto doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        if (!links.infoLink.empty() || !links.facebookLink.empty())
            std::abort(); // links from a file that is no object
        return 0;
    }
    if (online.serviceUrl != expectedText(doc, "serviceUrl") ||
        online.autoLoginMailDomain != expectedText(doc, "autoLoginMailDomain"))
        std::abort();
    auto group = doc.find("links");
    if (group != doc.end() && group->is_object() && links.infoLink != expectedText(*group, "infoLink"))
        std::abort();
    return 0;
}
