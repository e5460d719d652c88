/*
 * Checks an address against MatchEmailPattern with PCRE2, compiling the pattern at the first
 * non-empty address and reusing it afterwards.
 */
#include "online/email_pattern.h"

#include "engine/core/debug_log.h"

// Must come before the include: pcre2.h uses it to map the plain names to the 8-bit functions.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <memory>

namespace novel {
namespace {

struct CodeFree {
    void operator()(pcre2_code* code) const { pcre2_code_free(code); }
};
struct MatchDataFree {
    void operator()(pcre2_match_data* data) const { pcre2_match_data_free(data); }
};

const pcre2_code* compiledPattern()
{
    // A static local is initialised once, even with several threads. A failed compile is kept as
    // null too, so it is logged once and every later address is refused.
    static const std::unique_ptr<pcre2_code, CodeFree> code = [] {
        int errorCode = 0;
        PCRE2_SIZE errorOffset = 0;
        pcre2_code* compiled =
            pcre2_compile(reinterpret_cast<PCRE2_SPTR>(MatchEmailPattern.data()), MatchEmailPattern.size(),
                          PCRE2_UTF | PCRE2_UCP | PCRE2_DOLLAR_ENDONLY, &errorCode, &errorOffset, nullptr);
        if (!compiled)
            engine::DebugLog::log("[validateEmail]: the e-mail pattern does not compile at offset " +
                                  std::to_string(errorOffset));
        return std::unique_ptr<pcre2_code, CodeFree>(compiled);
    }();
    return code.get();
}

} // namespace

bool validateEmail(std::string_view email)
{
    if (email.empty())
        return false;
    const pcre2_code* code = compiledPattern();
    if (!code)
        return false;
    std::unique_ptr<pcre2_match_data, MatchDataFree> data(pcre2_match_data_create_from_pattern(code, nullptr));
    if (!data)
        return false;
    // Invalid UTF-8 makes pcre2_match return an error code, which is "no match".
    int rc = pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(email.data()), email.size(), 0, 0, data.get(), nullptr);
    // Zero still means a match, only with too few slots for the groups; negative means no match or
    // an error.
    return rc >= 0;
}

} // namespace novel
