// How HttpFetch ends: failures, time-outs, odd bodies, TLS, event pumping
// and several fetches at once; the outcome Fetch gives for each way a fetch
// can end, and the words for it.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "net/HttpFetch.h"
#include "runtime/core/Texts.h"
#include "tests/support/EndsWithin.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/LoopbackSite.h"

namespace novel {
namespace {

using namespace std::chrono_literals;
using test::Connection;
using test::EndsWithin;
using test::FillerHeaders;
using test::LoopbackServer;
using test::Response;

// Keeps every other field of FetchOptions at its default and shortens only the three time-outs:
// 500 ms to connect and 1000 ms each to receive and send. Tests that need one particular limit to
// be the one that fires raise the others afterwards.
FetchOptions ShortLimits() {
    FetchOptions options;
    options.limits.connectTimeoutMs = 500;
    options.limits.receiveTimeoutMs = 1000;
    options.limits.sendTimeoutMs = 1000;
    return options;
}

// A loopback socket that is bound and closed again: nothing listens there.
int ClosedLoopbackPort() {
    // Binding to port 0 on loopback makes the kernel choose a free port. getsockname reads the
    // chosen port back. Closing without ever calling listen means a connect to that port is
    // refused.
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    bind(fd, reinterpret_cast<sockaddr*>(&address), size);
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
    close(fd);
    return ntohs(address.sin_port);
}

// A listener whose queue is full and which never accepts, so the kernel
// drops further connection attempts and they hang until the client gives up.
class FullListener {
public:
    // Binds to a kernel-chosen loopback port and listens with a backlog of 0, and nothing here
    // ever calls accept.
    FullListener() {
        listenFd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        bind(listenFd_, reinterpret_cast<sockaddr*>(&address), size);
        listen(listenFd_, 0);
        getsockname(listenFd_, reinterpret_cast<sockaddr*>(&address), &size);
        port_ = ntohs(address.sin_port);
        // The first connection fills the queue of a backlog of 0; the next is
        // already left waiting.
        for (int& fd : fillers_) {
            // The sockets are non-blocking, so each connect returns at once instead of waiting for
            // a handshake the full queue may never finish.
            fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
            connect(fd, reinterpret_cast<sockaddr*>(&address), size);
        }
    }
    // The filler sockets are closed first, then the listener. None of the queued connections were
    // ever accepted.
    ~FullListener() {
        for (const int fd : fillers_) close(fd);
        close(listenFd_);
    }
    int Port() const { return port_; }

private:
    int listenFd_ = -1;
    // Two descriptors, as the constructor's comment needs: one fills the queue and one is left
    // waiting. Both stay -1 until the constructor runs.
    int fillers_[2] = {-1, -1};
    int port_ = 0;
};

// Covers two ways a connection fails: one hangs at the full listener and one is refused at the
// closed port. Both must end in the empty text within 10 s.
TEST(HttpFetchTransport, UnreachableServerGivesTheEmptyText) {
    // Only the connect time-out can end these in time.
    FetchOptions options = ShortLimits();
    // Raising the receive and send limits to ten minutes leaves the 500 ms connect limit as the
    // only one that can end the hanging connection within the 10 s bound.
    options.limits.receiveTimeoutMs = 600000;
    options.limits.sendTimeoutMs = 600000;
    FullListener full;
    const int refused = ClosedLoopbackPort();
    for (const int port : {full.Port(), refused}) {
        // The start value is not empty, so the check against the empty text can't pass merely
        // because the fetch's result was never stored.
        Text result = "unset";
        Text method = "GET";
        Text headers;
        ASSERT_TRUE(EndsWithin(
            10s,
            [&] {
                return HttpFetch("http://127.0.0.1:" + std::to_string(port) + "/x", method, headers, {},
                                 options);
            },
            result))
            << port;
        EXPECT_EQ(result, "");
        // The request had been prepared before the connection failed.
        EXPECT_TRUE(headers.ends_with("Accept-Language: zh-cn\r\n")) << headers;
    }
}

// These addresses are an empty host, a port above 65535 and a URL with a CR LF inside it. They are
// rejected before any request is prepared, unlike the previous test, so method and headers stay
// exactly as passed.
TEST(HttpFetchTransport, AddressesThatNameNoServerGiveTheEmptyTextUntouched) {
    for (const char* url : {"http:///x", "http://127.0.0.1:99999/x", "http://127.0.0.1/x\r\nX: 1"}) {
        Text method = "put";
        Text headers = "X: 1\r\n";
        EXPECT_EQ(HttpFetch(url, method, headers), "") << url;
        EXPECT_EQ(method, "put");
        EXPECT_EQ(headers, "X: 1\r\n");
    }
}

// In the second case the server announces 100 bytes but sends only the 10 of "first part". The
// one-second receive time-out then ends the fetch with whatever body had arrived.
TEST(HttpFetchTransport, SilentServerEndsAfterTheReceiveTimeOutWithTheBodySoFar) {
    struct Case {
        const char* sent;
        const char* body;
    } cases[] = {
        {"", ""},
        {"HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nfirst part", "first part"},
    };
    for (const auto& c : cases) {
        LoopbackServer server([&c](Connection& connection, const std::string&) {
            connection.Send(c.sent);
            // The connection stays open and quiet after the sent bytes, so only the receive limit
            // can end the fetch.
            connection.Hold();
        });
        Text result = "unset";
        ASSERT_TRUE(EndsWithin(
            12s, [&] { return HttpFetch(server.Url("/slow"), ShortLimits()); }, result));
        EXPECT_EQ(result, c.body);
    }
}

TEST(HttpFetchTransport, CancelEndsAWaitingFetchLongBeforeItsTimeOut) {
    LoopbackServer server([](Connection& connection, const std::string&) {
        connection.Send("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\npart");
        connection.Hold();
    });
    std::atomic<bool> cancel{false};
    FetchOptions options;  // the full 18 s limits
    options.cancel = &cancel;
    // The flag is raised after 300 ms, far sooner than any time-out in the default options.
    // Finishing within 10 s therefore shows the cancel worked.
    std::thread stopper([&cancel] {
        std::this_thread::sleep_for(300ms);
        cancel = true;
    });
    Text result = "unset";
    EXPECT_TRUE(EndsWithin(
        10s, [&] { return HttpFetch(server.Url("/slow"), options); }, result));
    // Joined before the second part, which reuses options whose cancel pointer still points at the
    // flag, now true.
    stopper.join();

    // Already cancelled: nothing is sent at all.
    const LoopbackServer idle([](Connection&, const std::string&) {});
    EXPECT_EQ(HttpFetch(idle.Url("/x"), options), "");
    EXPECT_TRUE(idle.Requests().empty());
}

TEST(HttpFetchTransport, UploadThatNeverMovesEndsAfterTheSendTimeOut) {
    // The server never reads, so the body stalls once the socket buffers are full.
    LoopbackServer server([](Connection& connection, const std::string&) { connection.Hold(); }, false);
    FetchOptions options = ShortLimits();
    // With receiving allowed ten minutes, the one-second send limit is what must end the stalled
    // upload within the 60 s bound.
    options.limits.receiveTimeoutMs = 600000;
    // A 64 MiB body, 67,108,864 bytes, is far more than the socket buffers hold, so the send
    // stalls while the server never reads.
    const std::string body(64 * 1024 * 1024, 'b');
    Text result = "unset";
    ASSERT_TRUE(EndsWithin(
        60s,
        [&] {
            Text method = "POST";
            Text headers;
            return HttpFetch(server.Url("/up"), method, headers, body, options);
        },
        result));
    EXPECT_EQ(result, "");
}

// A zero byte is a byte like any other: the page goes on after it.
TEST(HttpFetchTransport, BodyKeepsEveryByteAfterAZeroByte) {
    // 300 KiB is 307,200 bytes. The third case sends that on each side of the zero byte, 614,405
    // bytes in all, to show a large body is not cut at the zero. The last case has no zero byte as
    // a control.
    const std::string big(300 * 1024, 'z');
    struct Case {
        std::string sent;
        std::string body;
    } cases[] = {
        {std::string("abc\0def", 7), std::string("abc\0def", 7)},
        {std::string("\0abc", 4), std::string("\0abc", 4)},
        {big + std::string("\0tail", 5) + big, big + std::string("\0tail", 5) + big},
        {big, big},
    };
    for (const auto& c : cases) {
        LoopbackServer server(LoopbackServer::Reply(Response(c.sent)));
        EXPECT_EQ(HttpFetch(server.Url("/z")), c.body);
    }
}

TEST(HttpFetchTransport, ErrorStatusBodiesAreReturnedLikeAnyOther) {
    LoopbackServer server(LoopbackServer::Reply(Response("no such page", "404 Not Found")));
    EXPECT_EQ(HttpFetch(server.Url("/missing")), "no such page");
}

TEST(HttpFetchTransport, ResponseHeadersComeBackWholeHoweverLarge) {
    std::string extra;
    // Each filler line runs 63 or 64 bytes, 3,830 for all sixty, which pushes the head past the
    // 3000 bytes the assert checks.
    for (int i = 0; i < 60; ++i)
        extra += "X-Filler-" + std::to_string(i) + ": " + std::string(50, 'h') + "\r\n";
    const std::string sent = Response("body", "200 OK", extra);
    ASSERT_GT(sent.size(), 3000u);
    LoopbackServer server(LoopbackServer::Reply(sent));
    Text headers;
    FetchOptions options;
    options.responseHeaders = &headers;
    EXPECT_EQ(HttpFetch(server.Url("/h"), options), "body");
    // Dropping the last four bytes, the length of "body", leaves every byte the server sent before
    // the body. The block comes back byte for byte.
    EXPECT_EQ(headers, sent.substr(0, sent.size() - 4));

    // After a redirect only the last response's block is kept.
    LoopbackServer hop(
        LoopbackServer::Reply(Response("", "302 Found", "Location: " + server.Url("/h") + "\r\n")));
    // Cleared so the next check shows the redirected fetch wrote the block itself.
    headers.clear();
    EXPECT_EQ(HttpFetch(hop.Url("/"), options), "body");
    EXPECT_EQ(headers, sent.substr(0, sent.size() - 4));
}

// Serves /secure over TLS with the test certificate and key, and echoes the request's Referer
// header. Tests compare the result with "referer " plus the same URL, so the fetch must send the
// address it asked for as its Referer.
class TlsServer {
public:
    TlsServer()
        : site_(std::make_unique<httplib::SSLServer>(NET_TEST_DATA "/loopback-cert.pem",
                                                     NET_TEST_DATA "/loopback-key.pem")) {
        site_.Server().Get("/secure", [](const httplib::Request& request, httplib::Response& response) {
            response.set_content("secret page; referer " + request.get_header_value("Referer"), "text/plain");
        });
        site_.Listen();
    }
    std::string Url(std::string_view scheme = "https://") const { return site_.Url("/secure", scheme); }

private:
    test::LoopbackSite site_;
};

TEST(HttpFetchTransport, HttpsIsSpokenOverVerifiedTls) {
    TlsServer server;
    FetchOptions trusting;
    // Trusting the server's own certificate as the CA is what lets verification succeed.
    trusting.caFile = NET_TEST_DATA "/loopback-cert.pem";
    EXPECT_EQ(HttpFetch(server.Url(), trusting), "secret page; referer " + server.Url());
    EXPECT_EQ(HttpFetch(server.Url("HTTPS://"), trusting), "secret page; referer " + server.Url("HTTPS://"));

    // The proxy serves http addresses only.
    LoopbackServer proxy(LoopbackServer::Reply(Response("via proxy")));
    // A copy of the trusting options with a proxy added. The https fetch still reaches the TLS
    // server directly, and the proxy records no request.
    FetchOptions proxied = trusting;
    proxied.proxy = "127.0.0.1:" + std::to_string(proxy.Port());
    EXPECT_EQ(HttpFetch(server.Url(), proxied), "secret page; referer " + server.Url());
    EXPECT_TRUE(proxy.Requests().empty());

    // A certificate nobody vouches for gets no request at all.
    EXPECT_EQ(HttpFetch(server.Url(), ShortLimits()), "");
}

// Each case goes through Fetch once and checks the outcome, status, body, success flag, message,
// reason and final address it reports.
TEST(FetchOutcomes, EachWayAFetchEndsHasItsOutcomeAndWords) {
    using enum FetchOutcome;
    LoopbackServer fine(LoopbackServer::Reply(Response("fine")));
    LoopbackServer missing(LoopbackServer::Reply(Response("no such page", "404 Not Found")));
    LoopbackServer busy(LoopbackServer::Reply(Response("busy", "503 Service Unavailable")));
    // The redirect to /again leads back to the same reply every time. The fetch gives up with the
    // last 302 and its body, and finalUrl is the /again address.
    LoopbackServer loop(LoopbackServer::Reply(Response("again", "302 Found", "Location: /again\r\n")));
    LoopbackServer wideHead(LoopbackServer::Reply(Response("x", "200 OK", FillerHeaders(64 * 1024))));
    LoopbackServer hugeHead(LoopbackServer::Reply(Response("x", "200 OK", FillerHeaders(1 << 20))));
    LoopbackServer zeroed(LoopbackServer::Reply(Response(std::string("abc\0def", 7))));
    // The server announces 1000 bytes and sends 10. The outcome is Failed, yet the status 200 and
    // the partial body are still reported.
    LoopbackServer cut(LoopbackServer::Reply("HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\nfirst part"));
    LoopbackServer bigAnnounced([](Connection& connection, const std::string&) {
        // The server announces 100,000,000 bytes against a 1 MiB cap. The expected body is empty,
        // so the announced length alone ends the fetch before "start" is kept.
        connection.Send("HTTP/1.1 200 OK\r\nContent-Length: 100000000\r\n\r\nstart");
        connection.Hold();
    });
    LoopbackServer silent([](Connection& connection, const std::string&) { connection.Hold(); });
    std::atomic<bool> cancel{false};
    // The flag turns while the fetch waits for the answer.
    LoopbackServer cancelling([&cancel](Connection& connection, const std::string&) {
        cancel = true;
        connection.Hold();
    });
    TlsServer untrusted;

    FetchOptions defaults;
    FetchOptions shortLimits = ShortLimits();
    FetchOptions smallHead = ShortLimits();
    // A 16,384-byte cap on the header block, which the 64 KiB of filler headers exceeds. The 1 MiB
    // block exceeds even the default cap.
    smallHead.limits.maxHeaderBytes = 16 * 1024;
    FetchOptions smallBody = ShortLimits();
    // A body cap of 1 << 20, that is 1,048,576 bytes.
    smallBody.limits.maxBodyBytes = 1 << 20;
    FetchOptions cancellable;  // the full 18 s limits: only the flag ends it soon
    cancellable.cancel = &cancel;
    // The 404 and 503 cases expect this prefix followed by the bare status code as their message.
    const std::string http = std::string(texts::kFetchHttpErrorPrefix);

    struct Case {
        const char* name;
        std::string url;
        // A reference to one of the options objects above, all of which outlive the cases array.
        const FetchOptions& options;
        FetchOutcome outcome;
        long status;
        Text body;
        Text message;               // FetchFailureMessage
        std::string reason;         // a part of FetchFailureReason
        // Left empty when the fetch should end at the address it was given. The check at the end
        // then compares with url.
        std::string finalUrl = {};  // when not the address asked for
    } cases[] = {
        {"fine", fine.Url("/a"), defaults, Ok, 200, "fine", "", ""},
        {"a zero byte kept", zeroed.Url(), defaults, Ok, 200, std::string("abc\0def", 7), "", ""},
        {"404", missing.Url(), defaults, Ok, 404, "no such page", http + "404", "HTTP 404 Not Found"},
        {"503", busy.Url(), defaults, Ok, 503, "busy", http + "503", "HTTP 503 Service Unavailable"},
        {"not an address", "http:///x", defaults, BadAddress, 0, "", Text(texts::kFetchBadAddress),
         "not an http"},
        {"refused", "http://127.0.0.1:" + std::to_string(ClosedLoopbackPort()) + "/", defaults, Refused, 0,
         "", Text(texts::kFetchRefused), "connection refused"},
        {"no such host", "http://nonexistent.invalid/", defaults, CannotResolve, 0, "",
         Text(texts::kFetchCannotResolve), "cannot resolve"},
        {"silent", silent.Url(), shortLimits, TimedOut, 0, "", Text(texts::kFetchTimedOut), "timed out"},
        {"cut short", cut.Url(), defaults, Failed, 200, "first part", Text(texts::kFetchFailed),
         "network error"},
        // The full limits: a handshake under a sanitizer can take seconds.
        {"untrusted certificate", untrusted.Url(), defaults, TlsFailed, 0, "", Text(texts::kFetchTlsFailed),
         "secure connection failed"},
        {"redirect loop", loop.Url(), defaults, TooManyRedirects, 302, "again",
         Text(texts::kFetchTooManyRedirects), "too many redirects", loop.Url("/again")},
        {"header block past the cap", wideHead.Url(), smallHead, HeadersTooLarge, 200, "",
         Text(texts::kFetchHeadersTooLarge), "larger than 16 KiB"},
        {"1 MiB header block", hugeHead.Url(), defaults, HeadersTooLarge, 200, "",
         Text(texts::kFetchHeadersTooLarge), "header block is too large"},
        {"announced body past the cap", bigAnnounced.Url(), smallBody, BodyTooLarge, 200, "",
         Text(texts::kFetchBodyTooLarge), "larger than 1 MiB"},
        {"cancelled", cancelling.Url(), cancellable, Cancelled, 0, "", Text(texts::kFetchCancelled),
         "cancelled"},
    };
    for (const Case& c : cases) {
        const FetchResult result = Fetch(c.url, c.options);
        EXPECT_EQ(result.outcome, c.outcome) << c.name << ": " << result.detail;
        EXPECT_EQ(result.status, c.status) << c.name;
        EXPECT_EQ(result.body, c.body) << c.name;
        // Success means an empty message. So 404 and 503 have the Ok outcome, yet do not count as
        // succeeded.
        EXPECT_EQ(result.Succeeded(), c.message.empty()) << c.name;
        EXPECT_EQ(FetchFailureMessage(result), c.message) << c.name;
        const std::string reason = FetchFailureReason(result);
        // Only a fragment of the reason is required, so the full wording can change without
        // breaking these checks.
        if (c.reason.empty())
            EXPECT_EQ(reason, "") << c.name;
        else
            EXPECT_NE(reason.find(c.reason), std::string::npos) << c.name << ": " << reason;
        EXPECT_EQ(result.finalUrl, c.finalUrl.empty() ? c.url : c.finalUrl) << c.name;
    }
}

TEST(HttpFetchTransport, PumpRunsWhileWaitingOnASlowTransfer) {
    LoopbackServer server([](Connection& connection, const std::string&) {
        // Content-Length 9 matches the three 3-byte pieces. Each piece follows a 100 ms pause, so
        // the fetch waits about 300 ms in all.
        connection.Send("HTTP/1.1 200 OK\r\nContent-Length: 9\r\n\r\n");
        for (const char* piece : {"one", "two", "end"}) {
            std::this_thread::sleep_for(100ms);
            connection.Send(piece);
        }
    });
    std::atomic<int> pumped = 0;
    std::thread::id pumpThread;
    FetchOptions options;
    // The callback counts its calls and records which thread made them.
    options.pumpEvents = [&] {
        ++pumped;
        pumpThread = std::this_thread::get_id();
    };
    EXPECT_EQ(HttpFetch(server.Url("/slow"), options), "onetwoend");
    // It waited some 300 ms in steps of a few milliseconds.
    EXPECT_GT(pumped.load(), 3);
    // Pumping happens on the thread that called HttpFetch, not on a worker.
    EXPECT_EQ(pumpThread, std::this_thread::get_id());
}

TEST(HttpFetchTransport, SeveralThreadsFetchAtOnce) {
    LoopbackServer server([](Connection& connection, const std::string& request) {
        // Skips the four bytes of "GET " and takes everything up to the next space as the path, so
        // "GET /3 HTTP/1.1" gives "/3".
        const std::string path = request.substr(4, request.find(' ', 4) - 4);
        connection.Send(Response("page " + path));
    });
    std::vector<std::future<Text>> fetches;
    for (int i = 0; i < 6; ++i)
        fetches.push_back(std::async(
            std::launch::async, [&server, i] { return HttpFetch(server.Url("/" + std::to_string(i))); }));
    // get waits for each fetch and checks that its reply is the page for its own path, not another
    // thread's.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(fetches[i].get(), "page /" + std::to_string(i));
}

}  // namespace
}  // namespace novel
