// Cloud-save answers as a garbled network may deliver them: the key/value array reader
// gives pairs, a count of skipped elements or an error, never an exception.
#include "online/vellix_json_helper.h"
#include "online/vellix_key_value.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto read = novel::Vellix_JsonHelper::readJsonArray<novel::Vellix_KeyValue>(text);
    if (!read.error.empty() && (!read.wrapper.array.empty() || read.skipped != 0))
        std::abort();
    for (const auto& pair : read.wrapper.array)
        if (pair.key.empty())
            std::abort();
    return 0;
}
