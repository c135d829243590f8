#pragma once

#include <string_view>

#include "runtime/core/Text.h"

namespace novel {

// An address this process serves itself on another port than the one the
// address names: the embedded demo library, when another program holds the
// port its source names. While the route lasts, every fetch of the process
// to that host and port connects to `port` instead; the request itself (its
// address, Host and Referer lines) stays as it was, so pages, the bookshelf
// and the store keep the address the source names. Routes are few and made
// at start-up; any thread may fetch meanwhile.
class ConnectRoute {
public:
    // `authority` is "host:port" as AuthorityOf writes it.
    ConnectRoute(Text authority, int port);
    ~ConnectRoute();
    ConnectRoute(const ConnectRoute&) = delete;
    ConnectRoute& operator=(const ConnectRoute&) = delete;

private:
    Text authority_;
};

// The connection line for an address a route names ("host:port:host:port",
// as libcurl's CONNECT_TO takes it); empty when none does.
Text ConnectToLine(std::string_view url);

}  // namespace novel
