// Headless scripts as a user may mistype them: the parser answers with commands or with
// an error on a line of the script, never a crash.
#include "app/script.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <variant>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view source(reinterpret_cast<const char*>(data), size);
    auto parsed = novel::parseScript(source);
    if (const auto* error = std::get_if<novel::ScriptError>(&parsed)) {
        if (error->line < 1 || error->message.empty())
            std::abort();
        return 0;
    }
    for (const auto& command : std::get<std::vector<novel::ScriptCommand>>(parsed))
        if (command.line < 1)
            std::abort();
    return 0;
}
