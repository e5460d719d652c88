/*
 * Drives a game host from a test through the script lines a headless run understands. Waits,
 * clicks and key presses are each turned into one line, which is parsed and executed by the
 * runner, while frame steps and lookups go straight to the runner or the host. Events collect as
 * text in one stream, and a click reads its own outcome back from there. The constructor opens the
 * store, so a scene can be started as soon as the world exists.
 */
#include "support/test_world.h"

#include "app/script.h"
#include "engine/ui/event_system.h"
#include "engine/ui/selectable.h"

#include <fstream>
#include <random>
#include <stdexcept>

namespace novel::testing {

TempFolder::TempFolder()
{
    std::random_device device;
    auto base = std::filesystem::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        // create_directory returns false when the folder already exists, so a taken name is never
        // shared: the loop draws another number, up to 100 times.
        auto candidate = base / ("novel-test-" + std::to_string(device()));
        if (std::filesystem::create_directory(candidate)) {
            m_path = candidate;
            return;
        }
    }
    throw std::runtime_error("cannot create a temporary folder");
}

TempFolder::~TempFolder()
{
    // With an error code remove_all reports failure without throwing; an exception leaving a
    // destructor would end the program.
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

// Makes missing parent folders and replaces an existing file. `relative` must not be absolute, or
// joining it would discard the temporary folder's path.
std::filesystem::path TempFolder::write(const std::filesystem::path& relative, std::string_view text) const
{
    auto file = m_path / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out.write(text.data(), std::streamsize(text.size()));
    return file;
}

std::filesystem::path TestWorld::demoContent() { return std::filesystem::path(NOVEL_TEST_CONTENT_DIR); }

TestWorld::TestWorld(WorldOptions options)
{
    HostOptions host;
    host.content = options.content.empty() ? demoContent() : options.content;
    if (options.persistentStore)
        host.data = m_data.path() / "data";
    // Comes second so that a folder named by the test wins over the persistent one.
    if (!options.data.empty())
        host.data = options.data;
    host.operatingSystem = options.os;
    host.width = options.width;
    host.height = options.height;
    m_host = std::make_unique<GameHost>(host);
    RunnerOptions runner;
    runner.dt = options.dt;
    m_runner = std::make_unique<HeadlessRunner>(*m_host, m_events, runner);
    if (auto opened = m_host->openStore(); !opened)
        throw std::runtime_error(opened.error().describe());
}

TestWorld::~TestWorld()
{
    // The runner was built on the host, so it goes first.
    m_runner.reset();
    m_host.reset();
}

bool TestWorld::start(const std::string& scene) { return m_host->start(scene); }

void TestWorld::frames(long n) { m_runner->stepFrames(n); }

void TestWorld::seconds(double s) { script("wait " + std::to_string(s)); }

bool TestWorld::click(const std::string& name, std::string* refusal)
{
    // Remembers where the event text ends now, so that an earlier refusal of the same name is not
    // taken for this click's.
    auto before = m_events.str().size();
    script("click " + name);
    auto after = m_events.str().substr(before);
    bool refused = after.find("\"event\":\"refused\",\"name\":\"" + name + "\"") != std::string::npos;
    if (refused && refusal) {
        // 10 is the length of `"reason":"`, so the copy starts at the reason itself and stops
        // before its closing quote. An accepted click leaves `refusal` untouched.
        auto at = after.find("\"reason\":\"");
        *refusal = at == std::string::npos ? "" : after.substr(at + 10, after.find('"', at + 10) - at - 10);
    }
    return !refused;
}

void TestWorld::keyPress(engine::Key key) { script("key press " + std::string(engine::keyName(key))); }

void TestWorld::script(const std::string& line)
{
    auto parsed = parseScript(line);
    if (auto* error = std::get_if<ScriptError>(&parsed))
        throw std::runtime_error("bad script line '" + line + "': " + error->message);
    // One text can hold several commands; they run in order, and none runs if parsing failed.
    for (auto& command : std::get<std::vector<ScriptCommand>>(parsed))
        m_runner->execute(command);
}

const std::string& TestWorld::scene() const { return m_host->engine().sceneName(); }

engine::Object* TestWorld::find(const std::string& name, bool includeInactive)
{
    return m_host->engine().findObject(name, includeInactive);
}

} // namespace novel::testing
