/*
 * Makes secret tokens, turns a presented token into the digest it is looked up by, and cuts a
 * token out of an authorization header. A new token is handed out once as text, and its digest is
 * what goes to the store. On a later request bearerToken yields the text and digestSecretToken
 * gives the same digest again. Both return nullopt for input of the wrong shape instead of
 * throwing.
 */
#include "secret_token.h"

#include <sodium.h>

#include <array>

namespace novel::server {

namespace {

constexpr std::size_t kTokenBytes = 32;

std::string toHex(const unsigned char* bytes, std::size_t size)
{
    // sodium_bin2hex also writes a terminating zero, so 32 bytes need room for 65 characters; the
    // extra one is removed afterwards.
    std::string hex(size * 2 + 1, '\0');
    sodium_bin2hex(hex.data(), hex.size(), bytes, size);
    hex.pop_back();
    return hex;
}

} // namespace

std::string newSecretToken()
{
    std::array<unsigned char, kTokenBytes> bytes {};
    randombytes_buf(bytes.data(), bytes.size());
    std::string token = toHex(bytes.data(), bytes.size());
    sodium_memzero(bytes.data(), bytes.size());
    return token;
}

std::optional<std::string> digestSecretToken(std::string_view token)
{
    if (token.size() != kTokenBytes * 2)
        return std::nullopt;
    std::array<unsigned char, kTokenBytes> bytes {};
    std::size_t length = 0;
    // No characters are ignored, so a space or colon among the digits makes the parse fail.
    if (sodium_hex2bin(bytes.data(), bytes.size(), token.data(), token.size(), nullptr, &length, nullptr) != 0 ||
        length != kTokenBytes)
        return std::nullopt;
    std::array<unsigned char, crypto_generichash_BYTES> digest {};
    // The digest is taken over the decoded bytes and not the text, so a token typed in upper-case
    // hex gives the same digest.
    crypto_generichash(digest.data(), digest.size(), bytes.data(), bytes.size(), nullptr, 0);
    sodium_memzero(bytes.data(), bytes.size());
    return toHex(digest.data(), digest.size());
}

std::optional<std::string_view> bearerToken(std::string_view authorization)
{
    constexpr std::string_view scheme = "Bearer ";
    // Requires at least one character after "Bearer ", which also keeps the indexing below within
    // the text.
    if (authorization.size() <= scheme.size())
        return std::nullopt;
    // The scheme name is case-insensitive in HTTP.
    for (std::size_t i = 0; i + 1 < scheme.size(); ++i) {
        char c = authorization[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        char want = scheme[i];
        if (want >= 'A' && want <= 'Z')
            want = static_cast<char>(want - 'A' + 'a');
        if (c != want)
            return std::nullopt;
    }
    if (authorization[scheme.size() - 1] != ' ')
        return std::nullopt;
    // The result is a view into the caller's header text and is valid only as long as that text.
    // "bearer   abc " gives "abc".
    std::string_view token = authorization.substr(scheme.size());
    while (!token.empty() && token.front() == ' ')
        token.remove_prefix(1);
    while (!token.empty() && token.back() == ' ')
        token.remove_suffix(1);
    if (token.empty())
        return std::nullopt;
    return token;
}

} // namespace novel::server
