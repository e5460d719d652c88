/*
 * Splits a URL-encoded body at each '&', then each pair at its first '=', and decodes both halves
 * with decodeFormComponent. Splitting comes before decoding, so an escaped %26 or %3D stays part
 * of its value. Fields keep the order they were sent in, and get searches them from the front.
 */
#include "form_fields.h"

namespace novel::server {

namespace {

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

std::optional<std::string> decodeFormComponent(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '+') {
            out.push_back(' ');
        } else if (c == '%') {
            // Both digits must lie inside the text: "%4" is refused, "%41" passes and gives 4 * 16
            // + 1 = 65, 'A'.
            if (i + 2 >= text.size())
                return std::nullopt;
            int high = hexDigit(text[i + 1]);
            int low = hexDigit(text[i + 2]);
            if (high < 0 || low < 0)
                return std::nullopt;
            out.push_back(static_cast<char>(high * 16 + low));
            i += 2;
        } else {
            out.push_back(c);
        }
    }
    return out;
}

std::optional<FormFields> FormFields::parse(std::string_view body)
{
    FormFields form;
    std::size_t start = 0;
    while (start <= body.size()) {
        std::size_t end = body.find('&', start);
        if (end == std::string_view::npos)
            end = body.size();
        std::string_view pair = body.substr(start, end - start);
        if (!pair.empty()) {
            // Without '=' the whole pair is the name and the value is empty; "a=b=c" gives the
            // value "b=c".
            std::size_t equals = pair.find('=');
            std::string_view rawName = pair.substr(0, equals);
            std::string_view rawValue =
                equals == std::string_view::npos ? std::string_view {} : pair.substr(equals + 1);
            auto name = decodeFormComponent(rawName);
            auto value = decodeFormComponent(rawValue);
            if (!name || !value)
                return std::nullopt;
            form.m_fields.emplace_back(std::move(*name), std::move(*value));
        }
        start = end + 1;
    }
    return form;
}

std::optional<std::string_view> FormFields::get(std::string_view name) const
{
    for (const auto& [fieldName, value] : m_fields) {
        // The view points into this object, so it must not outlive the form.
        if (fieldName == name)
            return std::string_view(value);
    }
    return std::nullopt;
}

} // namespace novel::server
