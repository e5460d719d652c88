#pragma once
// Drives the HTTP client the way the frame loop does, one poll a "frame".
#include "engine/net/http.h"

#include <chrono>
#include <functional>
#include <thread>

namespace testnet {

// Polls until `done` holds or `limit` of wall time has passed; true when it held.
inline bool pumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(10))
{
    auto until = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        engine::Http::poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

inline bool pumpUntilDone(const engine::HttpRequestRef& request,
                          std::chrono::milliseconds limit = std::chrono::seconds(10))
{
    return pumpUntil([&] { return request->isDone(); }, limit);
}

} // namespace testnet
