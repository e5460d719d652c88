/*
 * Serves integer keys known only as text at run time: the catalogue row is found and checked
 * first, then Prefs is read or written under that same text.
 */
#include "state/pref_access.h"

#include "engine/core/check.h"

namespace novel::pref {

namespace {

const PrefCatalogueRow& intMember(std::string_view memberKey)
{
    const PrefCatalogueRow* row = findPrefCatalogueRow(memberKey);
    NOVEL_CHECK(row && row->kind == PrefEntryKind::Int && row->defaultValue.present,
                "pref: an integer key with a default must have its row in kPrefCatalogue");
    return *row;
}

} // namespace

int getMemberInt(std::string_view memberKey)
{
    return engine::Prefs::getInt(memberKey, intMember(memberKey).defaultValue.intValue);
}

bool setMemberInt(std::string_view memberKey, int value)
{
    // Called for its check alone; a write has no use for the row's default.
    intMember(memberKey);
    return engine::Prefs::setInt(memberKey, value);
}

} // namespace novel::pref
