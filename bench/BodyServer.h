#pragma once

#include <string>
#include <string_view>
#include <thread>

namespace novel::bench {

// A loopback HTTP server that answers every request with the same body and
// closes the connection. It does nothing per request but one read and a
// run of sends, so the server's own cost is the same for every client
// measured against it.
class BodyServer {
public:
    explicit BodyServer(std::string body, std::string_view contentType = "text/html");
    ~BodyServer();
    BodyServer(const BodyServer&) = delete;
    BodyServer& operator=(const BodyServer&) = delete;

    bool Ok() const { return port_ > 0; }
    // "http://127.0.0.1:PORT" + path.
    std::string Url(std::string_view path = "/") const;
    const std::string& Body() const { return body_; }

private:
    void Serve();

    std::string head_;
    std::string body_;
    int listenFd_ = -1;
    int stopPipe_[2] = {-1, -1};
    int port_ = 0;
    std::thread thread_;
};

}  // namespace novel::bench
