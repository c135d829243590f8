#include "demo/DemoServer.h"

#include <httplib.h>

#include <chrono>
#include <mutex>
#include <thread>

#include "demo/DemoRng.h"
#include "demo/DemoSecondSite.h"
#include "net/ConnectRoutes.h"

namespace novel::demo {
namespace {

std::string LoopbackAddress(int port) { return "http://127.0.0.1:" + std::to_string(port); }

// One site's server on loopback: the port it asked for and the one it got.
struct Listener {
    httplib::Server server;
    std::thread thread;
    int wanted = 0;
    int port = 0;
    std::string base;    // the address its books are known by
    std::string served;  // the address it listens on
    std::unique_ptr<ConnectRoute> route;

    // The address a page's links name: the one a request was sent to, so a
    // browser that reached the port served stays there.
    const std::string& BaseFor(const httplib::Request& request) const {
        return request.get_header_value("Host") == served.substr(7) ? served : base;
    }

    // Binds `wanted` (0: any port; one taken gives way to any when
    // `fallBack`), starts listening and waits until it does. False when no
    // port could be bound.
    bool Start(int asked, bool fallBack) {
        // Only SO_REUSEADDR: the library's default adds SO_REUSEPORT, under
        // which a second server on a taken port would "succeed" and share its
        // requests.
        server.set_socket_options([](socket_t sock) {
            const int yes = 1;
            setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
        });
        wanted = asked;
        if (wanted > 0 && server.bind_to_port("127.0.0.1", wanted)) port = wanted;
        if (port == 0 && (wanted == 0 || fallBack)) port = std::max(0, server.bind_to_any_port("127.0.0.1"));
        if (port == 0) return false;
        served = LoopbackAddress(port);
        base = served;
        if (wanted > 0 && port != wanted) {
            base = LoopbackAddress(wanted);
            route = std::make_unique<ConnectRoute>(base.substr(7), port);
        }
        thread = std::thread([this] { server.listen_after_bind(); });
        // stop() only acts on a running server, so the destructor must not
        // reach it before the listening loop has started.
        while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return true;
    }

    void Stop() {
        if (!thread.joinable()) return;
        server.stop();
        thread.join();
    }
};

}  // namespace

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
    Listener first;
    Listener secondSite;
    std::string error;
};

DemoServer::DemoServer(DemoSiteOptions options, std::string_view cipherKey)
    : impl_(std::make_unique<Impl>(std::move(options), cipherKey)) {
    Impl& d = *impl_;
    const DemoSiteOptions& asked = d.site.Options();
    // The raw request target keeps the query's bytes exactly as sent; the
    // site decodes them itself.
    d.first.server.Get(".*", [&d](const httplib::Request& request, httplib::Response& response) {
        d.Delay();
        DemoResponse answer = d.site.Respond(request.target, d.first.BaseFor(request));
        response.status = answer.status;
        response.set_content(std::move(answer.body), answer.contentType.c_str());
    });
    if (!d.first.Start(asked.port, asked.otherPortWhenTaken)) {
        d.error = "cannot listen on 127.0.0.1:" + std::to_string(asked.port);
        return;
    }

    const auto answer = [&d](const httplib::Request& request, httplib::Response& response) {
        d.Delay();
        DemoResponse page = d.second.Respond(request.method, request.target, request.body);
        response.status = page.status;
        if (!page.location.empty()) response.set_header("Location", page.location);
        response.set_content(std::move(page.body), page.contentType.c_str());
    };
    d.secondSite.server.Get(".*", answer);
    d.secondSite.server.Post(".*", answer);
    // Without its own port the second site is simply missing.
    d.secondSite.Start(asked.secondPort, asked.otherPortWhenTaken);
}

DemoServer::~DemoServer() {
    impl_->secondSite.Stop();
    impl_->first.Stop();
}

bool DemoServer::Ok() const { return impl_->first.port > 0; }
const std::string& DemoServer::Error() const { return impl_->error; }
int DemoServer::Port() const { return impl_->first.port; }
const std::string& DemoServer::BaseAddress() const { return impl_->first.base; }
const std::string& DemoServer::ServedAddress() const { return impl_->first.served; }
const DemoSite& DemoServer::Site() const { return impl_->site; }
const std::string& DemoServer::SecondBaseAddress() const { return impl_->secondSite.base; }
const std::string& DemoServer::SecondServedAddress() const { return impl_->secondSite.served; }

std::vector<DemoPortMove> DemoServer::Moved() const {
    std::vector<DemoPortMove> moved;
    for (const Listener* site : {&impl_->first, &impl_->secondSite})
        if (site->route) moved.push_back({site->wanted, site->port});
    return moved;
}

}  // namespace novel::demo
