#pragma once
// One stored preference value: a 32-bit integer, a 32-bit float or a text of any bytes.
#include <string>
#include <string_view>

namespace engine {

// `Deleted` never sits in the store; write listeners see it when a key is removed.
enum class PrefKind { Int, Float, Text, Deleted };

struct PrefValue {
    PrefKind kind = PrefKind::Int;
    int intValue = 0;
    float floatValue = 0.0f;
    std::string text;

    static PrefValue ofInt(int value) { return {PrefKind::Int, value, 0.0f, {}}; }
    static PrefValue ofFloat(float value) { return {PrefKind::Float, 0, value, {}}; }
    static PrefValue ofText(std::string_view value) { return {PrefKind::Text, 0, 0.0f, std::string(value)}; }
    static PrefValue deleted() { return {PrefKind::Deleted, 0, 0.0f, {}}; }

    bool operator==(const PrefValue&) const = default;
};

// "int", "float", "text" or "deleted": the words of the headless event stream.
std::string_view prefKindName(PrefKind kind);

} // namespace engine
