/*
 * Two opposite walks over a row's pattern: routePrefKey fills the marks to make a key, while
 * matchesPattern uses up a given key mark by mark, which lets findPrefCatalogueRow trace a family
 * member back to its row.
 */
#include "state/pref_catalogue.h"

#include <algorithm>

namespace novel {

namespace {

// Matches `key` against a pattern whose marks are <C> (a route prefix) and <r>/<c>
// (one digit 1 to 4).
bool matchesPattern(std::string_view pattern, std::string_view key)
{
    if (pattern.empty())
        return key.empty();
    if (pattern.starts_with("<C>")) {
        // Each prefix is tried together with the rest of the pattern, so one that fits but leaves
        // a wrong remainder does not end the search.
        return std::any_of(kRouteKeyPrefixes.begin(), kRouteKeyPrefixes.end(), [&](std::string_view prefix) {
            return key.starts_with(prefix) && matchesPattern(pattern.substr(3), key.substr(prefix.size()));
        });
    }
    if (pattern.starts_with("<r>") || pattern.starts_with("<c>"))
        return !key.empty() && key[0] >= '1' && key[0] <= '4' && matchesPattern(pattern.substr(3), key.substr(1));
    return !key.empty() && key[0] == pattern[0] && matchesPattern(pattern.substr(1), key.substr(1));
}

} // namespace

std::string routePrefKey(PrefKey family, std::string_view routePrefix, int row, int column)
{
    std::string key;
    std::string_view pattern = prefCatalogueRow(family).pattern;
    while (!pattern.empty()) {
        if (pattern.starts_with("<C>")) {
            key += routePrefix;
        } else if (pattern.starts_with("<r>")) {
            key += std::to_string(row);
        } else if (pattern.starts_with("<c>")) {
            key += std::to_string(column);
        } else {
            key += pattern[0];
            pattern.remove_prefix(1);
            // A plain character is one long and already removed, so this skips the three-character
            // removal that a mark needs.
            continue;
        }
        pattern.remove_prefix(3);
    }
    return key;
}

const PrefCatalogueRow* findPrefCatalogueRow(std::string_view key)
{
    for (const auto& row : kPrefCatalogue) {
        // Rows are tried in catalogue order and the first match wins, so patterns must not
        // overlap.
        if (isKeyFamily(row) ? matchesPattern(row.pattern, key) : row.pattern == key)
            return &row;
    }
    return nullptr;
}

} // namespace novel
