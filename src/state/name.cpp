/*
 * Both parts of the name share two helpers, each call bringing its own slot and key: the first
 * read fills the slot from the store, a write updates slot and store, and forget() empties the
 * slots so the next read goes to the store again.
 */
#include "state/name.h"

#include "engine/prefs/prefs.h"
#include "state/pref_catalogue.h"

namespace novel {

std::optional<std::string> Name::_firstName;
std::optional<std::string> Name::_lastName;

namespace {
const std::string& cached(std::optional<std::string>& slot, PrefKey key)
{
    // An unset slot means not read yet; an empty name is a set slot and is not fetched again.
    if (!slot)
        slot = engine::Prefs::getString(prefKey(key), "");
    return *slot;
}

void store(std::optional<std::string>& slot, PrefKey key, std::string_view value)
{
    slot = std::string(value);
    engine::Prefs::setString(prefKey(key), value);
}
} // namespace

const std::string& Name::firstName() { return cached(_firstName, PrefKey::firstName); }
void Name::setFirstName(std::string_view value) { store(_firstName, PrefKey::firstName, value); }
const std::string& Name::lastName() { return cached(_lastName, PrefKey::lastName); }
void Name::setLastName(std::string_view value) { store(_lastName, PrefKey::lastName, value); }

std::string Name::name() { return firstName() + " " + lastName(); }

void Name::forget()
{
    _firstName.reset();
    _lastName.reset();
}

} // namespace novel
