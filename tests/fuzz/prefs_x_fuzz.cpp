// Stored integer arrays as a corrupt preference file may hold them: decoding any text
// either fails with a line for the log or gives an array that encodes and decodes back
// to itself.
#include "state/prefs_x.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto values = novel::PrefsX::decodeIntArray("fuzz", text);
    if (!values.ok()) {
        if (values.error().what.empty())
            std::abort();
        return 0;
    }
    auto again = novel::PrefsX::decodeIntArray("fuzz", novel::PrefsX::encodeIntArray(*values));
    if (!again.ok() || *again != *values)
        std::abort();
    return 0;
}
