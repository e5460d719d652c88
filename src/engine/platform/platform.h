#pragma once
// System services: the operating-system description the game sees, and opening a web
// address in the player's browser.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class Platform {
public:
    // "Linux 6.1 Debian GNU/Linux 12 (bookworm) 64bit", or the override when one is set.
    static std::string operatingSystemDescription();
    static void setOperatingSystemOverride(std::optional<std::string> description);

    // Opens an http or https address in the system browser, without a shell in between.
    // Any other address is refused with one log line. With a listener set (headless
    // runs, tests) the listener gets the address and nothing is started. True when the
    // address was handed on.
    static bool openUrl(std::string_view url);
    static void setOpenUrlListener(std::function<void(std::string_view url)> listener);

    // True for an absolute http or https address with a host and no spaces or control
    // characters.
    static bool isWebAddress(std::string_view url);
};

} // namespace engine
