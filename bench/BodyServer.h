#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>
#include <thread>

namespace novel::bench {

// A loopback HTTP server that answers every request with the same body and
// closes the connection. It does nothing per request but one read and a
// run of sends, so the server's own cost is the same for every client
// measured against it.
//
// With a rate (bytes per second) it sends head and body as a link of that
// speed would deliver them: each piece leaves when the link would have
// carried its last byte, the times taken from a steady clock from the start
// of the answer, so the whole answer takes its size over the rate and no
// sleep's lateness adds up. A rate of 0 sends as fast as loopback goes.
class BodyServer {
public:
    explicit BodyServer(std::string body, std::string_view contentType = "text/html",
                        std::size_t bytesPerSecond = 0);
    ~BodyServer();
    BodyServer(const BodyServer&) = delete;
    BodyServer& operator=(const BodyServer&) = delete;

    bool Ok() const { return port_ > 0; }
    // "http://127.0.0.1:PORT" + path.
    std::string Url(std::string_view path = "/") const;
    const std::string& Body() const { return body_; }

private:
    void Serve();
    // Sends `bytes` at the rate, `sent` bytes of the answer having left since
    // `start`; false when the client went away or the server is stopping.
    bool SendPaced(int fd, std::string_view bytes, std::chrono::steady_clock::time_point start,
                   std::size_t& sent) const;
    // Waits until `deadline`; false when the server is told to stop first.
    bool WaitUntil(std::chrono::steady_clock::time_point deadline) const;

    std::string head_;
    std::string body_;
    std::size_t bytesPerSecond_ = 0;
    int listenFd_ = -1;
    int stopPipe_[2] = {-1, -1};
    int port_ = 0;
    std::thread thread_;
};

}  // namespace novel::bench
