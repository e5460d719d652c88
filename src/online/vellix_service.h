#pragma once
// Sending a request to the account service at the configured base address. With no
// address configured the request fails at once, saying so, and nothing is sent.
#include "engine/core/task.h"
#include "engine/net/http.h"

#include <string>
#include <string_view>
#include <vector>

namespace novel {

struct VellixService {
    static engine::HttpRequestRef post(std::string_view route, const engine::FormFields& fields,
                                       const std::vector<std::string>& headers = {});
    static engine::HttpRequestRef get(std::string_view route, const std::vector<std::string>& headers = {});

    // `co_await VellixService::answer(request)` resumes in the frame the request is done.
    static engine::UntilAwaiter answer(const engine::HttpRequestRef& request)
    {
        return engine::waitUntil([request] { return request->isDone(); });
    }

    // A request counts as failed on the network when the transfer failed or the
    // service answered with an error status.
    static bool failedOnNetwork(const engine::HttpRequest& request) { return !request.succeeded(); }
};

} // namespace novel
