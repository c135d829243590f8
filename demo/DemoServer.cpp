#include "demo/DemoServer.h"

#include <httplib.h>

#include <chrono>
#include <mutex>
#include <thread>

#include "demo/DemoRng.h"
#include "demo/DemoSecondSite.h"

namespace novel::demo {

struct DemoServer::Impl {
    explicit Impl(DemoSiteOptions options, std::string_view key)
        : site(std::move(options), key), second(site.Catalog()), delayRng(site.Options().delay.seed) {}

    // Sleeps for the next drawn delay; the draw is shared by the server's
    // threads, the sleep is not.
    void Delay() {
        const DemoDelay& delay = site.Options().delay;
        if (delay.maxMs <= 0) return;
        int ms = 0;
        {
            std::lock_guard lock(delayMutex);
            ms = delayRng.Between(delay.minMs, delay.maxMs);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    }

    DemoSite site;
    DemoSecondSite second;
    std::mutex delayMutex;
    DemoRng delayRng;
    httplib::Server server;
    std::thread thread;
    int port = 0;
    std::string base;
    httplib::Server secondServer;
    std::thread secondThread;
    std::string secondBase;
    std::string error;
};

DemoServer::DemoServer(DemoSiteOptions options, std::string_view cipherKey)
    : impl_(std::make_unique<Impl>(std::move(options), cipherKey)) {
    Impl& d = *impl_;
    // The raw request target keeps the query's bytes exactly as sent; the
    // site decodes them itself.
    d.server.Get(".*", [&d](const httplib::Request& request, httplib::Response& response) {
        d.Delay();
        DemoResponse answer = d.site.Respond(request.target, d.base);
        response.status = answer.status;
        response.set_content(std::move(answer.body), answer.contentType.c_str());
    });
    // Only SO_REUSEADDR: the library's default adds SO_REUSEPORT, under which a
    // second server on a taken port would "succeed" and share its requests.
    d.server.set_socket_options([](socket_t sock) {
        const int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
    });
    const int wanted = d.site.Options().port;
    if (wanted > 0) {
        if (d.server.bind_to_port("127.0.0.1", wanted)) d.port = wanted;
    } else {
        d.port = d.server.bind_to_any_port("127.0.0.1");
    }
    if (d.port <= 0) {
        d.port = 0;
        d.error = "cannot listen on 127.0.0.1:" + std::to_string(wanted);
        return;
    }
    d.base = "http://127.0.0.1:" + std::to_string(d.port);
    d.thread = std::thread([&d] { d.server.listen_after_bind(); });
    // stop() only acts on a running server, so the destructor must not reach
    // it before the listening loop has started.
    while (!d.server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    StartSecondSite();
}

void DemoServer::StartSecondSite() {
    Impl& d = *impl_;
    const auto answer = [&d](const httplib::Request& request, httplib::Response& response) {
        d.Delay();
        DemoResponse page = d.second.Respond(request.method, request.target, request.body);
        response.status = page.status;
        if (!page.location.empty()) response.set_header("Location", page.location);
        response.set_content(std::move(page.body), page.contentType.c_str());
    };
    d.secondServer.Get(".*", answer);
    d.secondServer.Post(".*", answer);
    d.secondServer.set_socket_options([](socket_t sock) {
        const int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
    });
    const int port = d.secondServer.bind_to_any_port("127.0.0.1");
    if (port <= 0) return;
    d.secondBase = "http://127.0.0.1:" + std::to_string(port);
    d.secondThread = std::thread([&d] { d.secondServer.listen_after_bind(); });
    while (!d.secondServer.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

DemoServer::~DemoServer() {
    if (impl_->secondThread.joinable()) {
        impl_->secondServer.stop();
        impl_->secondThread.join();
    }
    if (impl_->thread.joinable()) {
        impl_->server.stop();
        impl_->thread.join();
    }
}

bool DemoServer::Ok() const { return impl_->port > 0; }
const std::string& DemoServer::Error() const { return impl_->error; }
int DemoServer::Port() const { return impl_->port; }
const std::string& DemoServer::BaseAddress() const { return impl_->base; }
const DemoSite& DemoServer::Site() const { return impl_->site; }
const std::string& DemoServer::SecondBaseAddress() const { return impl_->secondBase; }

}  // namespace novel::demo
