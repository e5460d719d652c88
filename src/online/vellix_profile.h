#pragma once
// The account profile a successful login answers with. Only `userid` matters to the
// game (> 0 means logged in); the rest is handed to listeners as it came.
#include <optional>
#include <string>
#include <string_view>

namespace novel {

struct Vellix_Profile {
    int userid = 0;
    std::string company;
    std::string vat;
    std::string phonenumber;
    int country = 0;
    std::string city;
    std::string zip;
    std::string state;
    std::string address;
    std::string website;
    std::string datecreated;
    int active = 0;
    int leadid = 0;
    std::string billing_street;
    std::string billing_city;
    std::string billing_state;
    std::string billing_zip;
    std::string billing_country;
    std::string shipping_street;
    std::string shipping_city;
    std::string shipping_state;
    std::string shipping_zip;
    std::string shipping_country;
    std::string longitude;
    std::string latitude;
    std::string default_language;
    int default_currency = 0;
    int show_primary_contact = 0;
};

// The profile in a JSON object. Members are matched to fields by name; unknown members
// are ignored and missing ones leave the field empty. An integer field takes a JSON
// integer or a text holding one; a text field takes a text or a number's JSON form.
// Nothing when the text is not a JSON object.
std::optional<Vellix_Profile> readProfile(std::string_view json);

} // namespace novel
