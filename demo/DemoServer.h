#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "demo/DemoSite.h"

namespace novel::demo {

// A site that could not have the port it asked for: another program holds
// it, so the site listens on `served`, and this process reaches it there
// under the address of `wanted`.
struct DemoPortMove {
    int wanted = 0;
    int served = 0;
};

// The demo site served over HTTP on 127.0.0.1 from a background thread, and
// beside it, on a port of its own, the second site (DemoSecondSite) with the
// same books. The servers run from construction until destruction; the
// destructor stops them and joins their threads.
//
// A site asked for a port another program holds (with otherPortWhenTaken)
// listens on one the system chooses; while the server lasts, every fetch of
// this process to the port asked for connects to it there (ConnectRoute), so
// its books keep the addresses the source names. Its pages then link under
// the address a request was sent to.
class DemoServer {
public:
    explicit DemoServer(DemoSiteOptions options = {}, std::string_view cipherKey = kDefaultCipherKey);
    ~DemoServer();
    DemoServer(const DemoServer&) = delete;
    DemoServer& operator=(const DemoServer&) = delete;

    // False when the port could not be bound; Error() then says why.
    bool Ok() const;
    const std::string& Error() const;
    // The port the first site listens on.
    int Port() const;
    // "http://127.0.0.1:PORT" the first site's books are known by: of the
    // port asked for, else of the one it listens on; empty when not running.
    const std::string& BaseAddress() const;
    // "http://127.0.0.1:PORT" it listens on (what another process or a
    // browser reaches).
    const std::string& ServedAddress() const;
    const DemoSite& Site() const;
    // The same for the second site.
    const std::string& SecondBaseAddress() const;
    const std::string& SecondServedAddress() const;
    // The sites that listen on another port than they asked for.
    std::vector<DemoPortMove> Moved() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace novel::demo
