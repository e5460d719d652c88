#pragma once
// The HTTP client: transfers on libcurl's multi interface, advanced by poll() once per
// frame and never blocking the frame (name lookup runs in curl's resolver thread).
//
// - HTTPS with certificate and host verification. Plain http only to a loopback
//   address (127.0.0.0/8, localhost, [::1]), never through a proxy; any other address
//   fails at once with one log line and leaves nothing on the wire, and so does a
//   host under .invalid (such names never resolve).
// - Redirects are not followed. Time limits: connect 10 s, whole transfer 30 s.
// - Form bodies and headers are never logged (they carry passwords and tokens).
// Main thread only.
#include "engine/net/http_request.h"

#include <chrono>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace engine {

using FormFields = std::vector<std::pair<std::string, std::string>>;

class Http {
public:
    static constexpr std::chrono::milliseconds kConnectTimeLimit {10'000};
    static constexpr std::chrono::milliseconds kTransferTimeLimit {30'000};
    // An answer longer than this fails the transfer instead of filling memory.
    static constexpr std::size_t kMaxAnswerBytes = std::size_t(16) << 20;

    // POSTs `fields` URL-encoded in the order given. Each header is one "Name: value".
    static HttpRequestRef postForm(const std::string& url, const FormFields& fields,
                                   const std::vector<std::string>& headers = {});
    static HttpRequestRef get(const std::string& url, const std::vector<std::string>& headers = {});

    // A request that failed before anything was sent (nothing to send it to, say),
    // for callers that treat it like any other failed transfer.
    static HttpRequestRef failedRequest(std::string error);

    // Advances every transfer and completes the finished ones.
    static void poll();
    static int inFlight();
    // Waits (blocking) until every transfer in flight has completed or `limit` has
    // passed; true when none is left. For the headless runner, whose frames take no
    // wall time: there an answer arrives in the frame after its request, every run.
    static bool finishAll(std::chrono::milliseconds limit);
    // Fails every transfer in flight with "cancelled" and releases the client.
    static void cancelAll();

    // Time limits for transfers started from now on; tests shorten them.
    static void setTimeLimits(std::chrono::milliseconds connect, std::chrono::milliseconds transfer);
    static void resetTimeLimits() { setTimeLimits(kConnectTimeLimit, kTransferTimeLimit); }

    // "a=1&b=two%20words": each name and value percent-encoded, joined in order.
    static std::string encodeForm(const FormFields& fields);
};

} // namespace engine
