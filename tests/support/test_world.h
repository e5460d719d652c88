#pragma once
// A test world: the game booted headless on a fixture content folder (or the demo
// content), stepped with a fixed clock, clicked by control name, read through the
// preference store, the debug log and the scene name.
#include "app/game_host.h"
#include "app/headless_runner.h"
#include "engine/core/debug_log.h"
#include "engine/core/engine.h"

#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>

namespace novel::testing {

// A temporary folder removed when the test ends.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    const std::filesystem::path& path() const { return m_path; }
    // Writes `text` to path()/relative, creating folders.
    std::filesystem::path write(const std::filesystem::path& relative, std::string_view text) const;

private:
    std::filesystem::path m_path;
};

struct WorldOptions {
    std::filesystem::path content {}; // empty: the demo content the build generated
    bool persistentStore = false;     // a store file in a temp folder instead of memory
    std::filesystem::path data {};    // a data folder of the test's own (wins over persistentStore)
    std::string os = "Linux";
    int width = 1280, height = 720;
    double dt = 1.0 / 60.0;
};

class TestWorld {
public:
    explicit TestWorld(WorldOptions options = {});
    ~TestWorld();

    engine::Engine& engine() { return m_host->engine(); }
    // Builds `scene` now (no frame runs).
    bool start(const std::string& scene);
    void frames(long n = 1);
    void seconds(double s);
    // Taps the named control as a player would; false (with the reason) when refused.
    bool click(const std::string& name, std::string* refusal = nullptr);
    void keyPress(engine::Key key);
    // Runs one script line through the headless runner ("type AuthUsername bob").
    void script(const std::string& line);

    const std::string& scene() const;
    const engine::LogCapture& log() const { return m_log; }
    // Every JSON event the runner printed so far, one a line.
    std::string events() const { return m_events.str(); }
    engine::Object* find(const std::string& name, bool includeInactive = false);

    static std::filesystem::path demoContent();

private:
    engine::LogCapture m_log;
    TempFolder m_data;
    std::ostringstream m_events;
    std::unique_ptr<GameHost> m_host;
    std::unique_ptr<HeadlessRunner> m_runner;
};

} // namespace novel::testing
