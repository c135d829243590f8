#pragma once

#include <optional>
#include <string_view>

#include "runtime/core/Text.h"

namespace novel {

// Where one request goes: the scheme, the host to connect to, its port and the
// request target.
struct FetchAddress {
    bool secure = false;  // "https://": spoken over TLS
    Text host;
    int port = 80;
    Text path;
};

// The address HttpFetch connects to. "http://" and scheme-less addresses are
// split by HostOf, PortOf and PathOf; "https://" addresses the same way after
// their longer prefix, with 443 as the default port. After a scheme prefix,
// an empty or non-numeric port text means the scheme's default port. Nothing
// when the address cannot name a server: an empty host or a host with bytes a
// host name cannot hold, a port outside 1..65535 (0 included), a scheme-less
// address whose "name:" is not followed by a port number (another scheme:
// "file:", "data:", "javascript:"), or a line break or zero byte anywhere (it
// would end up in the Referer line).
std::optional<FetchAddress> FetchAddressOf(std::string_view url);

}  // namespace novel
