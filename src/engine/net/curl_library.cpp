/*
 * Opens the network plug-in once, on first demand, and keeps the libcurl function table it yields;
 * curlLoaded() and curlApi() both read that one result.
 */
#include "engine/net/curl_library.h"

#include "engine/core/check.h"
#include "engine/core/debug_log.h"
#include "engine/platform/plugin.h"

namespace engine {

namespace {

const CurlApi* loaded()
{
    // The static initialiser runs once, so a failure sticks too: later calls return null without
    // another attempt or log line.
    static const CurlApi* api = [] {
        auto plugin = openPlugin("novel-network.so", "novel_network_plugin");
        if (!plugin) {
            DebugLog::log("The network library could not be loaded, nothing is sent: " + plugin.error().describe());
            return static_cast<const CurlApi*>(nullptr);
        }
        return static_cast<const CurlApi*>(*plugin);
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
