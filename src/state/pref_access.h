#pragma once
// Reading and writing preferences through the key catalogue: the key, its kind and its
// default come from one row of kPrefCatalogue, and a read or write of the wrong kind
// does not compile. A key with a default is read with `get`; a key whose row has none
// leaves the fallback to its reader (`getOr`), because the readers differ on purpose
// (the play screen starts the volume at 0.4, the menus at 0.5).
//
//   pref::get<PrefKey::FontSize>()               int, 48 when absent
//   pref::getOr<PrefKey::VolumeLevel>(0.5f)      float
//   pref::set<PrefKey::SavedChapterId>(12)
//   pref::getArray<PrefKey::GamePoints>()        50 zeros when absent
//   pref::familyKey(PrefKey::GalleryCell, "Sorei", 2, 3)   "SoreiRow2Col3"
#include "engine/prefs/prefs.h"
#include "state/pref_catalogue.h"
#include "state/prefs_x.h"

#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace novel::pref {

template<PrefKey K>
inline constexpr const PrefCatalogueRow& kRow = prefCatalogueRow(K);

// The C++ type of a scalar kind's value.
template<PrefEntryKind Kind>
using ValueOf = std::conditional_t<Kind == PrefEntryKind::Int, int,
                                   std::conditional_t<Kind == PrefEntryKind::Float, float, std::string>>;

// What a write or a reader's fallback takes: a text kind takes a view.
template<PrefEntryKind Kind>
using ArgumentOf = std::conditional_t<Kind == PrefEntryKind::Text, std::string_view, ValueOf<Kind>>;

template<PrefKey K>
constexpr std::string_view key()
{
    static_assert(!isKeyFamily(kRow<K>), "a key family has one key per route: use familyKey()");
    return kRow<K>.pattern;
}

template<PrefKey K>
bool has()
{
    return engine::Prefs::hasKey(key<K>());
}

template<PrefKey K>
ValueOf<kRow<K>.kind> getOr(ArgumentOf<kRow<K>.kind> fallback)
{
    constexpr PrefEntryKind kind = kRow<K>.kind;
    static_assert(kind != PrefEntryKind::IntArray, "an integer array is read with getArray()");
    if constexpr (kind == PrefEntryKind::Int)
        return engine::Prefs::getInt(key<K>(), fallback);
    else if constexpr (kind == PrefEntryKind::Float)
        return engine::Prefs::getFloat(key<K>(), fallback);
    else
        return engine::Prefs::getString(key<K>(), fallback);
}

template<PrefKey K>
ValueOf<kRow<K>.kind> get()
{
    constexpr PrefCatalogueRow row = kRow<K>;
    static_assert(row.defaultValue.present, "this key has no default in the catalogue: its reader gives one (getOr)");
    if constexpr (row.kind == PrefEntryKind::Int)
        return getOr<K>(row.defaultValue.intValue);
    else if constexpr (row.kind == PrefEntryKind::Float)
        return getOr<K>(row.defaultValue.floatValue);
    else
        return getOr<K>(row.defaultValue.text);
}

template<PrefKey K>
bool set(ArgumentOf<kRow<K>.kind> value)
{
    constexpr PrefEntryKind kind = kRow<K>.kind;
    static_assert(kind != PrefEntryKind::IntArray, "an integer array is written with setArray()");
    if constexpr (kind == PrefEntryKind::Int)
        return engine::Prefs::setInt(key<K>(), value);
    else if constexpr (kind == PrefEntryKind::Float)
        return engine::Prefs::setFloat(key<K>(), value);
    else
        return engine::Prefs::setString(key<K>(), value);
}

template<PrefKey K>
std::vector<int> getArray()
{
    constexpr PrefCatalogueRow row = kRow<K>;
    static_assert(row.kind == PrefEntryKind::IntArray, "getArray() reads integer arrays only");
    return PrefsX::GetIntArray(key<K>(), row.defaultValue.intValue, row.defaultValue.arraySize);
}

template<PrefKey K>
bool setArray(const std::vector<int>& values)
{
    static_assert(kRow<K>.kind == PrefEntryKind::IntArray, "setArray() writes integer arrays only");
    return PrefsX::SetIntArray(key<K>(), values);
}

// An integer key of a family by its whole text, as the trigger tables and the gallery
// name them; absent reads as the family's default. The key must be one the catalogue
// knows (checked in every build).
int getMemberInt(std::string_view memberKey);
bool setMemberInt(std::string_view memberKey, int value);

// One key of a family (see routePrefKey).
inline std::string familyKey(PrefKey family, std::string_view routePrefix, int row = 0, int column = 0)
{
    return routePrefKey(family, routePrefix, row, column);
}

} // namespace novel::pref
