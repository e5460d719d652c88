#pragma once
// The one form of e-mail address an account may give: a single mailbox, local@domain,
// with a dot-atom local part (letters of any script, digits and the few symbols mail
// allows) and a domain of dotted labels. Lists, display names, quoted local parts,
// comments, spaces and control characters are refused, so a reset mail goes to exactly
// one mailbox.
#include <string_view>

namespace novel::server {

// At most 254 characters in all and 64 before the "@"; valid UTF-8.
bool isSingleMailbox(std::string_view address);

} // namespace novel::server
