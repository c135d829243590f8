#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace novel::test {

// One accepted connection, handed to the server's answer routine.
class Connection {
public:
    Connection(int fd, int stopFd) : fd_(fd), stopFd_(stopFd) {}
    // Reads one request: its head up to the blank line, then as many body
    // bytes as its Content-Length says. Returns the bytes read.
    std::string ReadRequest();
    bool Send(std::string_view bytes);
    // Keeps the connection open, saying nothing, until the client closes it
    // or the server stops.
    void Hold();
    // Sends `bytes` as a link of `bytesPerSecond` would deliver them (see
    // Paced). False when the client went away or the server is stopping.
    bool SendPaced(std::string_view bytes, std::size_t bytesPerSecond);

private:
    // Waits until `deadline`; false when the server is told to stop first.
    bool WaitUntil(std::chrono::steady_clock::time_point deadline);

    int fd_;
    int stopFd_;
};

// A TCP server on 127.0.0.1 that records the exact bytes of every request and
// answers as the test or benchmark says. It serves one connection at a time
// on its own thread and stops when destroyed.
class LoopbackServer {
public:
    // Reads the request (recorded by the server) and may answer it; the
    // connection is closed when it returns.
    using Answer = std::function<void(Connection&, const std::string& request)>;
    // `readRequest` false hands over the connection before anything is read.
    explicit LoopbackServer(Answer answer, bool readRequest = true);
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    int Port() const { return port_; }
    std::string Url(std::string_view path = "/") const;
    std::vector<std::string> Requests() const;
    std::string LastRequest() const;

    // The answer routine for a fixed response.
    static Answer Reply(std::string response);

private:
    void Serve();

    Answer answer_;
    bool readRequest_;
    int listenFd_ = -1;
    int stopPipe_[2] = {-1, -1};
    int port_ = 0;
    mutable std::mutex mutex_;
    std::vector<std::string> requests_;
    std::thread thread_;
};

// A port on 127.0.0.1 that was free a moment ago and has no listener: an
// address where a connection is refused.
int FreeLoopbackPort();

// A whole HTTP/1.1 response that ends by closing the connection.
std::string Response(std::string_view body, std::string_view status = "200 OK",
                     std::string_view extraHeaders = "");

// Header lines ("X-Filler-N: hhh...") adding up to at least `bytes`.
std::string FillerHeaders(std::size_t bytes);

// The answer routine of a server that never stops: `head`, then `piece` over
// and over, then `tail`. It does stop after 256 MiB, far past any cap a test
// sets, so that a client without caps ends too.
LoopbackServer::Answer Endless(std::string head, std::string piece, std::string tail);

// The answer routine of a server whose link carries `bytesPerSecond`: the
// whole `response` leaves in pieces of about a millisecond of the link (at
// least one TCP segment), each when the link would have carried its last
// byte, timed from a steady clock from the start of the answer, so that the
// answer takes its size over the rate and no sleep's lateness adds up. A rate
// of 0 sends it as fast as loopback goes, as Reply does.
LoopbackServer::Answer Paced(std::string response, std::size_t bytesPerSecond);

}  // namespace novel::test
