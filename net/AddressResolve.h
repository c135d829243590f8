#pragma once

#include <string_view>

#include "runtime/core/Text.h"
#include "runtime/core/WebAddress.h"

namespace novel {

// `reference` (a link as a page wrote it) resolved against `page`, the
// address the page was finally fetched from: absolute links stay, "//host/x"
// takes the page's scheme, "/x" the page's host, "x" and "../x" the page's
// folder, "?q" the page's path and "#f" the page itself; dot segments are
// removed. Empty when the result is not an http or https address (a
// "javascript:" or "mailto:" link).
Text ResolveAddress(std::string_view page, std::string_view reference);

// "host:port" of an http or https address, the host in lower case and the
// port written out (80 or 443 when the address names none); empty for other
// addresses. Two addresses on the same site have the same authority.
Text AuthorityOf(std::string_view address);

}  // namespace novel
