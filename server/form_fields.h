#pragma once
// FormFields: the fields of a URL-encoded request body ("a=1&b=two"), decoded.
// A body with a broken escape yields no fields at all, so a handler never acts on half
// of what the sender meant.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace novel::server {

class FormFields {
public:
    // Decodes a body; nullopt when an escape is not "%" and two hex digits.
    static std::optional<FormFields> parse(std::string_view body);

    // The first value sent under a name, or nullopt when the name is absent.
    std::optional<std::string_view> get(std::string_view name) const;
    std::size_t size() const { return m_fields.size(); }

private:
    std::vector<std::pair<std::string, std::string>> m_fields;
};

// Decodes one URL-encoded component ('+' is a space); nullopt on a broken escape.
std::optional<std::string> decodeFormComponent(std::string_view text);

} // namespace novel::server
