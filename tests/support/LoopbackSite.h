#pragma once

#include <httplib.h>

#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

namespace novel::test {

// An HTTP site on 127.0.0.1 made of cpp-httplib routes, for the tests that
// drive a client or the program against one (LoopbackServer.h answers with
// hand-written bytes instead). Add routes to Server(), then Listen(): the
// site serves them on a free port, on a thread of its own. Destroying it
// stops the server and joins its thread; a site whose routes use members of
// a class derived from it calls Stop() in its own destructor, before they go.
class LoopbackSite {
public:
    // `server` is an httplib::SSLServer for a site that speaks TLS.
    explicit LoopbackSite(std::unique_ptr<httplib::Server> server = std::make_unique<httplib::Server>())
        : server_(std::move(server)) {}
    ~LoopbackSite() { Stop(); }
    LoopbackSite(const LoopbackSite&) = delete;
    LoopbackSite& operator=(const LoopbackSite&) = delete;

    httplib::Server& Server() { return *server_; }

    // Serves the routes added so far. Returns once the server runs (a stop
    // before that would miss it); false when it does not within ten seconds.
    bool Listen() {
        server_->set_keep_alive_max_count(1);  // no idle connection holds up stop()
        port_ = server_->bind_to_any_port("127.0.0.1");
        if (port_ <= 0) return false;
        thread_ = std::thread([this] { server_->listen_after_bind(); });
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!server_->is_running() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return server_->is_running();
    }

    // Stops the server and waits for its thread; once.
    void Stop() {
        if (!thread_.joinable()) return;
        server_->stop();
        thread_.join();
    }

    int Port() const { return port_; }
    // "http://127.0.0.1:<port>".
    std::string Base(std::string_view scheme = "http://") const {
        return std::string(scheme) + "127.0.0.1:" + std::to_string(port_);
    }
    std::string Url(std::string_view path = "/", std::string_view scheme = "http://") const {
        return Base(scheme) + std::string(path);
    }

private:
    std::unique_ptr<httplib::Server> server_;
    int port_ = 0;
    std::thread thread_;
};

}  // namespace novel::test
