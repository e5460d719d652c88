/*
 * Turns the service's answer texts into values: a login answer is JSON and yields a profile and a
 * token, while the other two are compared as plain words.
 */
#include "online/vellix_answers.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace novel {
namespace {

// A token goes into a header line: visible ASCII only, no spaces, a sane length.
bool isHeaderSafeToken(const std::string& token)
{
    if (token.empty() || token.size() > 512)
        return false;
    // Bytes from 0x80 up fail either way: as negative values where char is signed, and by the
    // upper bound where it is not.
    return std::all_of(token.begin(), token.end(), [](char c) { return c > ' ' && c < 0x7f; });
}

} // namespace

LoginAnswer VellixAnswers::readLogin(std::string_view text)
{
    LoginAnswer answer;
    answer.profile = readProfile(text);
    if (!answer.succeeded())
        return answer;
    // Parsed again because readProfile() hands back only the profile.
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    auto token = doc.find(std::string(kSessionTokenMember));
    // An unusable token leaves sessionToken empty, yet the login still counts as succeeded.
    if (token != doc.end() && token->is_string() && isHeaderSafeToken(token->get_ref<const std::string&>()))
        answer.sessionToken = token->get<std::string>();
    return answer;
}

RegoResponse VellixAnswers::readRegistration(std::string_view text)
{
    if (text == "true")
        return RegoResponse::SUCCESS;
    if (text == "failed-email")
        return RegoResponse::FAILED_EMAIL;
    if (text == "failed-username")
        return RegoResponse::FAILED_USERNAME;
    return RegoResponse::FAILED_UNKNOWN;
}

bool VellixAnswers::readPasswordReset(std::string_view text) { return text == "true"; }

} // namespace novel
