// Login answers as a garbled network may deliver them: the profile reader and the
// login answer built on it take any text without throwing.
#include "online/vellix_answers.h"
#include "online/vellix_profile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto profile = novel::readProfile(text);
    auto login = novel::VellixAnswers::readLogin(text);
    // Both read the same object, so they agree on whether there is a profile.
    if (profile.has_value() != login.profile.has_value())
        std::abort();
    if (!login.succeeded() && !login.sessionToken.empty())
        std::abort();
    novel::VellixAnswers::readRegistration(text);
    novel::VellixAnswers::readPasswordReset(text);
    return 0;
}
