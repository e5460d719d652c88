#pragma once
// Watches a content folder for edits (inotify): the story files, the audio clips and
// the picture bundle. Editors save in several steps (a temporary file, a rename), so a
// change is reported once the folder has been quiet for a moment.
#include <chrono>
#include <filesystem>

namespace novel {

struct ContentChanges {
    bool story = false;    // Resources/XML
    bool pictures = false; // StreamingAssets/AssetBundles
    bool clips = false;    // Resources/AudioClips (read afresh at each use anyway)
    bool any() const { return story || pictures || clips; }
};

class ContentWatcher {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds kQuietTime {150};

    explicit ContentWatcher(const std::filesystem::path& contentDir);
    ~ContentWatcher();
    ContentWatcher(const ContentWatcher&) = delete;
    ContentWatcher& operator=(const ContentWatcher&) = delete;

    // False when inotify could not be set up (the game runs on without hot reload).
    bool watching() const { return m_fd >= 0; }
    // What changed and has settled since the last call; never blocks.
    ContentChanges poll(Clock::time_point now = Clock::now());

private:
    int m_fd = -1;
    int m_storyWatch = -1, m_picturesWatch = -1, m_clipsWatch = -1;
    ContentChanges m_pending;
    Clock::time_point m_lastEvent {};
};

} // namespace novel
