#include "BodyServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>

namespace novel::bench {
namespace {

// Reads until the end of the request head; a benchmark client sends no body.
void ReadHead(int fd) {
    std::string request;
    char buffer[4096];
    while (request.find("\r\n\r\n") == std::string::npos) {
        const ssize_t got = recv(fd, buffer, sizeof buffer, 0);
        if (got <= 0) return;
        request.append(buffer, static_cast<std::size_t>(got));
    }
}

bool SendAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t sent = send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
    return true;
}

// A paced answer leaves in pieces of about a millisecond of the link, and
// never less than one full TCP segment.
constexpr std::size_t kSegment = 1448;

}  // namespace

BodyServer::BodyServer(std::string body, std::string_view contentType, std::size_t bytesPerSecond)
    : body_(std::move(body)), bytesPerSecond_(bytesPerSecond) {
    head_ = "HTTP/1.1 200 OK\r\nContent-Type: " + std::string(contentType) +
            "\r\nContent-Length: " + std::to_string(body_.size()) + "\r\nConnection: close\r\n\r\n";
    if (pipe(stopPipe_) != 0) return;
    listenFd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int on = 1;
    setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (bind(listenFd_, reinterpret_cast<sockaddr*>(&address), size) != 0 || listen(listenFd_, 64) != 0 ||
        getsockname(listenFd_, reinterpret_cast<sockaddr*>(&address), &size) != 0)
        return;
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { Serve(); });
}

BodyServer::~BodyServer() {
    if (thread_.joinable()) {
        const char stop = 1;
        (void)!write(stopPipe_[1], &stop, 1);
        thread_.join();
    }
    for (const int fd : {listenFd_, stopPipe_[0], stopPipe_[1]})
        if (fd >= 0) close(fd);
}

std::string BodyServer::Url(std::string_view path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

void BodyServer::Serve() {
    pollfd fds[2] = {{listenFd_, POLLIN, 0}, {stopPipe_[0], POLLIN, 0}};
    for (;;) {
        if (poll(fds, 2, -1) < 0 || fds[1].revents != 0) return;
        const int fd = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        ReadHead(fd);
        if (bytesPerSecond_ == 0) {
            if (SendAll(fd, head_)) SendAll(fd, body_);
        } else {
            // Each piece goes out as soon as it is due, not held back to be
            // joined with the next one.
            const int on = 1;
            setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
            std::size_t sent = 0;
            const auto start = std::chrono::steady_clock::now();
            if (SendPaced(fd, head_, start, sent)) SendPaced(fd, body_, start, sent);
        }
        shutdown(fd, SHUT_WR);
        close(fd);
    }
}

bool BodyServer::SendPaced(int fd, std::string_view bytes, std::chrono::steady_clock::time_point start,
                           std::size_t& sent) const {
    const std::size_t piece = std::max(kSegment, bytesPerSecond_ / 1000);
    while (!bytes.empty()) {
        const std::size_t size = std::min(piece, bytes.size());
        // The link would carry this piece's last byte at (sent + size) / rate.
        const std::chrono::nanoseconds due((sent + size) * 1'000'000'000ull / bytesPerSecond_);
        if (!WaitUntil(start + due) || !SendAll(fd, bytes.substr(0, size))) return false;
        sent += size;
        bytes.remove_prefix(size);
    }
    return true;
}

bool BodyServer::WaitUntil(std::chrono::steady_clock::time_point deadline) const {
    // ppoll on the stop pipe: a sleep with nanosecond resolution that the
    // destructor can cut short.
    pollfd stop{stopPipe_[0], POLLIN, 0};
    for (;;) {
        const auto left = deadline - std::chrono::steady_clock::now();
        if (left <= std::chrono::steady_clock::duration::zero()) return true;
        const auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
        const timespec timeout{static_cast<time_t>(nanoseconds / 1'000'000'000),
                               static_cast<long>(nanoseconds % 1'000'000'000)};
        const int ready = ppoll(&stop, 1, &timeout, nullptr);
        if (ready > 0) return false;
        // 0: the time is up (checked again above); < 0: interrupted, wait on.
    }
}

}  // namespace novel::bench
