/*
 * Turns inotify events from three folders into flags, which poll() gathers and hands out once the
 * edits have stopped. One non-blocking descriptor serves all three watches; poll() drains it and
 * the destructor closes it.
 */
#include "app/content_watcher.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>

namespace novel {

namespace {
constexpr std::uint32_t kEdits = IN_CLOSE_WRITE | IN_MOVED_TO | IN_CREATE | IN_DELETE | IN_MOVED_FROM;
}

ContentWatcher::ContentWatcher(const std::filesystem::path& contentDir)
{
    m_fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_fd < 0)
        return;
    auto watch = [&](const std::filesystem::path& folder) { return inotify_add_watch(m_fd, folder.c_str(), kEdits); };
    // A watch covers the files directly in its folder, not those in folders below it.
    m_storyWatch = watch(contentDir / "Resources" / "XML");
    m_clipsWatch = watch(contentDir / "Resources" / "AudioClips");
    m_picturesWatch = watch(contentDir / "StreamingAssets" / "AssetBundles");
}

ContentWatcher::~ContentWatcher()
{
    if (m_fd >= 0)
        close(m_fd);
}

ContentChanges ContentWatcher::poll(Clock::time_point now)
{
    if (m_fd < 0)
        return {};
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        ssize_t got = read(m_fd, buffer, sizeof buffer);
        if (got <= 0)
            break; // EAGAIN: nothing more for now
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            // Events differ in length: len bytes of name, padding included, follow the fixed part.
            at += ssize_t(sizeof(inotify_event) + event->len);
            if (event->wd == m_storyWatch)
                m_pending.story = true;
            else if (event->wd == m_picturesWatch)
                m_pending.pictures = true;
            else if (event->wd == m_clipsWatch)
                m_pending.clips = true;
            else
                continue;
            m_lastEvent = now;
        }
    }
    // Each event restarts the wait: with events read at 0 and 100 ms, both are reported together
    // from 250 ms on.
    if (!m_pending.any() || now - m_lastEvent < kQuietTime)
        return {};
    ContentChanges settled = m_pending;
    m_pending = {};
    return settled;
}

} // namespace novel
