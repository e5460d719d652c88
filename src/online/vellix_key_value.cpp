/*
 * Reads one array element into a pair, strict about key and value but lenient about the two ids,
 * which fall back to 0.
 */
#include "online/vellix_key_value.h"

#include <nlohmann/json.hpp>

#include <limits>

namespace novel {
namespace {

int intMember(const nlohmann::json& object, const char* name)
{
    auto member = object.find(name);
    if (member == object.end() || !member->is_number_integer())
        return 0;
    // Fetched in 64 bits so the range can be tested before narrowing; 3000000000 gives 0.
    auto n = member->get<std::int64_t>();
    if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
        return 0;
    return int(n);
}

} // namespace

std::optional<Vellix_KeyValue> Vellix_KeyValue::fromJson(const nlohmann::json& element)
{
    if (!element.is_object())
        return std::nullopt;
    auto key = element.find("key");
    auto value = element.find("value");
    if (key == element.end() || !key->is_string() || key->get_ref<const std::string&>().empty())
        return std::nullopt;
    // Null, arrays and objects are refused as values.
    if (value == element.end() || !(value->is_string() || value->is_number() || value->is_boolean()))
        return std::nullopt;
    Vellix_KeyValue pair;
    pair.user_id = intMember(element, "user_id");
    pair.game_id = intMember(element, "game_id");
    pair.key = key->get<std::string>();
    // dump() would put quotes around a text, so texts are copied directly; the number 12 becomes
    // "12".
    pair.value = value->is_string() ? value->get<std::string>() : value->dump();
    return pair;
}

} // namespace novel
