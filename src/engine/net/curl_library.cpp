#include "engine/net/curl_library.h"

#include "engine/core/check.h"
#include "engine/core/debug_log.h"

#include <dlfcn.h>
#include <string>

namespace engine {

namespace {

constexpr const char* kLibrary = "libcurl.so.4";

struct Loaded {
    bool ok = false;
    CurlApi api;
};

Loaded load()
{
    Loaded out;
    // Kept for the life of the process; local, so its names stay out of everyone's way.
    void* handle = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        DebugLog::log(std::string("The network library could not be loaded, nothing is sent: ") +
                      (why ? why : kLibrary));
        return out;
    }
    std::string missing;
#define NOVEL_CURL_RESOLVE(name)                                                                                       \
    out.api.name = reinterpret_cast<decltype(out.api.name)>(dlsym(handle, #name));                                     \
    if (!out.api.name)                                                                                                 \
        missing += missing.empty() ? #name : ", " #name;
    NOVEL_CURL_FUNCTIONS(NOVEL_CURL_RESOLVE)
#undef NOVEL_CURL_RESOLVE
    if (!missing.empty()) {
        DebugLog::log("The network library could not be loaded, nothing is sent: no " + missing);
        return out;
    }
    out.ok = true;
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
