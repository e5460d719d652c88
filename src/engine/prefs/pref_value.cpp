/*
 * Turns a kind into its fixed word, a view of a string literal.
 */
#include "engine/prefs/pref_value.h"

namespace engine {

std::string_view prefKindName(PrefKind kind)
{
    switch (kind) {
    case PrefKind::Int:
        return "int";
    case PrefKind::Float:
        return "float";
    case PrefKind::Text:
        return "text";
    case PrefKind::Deleted:
        return "deleted";
    }
    // Reached only by a value outside the enumerators.
    return "unknown";
}

} // namespace engine
