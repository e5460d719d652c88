/*
 * Checks an address by ever narrower tests: encoding and total length, exactly one '@', then the
 * local part and the domain by their own rules. Nothing is trimmed or rewritten; the answer is
 * only yes or no.
 */
#include "mailbox_address.h"

#include "store_rules.h"

namespace novel::server {

namespace {

constexpr std::size_t kMaxAddressCharacters = 254;
constexpr std::size_t kMaxLocalCharacters = 64;
constexpr std::size_t kMaxLabelBytes = 63;

bool isAsciiAlnum(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// A character of a dot-atom: letters and digits, the symbols mail allows, and any
// character past ASCII (addresses in other scripts).
bool isAtomCharacter(unsigned char c)
{
    constexpr std::string_view symbols = "!#$%&'*+-/=?^_`{|}~";
    return isAsciiAlnum(c) || c >= 0x80 || symbols.find(static_cast<char>(c)) != std::string_view::npos;
}

bool isDotAtom(std::string_view text)
{
    if (text.empty() || text.front() == '.' || text.back() == '.')
        return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '.') {
            // i is at least 1 here, since a leading dot was refused above.
            if (text[i - 1] == '.')
                return false;
        } else if (!isAtomCharacter(c)) {
            return false;
        }
    }
    return true;
}

bool isDomain(std::string_view domain)
{
    std::size_t labels = 0;
    while (true) {
        auto dot = domain.find('.');
        // When no dot is left, dot is npos and substr takes the rest as the last label. A trailing
        // dot, as in "example.com.", leaves an empty label and is refused.
        std::string_view label = domain.substr(0, dot);
        if (label.empty() || label.size() > kMaxLabelBytes || label.front() == '-' || label.back() == '-')
            return false;
        for (unsigned char c : label)
            if (!isAsciiAlnum(c) && c != '-' && c < 0x80)
                return false;
        ++labels;
        if (dot == std::string_view::npos)
            break;
        domain.remove_prefix(dot + 1);
    }
    // "localhost" has one label and fails; "example.com" has two and passes.
    return labels >= 2;
}

} // namespace

bool isSingleMailbox(std::string_view address)
{
    // Validity comes first: the byte tests further down accept anything from 0x80 up and would let
    // broken UTF-8 sequences through.
    if (!isValidUtf8(address) || codePointCount(address) > kMaxAddressCharacters)
        return false;
    auto at = address.find('@');
    if (at == std::string_view::npos || address.find('@', at + 1) != std::string_view::npos)
        return false;
    std::string_view local = address.substr(0, at);
    return codePointCount(local) <= kMaxLocalCharacters && isDotAtom(local) && isDomain(address.substr(at + 1));
}

} // namespace novel::server
