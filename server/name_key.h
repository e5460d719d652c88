#pragma once
// How user names and e-mail addresses are compared. Two texts that read the same are
// one name: the key is the text's NFKC case fold (so "josé" with one accented letter or
// with a combining accent, "JOSÉ" and a full-width "ｊｏｓé" share a key), surrounding
// white space removed. Keys of accounts made before that folded only ASCII letters; the
// service looks those up too (legacyComparisonKey), so no account becomes unreachable.
#include <string>
#include <string_view>

namespace novel::server {

std::string comparisonKey(std::string_view text);
// The key of earlier versions: ASCII letters lower-cased, nothing else changed.
std::string legacyComparisonKey(std::string_view text);
// Whether a name mixes scripts in a way no one writes a name, the way a look-alike of
// another name is made ("аda1" with a Cyrillic "а"): Latin with Cyrillic or Greek, or
// more than one script beyond the usual combinations (Japanese kana with Han, Latin
// with one other script).
bool mixesScripts(std::string_view name);
// `text` without the ASCII white space around it.
std::string_view trimmedSpace(std::string_view text);

} // namespace novel::server
