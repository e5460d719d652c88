/*
 * Loads libcurl once, on first demand, and fills a table of its function pointers. Both public
 * functions go through loaded(), whose static local keeps the outcome, so a failed load is neither
 * tried nor logged again.
 */
#include "engine/net/curl_library.h"

#include "engine/core/check.h"
#include "engine/core/debug_log.h"
#include "engine/platform/lazy_library.h"

namespace engine {

namespace {

// These names and the CurlApi fields come from one list, which keeps them in the same order.
constexpr const char* kFunctions[] = {NOVEL_CURL_FUNCTIONS(NOVEL_LAZY_NAME)};

struct Loaded {
    bool ok = false;
    CurlApi api;
};

Loaded load()
{
    static LazyLibrary library({"libcurl.so.4"}, kFunctions);
    Loaded out;
    out.ok = library.load();
    if (!out.ok) {
        DebugLog::log("The network library could not be loaded, nothing is sent: " + library.error());
        return out;
    }
    CurlApi& api = out.api;
    NOVEL_CURL_FUNCTIONS(NOVEL_LAZY_BIND)
    return out;
}

const Loaded& loaded()
{
    static const Loaded instance = load();
    return instance;
}

} // namespace

bool curlLoaded() { return loaded().ok; }

const CurlApi& curlApi()
{
    NOVEL_CHECK(loaded().ok, "curlApi(): ask curlLoaded() first and send nothing when it says no");
    return loaded().api;
}

} // namespace engine
