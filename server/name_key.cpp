/*
 * Turns user names and addresses into lookup keys with ICU and flags names of suspiciously mixed
 * scripts. comparisonKey trims, converts to UTF-16, folds, converts back and trims again, dropping
 * to the ASCII-only key when the text cannot be folded. No state is kept between calls.
 */
#include "name_key.h"

#include <unicode/unorm2.h>
#include <unicode/uspoof.h>
#include <unicode/ustring.h>

#include <memory>

namespace novel::server {

namespace {

// The first call only measures. It reports the missing buffer as an error, so the status is reset
// before the real conversion; invalid UTF-8 fails again there and clears `ok`.
std::u16string toUtf16(std::string_view text, bool& ok)
{
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = 0;
    u_strFromUTF8(nullptr, 0, &length, text.data(), static_cast<int32_t>(text.size()), &status);
    std::u16string out(static_cast<std::size_t>(length), u'\0');
    status = U_ZERO_ERROR;
    u_strFromUTF8(out.data(), length, nullptr, text.data(), static_cast<int32_t>(text.size()), &status);
    ok = U_SUCCESS(status);
    return out;
}

// Measures, then converts, like toUtf16; a failure gives an empty string.
std::string toUtf8(const std::u16string& text)
{
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = 0;
    u_strToUTF8(nullptr, 0, &length, text.data(), static_cast<int32_t>(text.size()), &status);
    std::string out(static_cast<std::size_t>(length), '\0');
    status = U_ZERO_ERROR;
    u_strToUTF8(out.data(), length, nullptr, text.data(), static_cast<int32_t>(text.size()), &status);
    return U_SUCCESS(status) ? out : std::string();
}

} // namespace

// Bytes outside A to Z stay untouched, so multi-byte characters survive: " ADA É " becomes "ada
// É".
std::string legacyComparisonKey(std::string_view text)
{
    std::string key(trimmedSpace(text));
    for (char& c : key) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return key;
}

std::string comparisonKey(std::string_view text)
{
    std::string_view core = trimmedSpace(text);
    bool ok = false;
    std::u16string wide = toUtf16(core, ok);
    UErrorCode status = U_ZERO_ERROR;
    const UNormalizer2* fold = unorm2_getNFKCCasefoldInstance(&status);
    if (!ok || U_FAILURE(status))
        return legacyComparisonKey(core); // not UTF-8: the form checks refuse it anyway
    int32_t length = unorm2_normalize(fold, wide.data(), static_cast<int32_t>(wide.size()), nullptr, 0, &status);
    std::u16string folded(static_cast<std::size_t>(length), u'\0');
    status = U_ZERO_ERROR;
    unorm2_normalize(fold, wide.data(), static_cast<int32_t>(wide.size()), folded.data(), length, &status);
    if (U_FAILURE(status))
        return legacyComparisonKey(core);
    // Folding may leave white space at the ends (a full-width space, for one).
    return std::string(trimmedSpace(toUtf8(folded)));
}

// False also when ICU fails or the name is not valid UTF-8, so true always means a verdict by ICU.
bool mixesScripts(std::string_view name)
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<USpoofChecker, decltype(&uspoof_close)> checker(uspoof_open(&status), &uspoof_close);
    if (U_FAILURE(status))
        return false;
    uspoof_setChecks(checker.get(), USPOOF_RESTRICTION_LEVEL, &status);
    uspoof_setRestrictionLevel(checker.get(), USPOOF_MODERATELY_RESTRICTIVE);
    int32_t result = uspoof_checkUTF8(checker.get(), name.data(), static_cast<int32_t>(name.size()), nullptr, &status);
    return U_SUCCESS(status) && (result & USPOOF_RESTRICTION_LEVEL) != 0;
}

// The result points into `text` and must not outlive it, which is why the key functions copy it
// into a string.
std::string_view trimmedSpace(std::string_view text)
{
    auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
    while (!text.empty() && isSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

} // namespace novel::server
