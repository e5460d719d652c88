#pragma once
// A bare engine holding the account and cloud-save components on one persistent object,
// pointed at a loopback server, with the network polled every frame. Frames are
// stepped with the fixed clock; between frames the test waits a moment of wall time
// for the server thread.
#include "engine/assets/resources.h"
#include "engine/core/debug_log.h"
#include "engine/core/engine.h"
#include "engine/net/http.h"
#include "engine/platform/platform.h"
#include "engine/prefs/prefs.h"
#include "online/online_settings.h"
#include "online/session_token.h"
#include "online/vellix_l_authenticate.h"
#include "online/vellix_l_save_state.h"
#include "support/test_world.h"

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace testonline {

struct AuthEvent {
    novel::Vellix_Profile profile;
    novel::Vellix_Login credential;
    novel::AuthState state;
    bool is_steam;
};

class OnlineWorld {
public:
    static constexpr const char* kMailDomain = "players.example.org";

    explicit OnlineWorld(const std::string& os, const std::string& serviceUrl)
    {
        m_content.write("Resources/game_settings.json",
                        std::string(R"({"serviceUrl":"https://unused.example.org","autoLoginMailDomain":")") +
                            kMailDomain + "\"}");
        m_previousContent = engine::Resources::contentRoot();
        engine::Resources::setContentRoot(m_content.path());
        engine::Platform::setOperatingSystemOverride(os);
        novel::OnlineSettings::reset();
        novel::OnlineSettings::setServiceUrl(serviceUrl);
        novel::SessionToken::clear();
        m_engine.addFrameHook([](float) { engine::Http::poll(); });
        m_engine.scenes().add("Online", [this](engine::Engine& e) {
            engine::Object& o = e.createObject("GameController");
            o.markPersistent();
            auth = &o.addComponent<novel::Vellix_L_Authenticate>();
            save = &o.addComponent<novel::Vellix_L_SaveState>();
        });
        m_engine.startScene("Online");
        m_engine.step(1.0 / 60); // start(): the platform group
        auth->OnAuthenticated.add(
            [this](const novel::Vellix_Profile& p, const novel::Vellix_Login& c, novel::AuthState s, bool steam) {
                authEvents.push_back({p, c, s, steam});
            });
        auth->OnAccountRegistration.add([this](novel::RegoResponse r, bool steam) {
            registrationEvents.push_back({r, steam});
        });
        auth->OnPasswordResetRequest.add([this](bool ok) { resetEvents.push_back(ok); });
        auth->OnAccountRegistrationNetworkError.add([this] { ++registrationNetworkErrors; });
    }
    ~OnlineWorld()
    {
        engine::Http::cancelAll();
        engine::Http::resetTimeLimits();
        novel::SessionToken::clear();
        novel::OnlineSettings::reset();
        engine::Platform::setOperatingSystemOverride(std::nullopt);
        engine::Resources::setContentRoot(m_previousContent);
    }

    // Steps frames until `done` holds (or about `limit` of wall time has passed).
    bool runUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(10))
    {
        auto until = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            if (std::chrono::steady_clock::now() > until)
                return false;
            m_engine.step(1.0 / 60);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    // Runs until no transfer is in flight, then a few frames more for the routines.
    bool settle()
    {
        bool ok = runUntil([] { return engine::Http::inFlight() == 0; });
        for (int i = 0; i < 3; ++i)
            m_engine.step(1.0 / 60);
        return ok && engine::Http::inFlight() == 0;
    }

    engine::Engine& engine() { return m_engine; }

    engine::LogCapture log; // before the engine, so it sees everything
    novel::Vellix_L_Authenticate* auth = nullptr;
    novel::Vellix_L_SaveState* save = nullptr;
    std::vector<AuthEvent> authEvents;
    std::vector<std::pair<novel::RegoResponse, bool>> registrationEvents;
    std::vector<bool> resetEvents;
    int registrationNetworkErrors = 0;

private:
    novel::testing::TempFolder m_content;
    std::filesystem::path m_previousContent;
    engine::Engine m_engine;
};

// True when no captured line contains `secret`.
inline bool noLineHolds(const engine::LogCapture& log, const std::string& secret)
{
    for (const std::string& line : log.lines())
        if (line.find(secret) != std::string::npos)
            return false;
    return true;
}

} // namespace testonline
