#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "tests/support/LoopbackServer.h"

namespace novel::bench {

// One page on the tests' loopback server for the whole run: every request
// gets the same answer and the connection is closed, so the server's own cost
// is the same for every client measured against it. With a rate (bytes per
// second) the answer leaves as a link of that speed would deliver it
// (test::Paced); a rate of 0 sends as fast as loopback goes.
class PageServer {
public:
    explicit PageServer(const std::string& body, std::size_t bytesPerSecond = 0)
        : bodySize_(body.size()),
          server_(
              test::Paced(test::Response(body, "200 OK", "Content-Type: text/html\r\n"), bytesPerSecond)) {}

    // "http://127.0.0.1:PORT" + path.
    std::string Url(std::string_view path = "/") const { return server_.Url(path); }
    std::size_t BodySize() const { return bodySize_; }

private:
    std::size_t bodySize_;
    test::LoopbackServer server_;
};

}  // namespace novel::bench
