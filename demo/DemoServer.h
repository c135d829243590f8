#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "demo/DemoSite.h"

namespace novel::demo {

// The demo site served over HTTP on 127.0.0.1 from a background thread, and
// beside it, on a port of its own, the second site (DemoSecondSite) with the
// same books. The servers run from construction until destruction; the
// destructor stops them and joins their threads.
class DemoServer {
public:
    explicit DemoServer(DemoSiteOptions options = {}, std::string_view cipherKey = kDefaultCipherKey);
    ~DemoServer();
    DemoServer(const DemoServer&) = delete;
    DemoServer& operator=(const DemoServer&) = delete;

    // False when the port could not be bound; Error() then says why.
    bool Ok() const;
    const std::string& Error() const;
    int Port() const;
    // "http://127.0.0.1:PORT"; empty when not running.
    const std::string& BaseAddress() const;
    const DemoSite& Site() const;
    // "http://127.0.0.1:PORT" of the second site; empty when not running.
    const std::string& SecondBaseAddress() const;

private:
    void StartSecondSite();

    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace novel::demo
