#pragma once
// Boots the game on an engine: content folder, preference store, operating-system
// description, random seed, and every scene of the game. The window, the headless
// runner and the tests all start the game through here.
//
// The store opens in openStore(), not in the constructor, so that whoever shows the
// log (the headless output, the window's log) is listening before the store says
// anything.
#include "engine/core/engine.h"
#include "engine/prefs/data_folder_lock.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace novel {

struct HostOptions {
    std::filesystem::path content;             // holds Resources/ and StreamingAssets/
    std::optional<std::filesystem::path> data; // the preference store's folder; none: in memory
    std::optional<std::string> operatingSystem;
    std::optional<std::string> serviceUrl;
    std::uint64_t seed = 1;
    int width = 1280;
    int height = 720;
    bool showPictureIds = false; // the debug overlay naming each picture shown
};

class GameHost {
public:
    // Opens the store, registers the scenes and makes the persistent objects.
    explicit GameHost(const HostOptions& options);
    ~GameHost();
    GameHost(const GameHost&) = delete;
    GameHost& operator=(const GameHost&) = delete;

    engine::Engine& engine() { return m_engine; }
    // Locks the data folder and opens the store in it (or a store in memory without
    // one). Fails when another game holds the folder; the game must not start.
    engine::Result<void, engine::Error> openStore();
    // Lets the last transfers finish and closes the store; done by the destructor too,
    // but called while the log is still being shown, so that what closing says is seen.
    void shutDown();
    // The first scene of the scene list.
    std::string firstScene() const;
    bool start(const std::string& scene);

private:
    std::optional<std::filesystem::path> m_data;
    std::filesystem::path m_content;
    std::optional<engine::DataFolderLock> m_lock;
    bool m_shutDown = false;
    engine::Engine m_engine;
};

// The folder the build generated the demo content into, next to the program.
std::filesystem::path defaultContentFolder();

} // namespace novel
