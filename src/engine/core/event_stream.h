#pragma once
// Structured events for the headless runner's JSON-lines output (scene switches,
// dialogue lines, options, messages, preference writes...). Whoever emits does not
// know who listens; with no listener an event costs nothing but the call.
#include <nlohmann/json.hpp>

#include <functional>

namespace engine {

class EventStream {
public:
    using Listener = std::function<void(const nlohmann::ordered_json&)>;
    static bool active();
    static void emit(const nlohmann::ordered_json& event);
    static int addListener(Listener listener);
    static void removeListener(int handle);
};

} // namespace engine
