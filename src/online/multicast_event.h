#pragma once
// An event with any number of listeners, called in the order they subscribed. A
// listener removed while the event is being raised is not called any more.
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace novel {

template<typename... Args>
class MulticastEvent {
public:
    using Listener = std::function<void(Args...)>;

    // Returns a handle for remove().
    int add(Listener listener)
    {
        int handle = ++m_lastHandle;
        m_listeners.push_back({handle, std::make_shared<Listener>(std::move(listener))});
        return handle;
    }

    void remove(int handle)
    {
        std::erase_if(m_listeners, [handle](const Entry& e) { return e.handle == handle; });
    }

    void invoke(Args... args) const
    {
        // A snapshot, so listeners may subscribe or leave while they are called.
        std::vector<Entry> snapshot = m_listeners;
        for (const Entry& entry : snapshot) {
            if (isSubscribed(entry.handle))
                (*entry.listener)(args...);
        }
    }

    std::size_t size() const { return m_listeners.size(); }

private:
    struct Entry {
        int handle;
        std::shared_ptr<Listener> listener;
    };

    bool isSubscribed(int handle) const
    {
        for (const Entry& e : m_listeners)
            if (e.handle == handle)
                return true;
        return false;
    }

    std::vector<Entry> m_listeners;
    int m_lastHandle = 0;
};

} // namespace novel
