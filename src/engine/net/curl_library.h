#pragma once
// libcurl, from the network plug-in (novel-network.so, platform/plugin.h), opened when
// the game first talks to a service instead of when the program starts: with TLS, name resolution and the protocols it brings it is dozens of
// libraries, bound at load time, that most runs (headless ones above all) never use.
//
// Call curlLoaded() at the door of an operation, then the functions through
// curlApi(): curlApi().curl_easy_init(). Main thread only.

// The option setters are called through pointers, which the checking macros of the
// header cannot wrap.
#define CURL_DISABLE_TYPECHECK
#include <curl/curl.h>

namespace engine {

// Every libcurl function the engine calls.
// clang-format off: one function a line, which the formatter would pack.
#define NOVEL_CURL_FUNCTIONS(X)                                                                                        \
    X(curl_global_init)                                                                                                \
    X(curl_easy_init)                                                                                                  \
    X(curl_easy_cleanup)                                                                                               \
    X(curl_easy_setopt)                                                                                                \
    X(curl_easy_getinfo)                                                                                               \
    X(curl_easy_strerror)                                                                                              \
    X(curl_free)                                                                                                       \
    X(curl_slist_append)                                                                                               \
    X(curl_slist_free_all)                                                                                             \
    X(curl_multi_init)                                                                                                 \
    X(curl_multi_cleanup)                                                                                              \
    X(curl_multi_setopt)                                                                                               \
    X(curl_multi_add_handle)                                                                                           \
    X(curl_multi_remove_handle)                                                                                        \
    X(curl_multi_perform)                                                                                              \
    X(curl_multi_poll)                                                                                                 \
    X(curl_multi_info_read)                                                                                            \
    X(curl_url)                                                                                                        \
    X(curl_url_cleanup)                                                                                                \
    X(curl_url_get)                                                                                                    \
    X(curl_url_set)
// clang-format on
struct CurlApi {
#define NOVEL_CURL_POINTER(name) decltype(&::name) name = nullptr;
    NOVEL_CURL_FUNCTIONS(NOVEL_CURL_POINTER)
#undef NOVEL_CURL_POINTER
};

// Loads the library on first call. False, with one log line the first time, when it
// or a function is missing; nothing goes over the network then.
bool curlLoaded();
// The functions; only after curlLoaded() returned true.
const CurlApi& curlApi();

} // namespace engine
