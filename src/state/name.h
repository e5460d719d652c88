#pragma once
// The player's name, one value for the whole application. Each part is read from the
// preference store once and then kept: later changes to the store by other means are
// not seen until the application starts again. Setting a part stores it at once.
#include <optional>
#include <string>
#include <string_view>

namespace novel {

class Name {
public:
    static const std::string& firstName();
    static void setFirstName(std::string_view value);
    static const std::string& lastName();
    static void setLastName(std::string_view value);

    // First name, one space, last name (a single space when both are empty).
    static std::string name();

    // Drops the kept values, as a new start of the application would.
    static void forget();

private:
    static std::optional<std::string> _firstName;
    static std::optional<std::string> _lastName;
};

} // namespace novel
