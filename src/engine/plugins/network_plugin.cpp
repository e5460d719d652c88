// The network plug-in: libcurl linked as usual, so that the linker checks every function
// the engine calls and the package's dependencies name it with its version. The engine
// opens it the first time it talks to a service or checks an address.
#include "engine/net/curl_library.h"

namespace {

#define NOVEL_PLUGIN_BIND(name) api.name = &::name;

const engine::CurlApi kCurl = [] {
    engine::CurlApi api;
    NOVEL_CURL_FUNCTIONS(NOVEL_PLUGIN_BIND)
    return api;
}();

} // namespace

extern "C" __attribute__((visibility("default"))) const void* novel_network_plugin() { return &kCurl; }
