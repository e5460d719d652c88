/*
 * Fills a profile from JSON text by walking a table that pairs each member name with a pointer to
 * its field. The type of that pointer picks the reader: readInt for numbers, readText for strings.
 * A value its reader cannot take leaves the field at its default, so one odd member does not cost
 * the others.
 */
#include "online/vellix_profile.h"

#include "online/int_text.h"

#include <nlohmann/json.hpp>

#include <array>
#include <limits>
#include <variant>

namespace novel {
namespace {

using Field = std::variant<int Vellix_Profile::*, std::string Vellix_Profile::*>;

// One row of the table. A new profile field is read only once it has a row, and the array size
// must grow with it: too few rows for the size would leave entries with an empty name and a null
// member pointer.
struct NamedField {
    std::string_view name;
    Field field;
};

// Every field of the record, in declaration order.
constexpr std::array<NamedField, 28> kFields = {{
    {"userid", &Vellix_Profile::userid},
    {"company", &Vellix_Profile::company},
    {"vat", &Vellix_Profile::vat},
    {"phonenumber", &Vellix_Profile::phonenumber},
    {"country", &Vellix_Profile::country},
    {"city", &Vellix_Profile::city},
    {"zip", &Vellix_Profile::zip},
    {"state", &Vellix_Profile::state},
    {"address", &Vellix_Profile::address},
    {"website", &Vellix_Profile::website},
    {"datecreated", &Vellix_Profile::datecreated},
    {"active", &Vellix_Profile::active},
    {"leadid", &Vellix_Profile::leadid},
    {"billing_street", &Vellix_Profile::billing_street},
    {"billing_city", &Vellix_Profile::billing_city},
    {"billing_state", &Vellix_Profile::billing_state},
    {"billing_zip", &Vellix_Profile::billing_zip},
    {"billing_country", &Vellix_Profile::billing_country},
    {"shipping_street", &Vellix_Profile::shipping_street},
    {"shipping_city", &Vellix_Profile::shipping_city},
    {"shipping_state", &Vellix_Profile::shipping_state},
    {"shipping_zip", &Vellix_Profile::shipping_zip},
    {"shipping_country", &Vellix_Profile::shipping_country},
    {"longitude", &Vellix_Profile::longitude},
    {"latitude", &Vellix_Profile::latitude},
    {"default_language", &Vellix_Profile::default_language},
    {"default_currency", &Vellix_Profile::default_currency},
    {"show_primary_contact", &Vellix_Profile::show_primary_contact},
}};
std::optional<int> readInt(const nlohmann::json& value)
{
    if (value.is_number_integer()) {
        // The parser stores non-negative integers as unsigned, so they are compared at 64 bits
        // before narrowing: 2147483647 is kept, 2147483648 gives nothing instead of wrapping.
        if (value.is_number_unsigned()) {
            auto n = value.get<std::uint64_t>();
            if (n <= std::uint64_t(std::numeric_limits<int>::max()))
                return int(n);
            return std::nullopt;
        }
        auto n = value.get<std::int64_t>();
        if (n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max())
            return int(n);
        return std::nullopt;
    }
    // Text such as "12" is left to parseInt32. A fraction, even 3.0, a boolean or a null gives
    // nothing.
    if (value.is_string())
        return parseInt32(value.get_ref<const std::string&>());
    return std::nullopt;
}

std::optional<std::string> readText(const nlohmann::json& value)
{
    if (value.is_string())
        return value.get<std::string>();
    // The number 52.5 becomes the text "52.5".
    if (value.is_number())
        return value.dump();
    return std::nullopt;
}

} // namespace

std::optional<Vellix_Profile> readProfile(std::string_view json)
{
    // With exceptions off, malformed text yields a discarded value, which is not an object, so the
    // check below covers it too.
    nlohmann::json doc = nlohmann::json::parse(json, nullptr, /*allow_exceptions=*/false);
    if (!doc.is_object())
        return std::nullopt;
    Vellix_Profile profile;
    for (const NamedField& row : kFields) {
        auto member = doc.find(std::string(row.name));
        if (member == doc.end())
            continue;
        if (auto* intField = std::get_if<int Vellix_Profile::*>(&row.field)) {
            if (auto n = readInt(*member))
                profile.*(*intField) = *n;
        } else if (auto text = readText(*member)) {
            // The int case was ruled out above, so this std::get cannot throw.
            profile.*std::get<std::string Vellix_Profile::*>(row.field) = std::move(*text);
        }
    }
    return profile;
}

} // namespace novel
