// Fuzzing lint's encoding check, which reads every story file of a content folder: any
// bytes give a finding or none, never a crash, and a file it passes in an encoding
// other than UTF-8 is one the game's reader decodes too.
#include "app/text_encoding.h"
#include "core/story_text.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const auto fault = novel::encodingFault(bytes);
    if (fault && (fault->line < 1 || fault->message.empty()))
        std::abort();
    const novel::StoryEncoding encoding = novel::storyEncoding(bytes);
    if (!fault && !encoding.isUtf8()) {
        std::string decoded;
        if (novel::decodeStoryBytes("XML/main", encoding, bytes, decoded))
            std::abort(); // lint passed a file the game cannot decode
    }
    return 0;
}
