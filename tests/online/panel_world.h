#pragma once
// The main menu with the account panel, on the demo content, pointed at a service on
// loopback. Frames run with the fixed clock; between frames the test waits a moment
// of wall time for the service's threads.
#include "engine/core/engine.h"
#include "engine/net/http.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/input_field.h"
#include "engine/ui/label.h"
#include "kit/menu_back_button.h"
#include "online/account_panel_controller.h"
#include "online/account_panel_view.h"
#include "online/online_settings.h"
#include "online/session_token.h"
#include "state/name.h"
#include "support/test_world.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace testonline {

using Message = std::pair<std::string, std::string>; // title, text

class PanelWorld {
public:
    PanelWorld(const std::string& serviceUrl, const std::string& os = "Linux")
    {
        novel::MenuBackButton::reset();
        novel::Name::forget();
        novel::installAccountPanel();
        novel::testing::WorldOptions options;
        options.persistentStore = true;
        options.os = os;
        world = std::make_unique<novel::testing::TestWorld>(options);
        novel::OnlineSettings::reset();
        novel::OnlineSettings::setServiceUrl(serviceUrl);
        engine::Prefs::setString("firstName", "Kim");
        engine::Prefs::setString("lastName", "Lee");
        novel::Name::forget();
    }
    ~PanelWorld()
    {
        world.reset();
        novel::OnlineSettings::reset();
        engine::Http::resetTimeLimits();
    }

    void openMenu()
    {
        world->start("Main_Menu");
        world->frames(2);
        panel = world->find("AccountPanel")->getComponent<novel::AccountPanelController>();
    }

    bool runUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(15))
    {
        auto until = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            if (std::chrono::steady_clock::now() > until)
                return false;
            world->frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    // Until nothing is in flight and the routines have seen the answers.
    bool settle()
    {
        bool ok = runUntil([] { return engine::Http::inFlight() == 0; });
        world->frames(3);
        return ok;
    }
    // Until a message shows beyond the `seen` ones already shown.
    bool runUntilMessage(std::size_t seen = 0)
    {
        return runUntil([&] { return messages().size() > seen; });
    }

    void type(const std::string& field, const std::string& text)
    {
        world->find(field, true)->getComponent<engine::InputField>()->setText(text);
    }
    std::string text(const std::string& field)
    {
        return world->find(field, true)->getComponent<engine::InputField>()->text();
    }
    std::string label(const std::string& name) { return world->find(name, true)->getComponent<engine::Label>()->text; }
    bool shown(const std::string& name)
    {
        auto* o = world->find(name, true);
        return o && o->activeInHierarchy();
    }
    // The panel's displays that are shown, in a fixed order.
    std::vector<std::string> displays()
    {
        std::vector<std::string> out;
        for (const char* d :
             {"LoginPanel", "LoginDisplay", "ProfileDisplay", "ForgotPasswordDisplay", "RegisterDisplay"})
            if (shown(d))
                out.push_back(d);
        return out;
    }
    void click(const std::string& name)
    {
        std::string refusal;
        if (!world->click(name, &refusal))
            throw std::runtime_error("click " + name + " refused: " + refusal);
    }
    // Closes a message box by waiting it out, so the next message can show.
    void waitOutMessage() { world->seconds(3.2); }

    std::vector<Message> messages() const
    {
        std::vector<Message> out;
        std::istringstream lines(world->events());
        std::string line;
        while (std::getline(lines, line)) {
            auto event = nlohmann::json::parse(line, nullptr, false);
            if (event.is_object() && event.value("event", "") == "message")
                out.emplace_back(event.value("title", ""), event.value("text", ""));
        }
        return out;
    }

    std::unique_ptr<novel::testing::TestWorld> world;
    novel::AccountPanelController* panel = nullptr;
};

} // namespace testonline
