#include "engine/net/curl_library.h"

#include "engine/core/check.h"
#include "engine/core/debug_log.h"
#include "engine/platform/plugin.h"

namespace engine {

namespace {

const CurlApi* loaded()
{
    static const CurlApi* api = [] {
        std::string error;
        auto* plugin = static_cast<const CurlApi*>(openPlugin("novel-network.so", "novel_network_plugin", error));
        if (!plugin)
            DebugLog::log("The network library could not be loaded, nothing is sent: " + error);
        return plugin;
    }();
    return api;
}

} // namespace

bool curlLoaded() { return loaded() != nullptr; }

const CurlApi& curlApi()
{
    NOVEL_CHECK(loaded(), "curlApi(): ask curlLoaded() first and send nothing when it says no");
    return *loaded();
}

} // namespace engine
