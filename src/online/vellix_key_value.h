#pragma once
// One key/value pair as the cloud-save service keeps it.
#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>

namespace novel {

struct Vellix_KeyValue {
    int user_id = 0;
    int game_id = 0;
    std::string key;
    std::string value;

    // The pair in one element of the service's array: an object with a text "key" and
    // a "value" (a text; a number or true/false is taken in its JSON form). Nothing
    // for an element that has no usable key or value; user_id and game_id are read
    // when they are integers.
    static std::optional<Vellix_KeyValue> fromJson(const nlohmann::json& element);
};

} // namespace novel
