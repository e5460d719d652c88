/*
 * Joins a route to the configured base address and passes the request on to the HTTP layer. A
 * missing address also comes back as a request object, so callers such as Post_KeyValue wait for
 * it and check it with the same code as a failed transfer.
 */
#include "online/vellix_service.h"

#include "online/online_settings.h"
#include "online/vellix_routes.h"

namespace novel {
namespace {

constexpr const char* kNoAddress =
    "no service address is set (\"serviceUrl\" in Resources/game_settings.json, or --service)";

} // namespace

engine::HttpRequestRef VellixService::post(std::string_view route, const engine::FormFields& fields,
                                           const std::vector<std::string>& headers)
{
    const std::string& base = OnlineSettings::serviceUrl();
    if (base.empty())
        return engine::Http::failedRequest(kNoAddress);
    return engine::Http::postForm(VellixRoutes::url(base, route), fields, headers);
}

engine::HttpRequestRef VellixService::get(std::string_view route, const std::vector<std::string>& headers)
{
    const std::string& base = OnlineSettings::serviceUrl();
    if (base.empty())
        return engine::Http::failedRequest(kNoAddress);
    return engine::Http::get(VellixRoutes::url(base, route), headers);
}

} // namespace novel
