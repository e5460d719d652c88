// What a client sends the service before any handler runs: URL-encoded bodies, request
// targets, Authorization headers and listen addresses. Each parser takes any bytes.
#include "form_fields.h"
#include "http_server.h"
#include "secret_token.h"
#include "store_rules.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace novel::server;
    std::string_view text(reinterpret_cast<const char*>(data), size);

    if (auto form = FormFields::parse(text)) {
        // Decoding never grows the text: every field fits in the body that carried it.
        for (std::string_view name : {"username", "password", "email", "key", "value", "token", ""})
            if (auto value = form->get(name); value && value->size() > text.size())
                std::abort();
    }
    if (auto component = decodeFormComponent(text); component && component->size() > text.size())
        std::abort();

    auto logged = routeForLog(text);
    for (char c : logged)
        if (static_cast<unsigned char>(c) < 0x20 || c == '"' || c == ' ')
            std::abort();

    if (auto address = parseListenAddress(text); address && (address->port < 0 || address->port > 65535))
        std::abort();
    if (auto token = bearerToken(text))
        digestSecretToken(*token);
    integerValue(text);
    isValidUtf8(text);
    comparisonKey(text);
    return 0;
}
