#pragma once
// The credentials of one login: what the player typed.
#include <string>

namespace novel {

struct Vellix_Login {
    std::string username;
    std::string password;
};

} // namespace novel
