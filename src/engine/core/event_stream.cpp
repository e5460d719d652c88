/*
 * Keeps one process-wide list of listeners and hands each emitted event to them in the order they
 * were added.
 */
#include "engine/core/event_stream.h"

#include <algorithm>
#include <vector>

namespace engine {

namespace {
struct Entry {
    int handle;
    EventStream::Listener listener;
};
std::vector<Entry>& listeners()
{
    static std::vector<Entry> all;
    return all;
}
int nextHandle = 1;
} // namespace

bool EventStream::active() { return !listeners().empty(); }

void EventStream::emit(const nlohmann::ordered_json& event)
{
    // Iterates a copy, so a listener may add or remove listeners during the call; one removed
    // meanwhile still gets this event.
    auto current = listeners();
    for (auto& e : current)
        e.listener(event);
}

int EventStream::addListener(Listener listener)
{
    listeners().push_back({nextHandle, std::move(listener)});
    return nextHandle++;
}

void EventStream::removeListener(int handle)
{
    auto& all = listeners();
    all.erase(std::remove_if(all.begin(), all.end(), [&](const Entry& e) { return e.handle == handle; }), all.end());
}

} // namespace engine
