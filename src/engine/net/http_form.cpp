// The URL-encoded form body, the same in every HTTP backend.
#include "engine/net/http.h"

namespace engine {

std::string Http::encodeForm(const FormFields& fields)
{
    std::string body;
    for (const auto& [name, value] : fields) {
        if (!body.empty())
            body += '&';
        for (const std::string* piece : {&name, &value}) {
            // Everything but the unreserved characters as %XX, as the network library
            // would escape it (a form is made before anything is sent).
            static constexpr char kHex[] = "0123456789ABCDEF";
            for (unsigned char c : *piece) {
                bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                    c == '.' || c == '_' || c == '~';
                if (plain) {
                    body += char(c);
                } else {
                    body += '%';
                    body += kHex[c >> 4];
                    body += kHex[c & 15];
                }
            }
            if (piece == &name)
                body += '=';
        }
    }
    return body;
}

} // namespace engine
