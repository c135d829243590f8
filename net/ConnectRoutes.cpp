/*
 * Keeps a process-wide map from authority to replacement port, guarded by one mutex. Each
 * ConnectRoute adds its entry when constructed and removes it when destroyed. ConnectToLine looks
 * up a fetch's authority in that map.
 */
#include "net/ConnectRoutes.h"

#include <map>
#include <mutex>

#include "net/AddressResolve.h"

namespace novel {
namespace {

struct Routes {
    std::mutex mutex;
    std::map<Text, int, std::less<>> ports;  // by authority
};

Routes& TheRoutes() {
    static Routes routes;
    return routes;
}

}  // namespace

ConnectRoute::ConnectRoute(Text authority, int port) : authority_(std::move(authority)) {
    Routes& routes = TheRoutes();
    std::lock_guard lock(routes.mutex);
    // A second route for the same authority replaces the port, and destroying either route then
    // removes the entry.
    routes.ports[authority_] = port;
}

ConnectRoute::~ConnectRoute() {
    Routes& routes = TheRoutes();
    std::lock_guard lock(routes.mutex);
    routes.ports.erase(authority_);
}

Text ConnectToLine(std::string_view url) {
    Routes& routes = TheRoutes();
    std::lock_guard lock(routes.mutex);
    if (routes.ports.empty()) return {};
    const Text authority = AuthorityOf(url);
    const auto found = routes.ports.find(authority);
    if (found == routes.ports.end()) return {};
    // The same host, another port.
    const auto colon = authority.rfind(':');
    // For authority "h:8080" routed to 9000 the line is "h:8080:h:9000".
    return authority + ":" + authority.substr(0, colon) + ":" + std::to_string(found->second);
}

}  // namespace novel
