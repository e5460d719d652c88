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
    std::vector<int> values;
    std::string problem;
    if (!novel::PrefsX::decodeIntArray("fuzz", text, values, problem)) {
        if (problem.empty())
            std::abort();
        return 0;
    }
    std::vector<int> again;
    std::string againProblem;
    if (!novel::PrefsX::decodeIntArray("fuzz", novel::PrefsX::encodeIntArray(values), again, againProblem) ||
        again != values)
        std::abort();
    return 0;
}
