/*
 * A small HTTP server on loopback for tests, plus helpers that build its answers. LoopbackServer
 * binds a port the kernel picks, and one thread accepts connections one at a time, optionally
 * reads each request into a log guarded by mutex_, hands a Connection to the Answer callback, then
 * closes the socket. A pipe shared by the server and every Connection is the stop signal: the
 * destructor writes one byte, which wakes the accept loop and any Connection blocked reading,
 * holding or pacing, and then joins the thread. The helpers give a fixed reply, an endless body,
 * or a reply sent at a set byte rate.
 */
#include "LoopbackServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>

#include "runtime/core/Text.h"

namespace novel::test {
namespace {

// A paced answer leaves in pieces of about a millisecond of the link, and
// never less than one full TCP segment.
constexpr std::size_t kSegment = 1448;

}  // namespace

// Binding port 0 lets the kernel choose; the port is read back and the socket closed, so it is
// only known to be free at that moment. Returns 0 on failure.
int FreeLoopbackPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return 0;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                       ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0;
    ::close(fd);
    return bound ? ntohs(address.sin_port) : 0;
}

// Reads until the head and Content-Length body bytes have arrived: a head ending at offset 100
// with a 10-byte body wants 100 + 4 + 10 = 114 bytes. With no Content-Length the body counts as
// empty. The stop pipe, a closed peer or an error ends it early with what arrived.
std::string Connection::ReadRequest() {
    std::string request;
    char buffer[64 * 1024];
    std::size_t wanted = std::string::npos;
    pollfd fds[2] = {{fd_, POLLIN, 0}, {stopFd_, POLLIN, 0}};
    while (wanted == std::string::npos || request.size() < wanted) {
        if (poll(fds, 2, -1) < 0 || fds[1].revents != 0) break;
        const ssize_t got = recv(fd_, buffer, sizeof buffer, 0);
        if (got <= 0) break;
        request.append(buffer, static_cast<std::size_t>(got));
        const std::size_t headEnd = request.find("\r\n\r\n");
        if (wanted == std::string::npos && headEnd != std::string::npos) {
            const std::string_view head(request.data(), headEnd + 2);
            const int at = FindTextNoCase(head, "\r\nContent-Length:");
            const std::size_t length = at < 0 ? 0 : static_cast<std::size_t>(TextToInt(head.substr(at + 16)));
            wanted = headEnd + 4 + length;
        }
    }
    return request;
}

// Loops because send may take only part of the bytes; MSG_NOSIGNAL turns a closed peer into false
// instead of SIGPIPE.
bool Connection::Send(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t sent = send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
    return true;
}

// Keeps the connection open without answering until the peer hangs up (POLLRDHUP), the server
// stops, or poll fails.
void Connection::Hold() {
    pollfd fds[2] = {{fd_, POLLRDHUP, 0}, {stopFd_, POLLIN, 0}};
    while (poll(fds, 2, -1) >= 0)
        if (fds[0].revents != 0 || fds[1].revents != 0) return;
}

// bytesPerSecond must not be 0. A piece is the larger of one segment and a millisecond's worth: at
// 10,000,000 B/s each piece is 10000 bytes, the first due at 1 ms; at 100,000 B/s pieces are 1448
// bytes, the first due at 14.48 ms.
bool Connection::SendPaced(std::string_view bytes, std::size_t bytesPerSecond) {
    // Each piece goes out as soon as it is due, not held back to be joined
    // with the next one.
    const int on = 1;
    setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    const std::size_t piece = std::max(kSegment, bytesPerSecond / 1000);
    const auto start = std::chrono::steady_clock::now();
    std::size_t sent = 0;
    while (!bytes.empty()) {
        const std::size_t size = std::min(piece, bytes.size());
        // The link would carry this piece's last byte at (sent + size) / rate.
        const std::chrono::nanoseconds due((sent + size) * 1'000'000'000ull / bytesPerSecond);
        if (!WaitUntil(start + due) || !Send(bytes.substr(0, size))) return false;
        sent += size;
        bytes.remove_prefix(size);
    }
    return true;
}

// True when the deadline passes, false as soon as the stop pipe is readable.
bool Connection::WaitUntil(std::chrono::steady_clock::time_point deadline) {
    // ppoll on the stop pipe: a sleep with nanosecond resolution that the
    // server's destructor can cut short.
    pollfd stop{stopFd_, POLLIN, 0};
    for (;;) {
        const auto left = deadline - std::chrono::steady_clock::now();
        if (left <= std::chrono::steady_clock::duration::zero()) return true;
        const auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
        const timespec timeout{static_cast<time_t>(nanoseconds / 1'000'000'000),
                               static_cast<long>(nanoseconds % 1'000'000'000)};
        if (ppoll(&stop, 1, &timeout, nullptr) > 0) return false;
        // 0: the time is up (checked again above); < 0: interrupted, wait on.
    }
}

// Any setup failure aborts the test process, since nothing could be served. The thread starts
// last, after port_ is known.
LoopbackServer::LoopbackServer(Answer answer, bool readRequest)
    : answer_(std::move(answer)), readRequest_(readRequest) {
    if (pipe(stopPipe_) != 0) std::abort();
    listenFd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int on = 1;
    setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (bind(listenFd_, reinterpret_cast<sockaddr*>(&address), size) != 0 || listen(listenFd_, 64) != 0 ||
        getsockname(listenFd_, reinterpret_cast<sockaddr*>(&address), &size) != 0)
        std::abort();
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { Serve(); });
}

// The byte is never read, so the pipe stays readable and wakes every later poll too; the join
// comes before closing the descriptors the thread still polls.
LoopbackServer::~LoopbackServer() {
    const char stop = 1;
    (void)!write(stopPipe_[1], &stop, 1);
    thread_.join();
    close(listenFd_);
    close(stopPipe_[0]);
    close(stopPipe_[1]);
}

std::string LoopbackServer::Url(std::string_view path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

std::vector<std::string> LoopbackServer::Requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

std::string LoopbackServer::LastRequest() const {
    std::lock_guard lock(mutex_);
    return requests_.empty() ? std::string() : requests_.back();
}

// Ignores the request and whether the send succeeded.
LoopbackServer::Answer LoopbackServer::Reply(std::string response) {
    return [response = std::move(response)](Connection& connection, const std::string&) {
        connection.Send(response);
    };
}

// Serves one connection at a time, so a slow answer delays the next accept; the loop ends when the
// stop pipe is readable or poll fails.
void LoopbackServer::Serve() {
    pollfd fds[2] = {{listenFd_, POLLIN, 0}, {stopPipe_[0], POLLIN, 0}};
    while (poll(fds, 2, -1) >= 0 && fds[1].revents == 0) {
        if (fds[0].revents == 0) continue;
        const int fd = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        Connection connection(fd, stopPipe_[0]);
        std::string request;
        if (readRequest_) {
            request = connection.ReadRequest();
            std::lock_guard lock(mutex_);
            requests_.push_back(request);
        }
        answer_(connection, request);
        close(fd);
    }
}

// extraHeaders must end each of its lines with CRLF, since only one more CRLF closes the head.
std::string Response(std::string_view body, std::string_view status, std::string_view extraHeaders) {
    return "HTTP/1.1 " + std::string(status) + "\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\nConnection: close\r\n" + std::string(extraHeaders) + "\r\n" + std::string(body);
}

// Adds 214-byte lines until the total reaches bytes, so it can overshoot by up to one line: 1000
// bytes gives five lines, 1070 bytes.
std::string FillerHeaders(std::size_t bytes) {
    std::string lines;
    for (int i = 0; lines.size() < bytes; ++i)
        lines += "X-Filler-" + std::to_string(i) + ": " + std::string(200, 'h') + "\r\n";
    return lines;
}

// Sends pieces until 256 MiB of them have gone or a send fails, then the tail.
LoopbackServer::Answer Endless(std::string head, std::string piece, std::string tail) {
    return [=](Connection& connection, const std::string&) {
        if (!connection.Send(head)) return;
        for (std::size_t sent = 0; sent < (256u << 20); sent += piece.size())
            if (!connection.Send(piece)) return;
        connection.Send(tail);
    };
}

// A rate of 0 means no pacing: the plain Reply is used, which also keeps SendPaced from dividing
// by zero.
LoopbackServer::Answer Paced(std::string response, std::size_t bytesPerSecond) {
    if (bytesPerSecond == 0) return LoopbackServer::Reply(std::move(response));
    return [response = std::move(response), bytesPerSecond](Connection& connection, const std::string&) {
        connection.SendPaced(response, bytesPerSecond);
    };
}

}  // namespace novel::test
