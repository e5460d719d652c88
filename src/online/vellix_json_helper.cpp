#include "online/vellix_json_helper.h"

namespace novel {

std::string Vellix_JsonHelper::describeParseError(std::size_t wrappedByte, std::size_t answerSize)
{
    // nlohmann counts bytes from 1; the answer starts after the prefix.
    std::size_t prefix = kPrefix.size();
    if (wrappedByte <= prefix)
        return "the answer is not JSON (at its start)";
    std::size_t at = wrappedByte - prefix;
    if (at > answerSize)
        return "the answer is not JSON (it ends too early)";
    return "the answer is not JSON (at byte " + std::to_string(at) + ")";
}

} // namespace novel
