// Servers that misbehave: the fetch always ends, never crashes, and gives the
// body it could read; a server that never stops ends at a cap or the deadline
// in bounded memory.
#include <gtest/gtest.h>

#include <fstream>
#include <thread>

#include "net/HttpFetch.h"
#include "runtime/core/Texts.h"
#include "tests/support/EndsWithin.h"
#include "tests/support/LoopbackServer.h"

namespace novel {
namespace {

using namespace std::chrono_literals;
using test::Connection;
using test::Endless;
using test::EndsWithin;
using test::LoopbackServer;

// The process's peak resident size in KiB.
long PeakKib() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.starts_with("VmHWM:")) return std::stol(line.substr(6));
    return 0;
}

// Starts the peak resident size afresh from the current size, so that an
// earlier test's peak does not hide this one's growth.
bool ResetPeak() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.close();
    return clear.good();
}

TEST(HostileServer, OneBytePerSecondIsReadToTheEnd) {
    const std::string body = "slow";
    LoopbackServer server([&body](Connection& connection, const std::string&) {
        connection.Send("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n");
        for (const char c : body) {
            std::this_thread::sleep_for(1s);
            if (!connection.Send(std::string(1, c))) return;
        }
    });
    // Each byte comes well inside the receive time-out, so the transfer is
    // never idle for long; with a pump the calling thread keeps answering.
    FetchOptions options;
    options.limits.receiveTimeoutMs = 5000;
    int pumped = 0;
    options.pumpEvents = [&pumped] { ++pumped; };
    Text result;
    ASSERT_TRUE(EndsWithin(
        60s, [&] { return HttpFetch(server.Url("/trickle"), options); }, result));
    EXPECT_EQ(result, body);
    EXPECT_GT(pumped, static_cast<int>(body.size()));
}

TEST(HostileServer, EndlessBodiesAndTrailersEndAtTheirCapInBoundedMemory) {
    constexpr long kCap = 8 << 20;
    const std::string block(64 * 1024, 'x');
    std::string trailers;
    for (int i = 0; i < 100; ++i) trailers += "X-Trailer: " + std::string(200, 't') + "\r\n";
    const std::string chunked = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
    struct Case {
        const char* name;
        LoopbackServer::Answer answer;
        FetchOutcome outcome;
    } cases[] = {
        {"endless body", Endless("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n", block, ""),
         FetchOutcome::BodyTooLarge},
        {"endless chunked body", Endless(chunked, "10000\r\n" + block + "\r\n", "0\r\n\r\n"),
         FetchOutcome::BodyTooLarge},
        {"endless trailers", Endless(chunked + "4\r\nbody\r\n0\r\n", trailers, "\r\n"),
         FetchOutcome::HeadersTooLarge},
    };
    FetchOptions options;
    options.limits.maxBodyBytes = kCap;
    for (const Case& c : cases) {
        LoopbackServer server(c.answer);
        ASSERT_TRUE(ResetPeak());
        const long before = PeakKib();
        FetchResult result;
        ASSERT_TRUE(EndsWithin(
            120s, [&] { return Fetch(server.Url("/endless"), options); }, result))
            << c.name;
        EXPECT_EQ(result.outcome, c.outcome) << c.name;
        EXPECT_TRUE(result.body.empty()) << c.name;
        // Far below what the server would send, well above the cap itself.
        EXPECT_LT(PeakKib() - before, 64 * 1024) << c.name;
    }
}

TEST(HostileServer, DrippingServersEndAtTheDeadline) {
    // A byte every 0.6 s never leaves the transfer idle for long, nor slower
    // than libcurl's one byte a second: only the deadline ends it.
    const LoopbackServer::Answer drip = [](Connection& connection, const std::string&) {
        connection.Send("HTTP/1.1 200 OK\r\nContent-Length: 20\r\n\r\n");
        for (int i = 0; i < 20; ++i) {
            if (!connection.Send("d")) return;
            std::this_thread::sleep_for(600ms);
        }
    };
    // Each answer alone is quick enough; ten of them are not.
    const LoopbackServer::Answer slowRedirects = [](Connection& connection, const std::string&) {
        std::this_thread::sleep_for(500ms);
        connection.Send(test::Response("", "302 Found", "Location: /again\r\n"));
    };
    struct Case {
        const char* name;
        const LoopbackServer::Answer& answer;
        bool pumping;
    } cases[] = {
        {"a byte every 0.6 s", drip, false},
        {"a byte every 0.6 s, pumping", drip, true},
        {"a redirect every 0.5 s", slowRedirects, false},
    };
    for (const Case& c : cases) {
        LoopbackServer server(c.answer);
        FetchOptions options;
        options.limits.deadlineMs = 2000;
        if (c.pumping) options.pumpEvents = [] {};
        FetchResult result;
        ASSERT_TRUE(EndsWithin(
            30s, [&] { return Fetch(server.Url("/drip"), options); }, result))
            << c.name;
        EXPECT_EQ(result.outcome, FetchOutcome::DeadlineExceeded) << c.name;
        EXPECT_EQ(FetchFailureMessage(result), texts::kFetchDeadlineExceeded) << c.name;
    }
}

TEST(HostileServer, TruncatedBodiesAndNonHttpAnswers) {
    struct Case {
        const char* name;
        std::string sent;  // then the connection is closed
        Text body;
    } cases[] = {
        {"closed mid-body", "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\nfirst hundred", "first hundred"},
        {"closed mid-chunk", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nabcde\r\n10\r\nfgh",
         "abcdefgh"},
        {"closed in the head", "HTTP/1.1 200 OK\r\nContent-Le", ""},
        {"not HTTP", "SSH-2.0-OpenSSH_9.2\r\n\r\nnot a web server", ""},
        {"binary junk", std::string("\x16\x03\x01\x00\xa5\x01\x00\x00\xa1\x03\x03\xff\xfe", 13), ""},
        {"bad status line", "HTTP/1.1 abc\r\n\r\nbody", ""},
        {"500", "HTTP/1.1 500 Internal Server Error\r\nContent-Length: 5\r\n\r\noops!", "oops!"},
    };
    for (const Case& c : cases) {
        LoopbackServer server(LoopbackServer::Reply(c.sent));
        Text result = "unset";
        ASSERT_TRUE(EndsWithin(
            30s, [&] { return HttpFetch(server.Url("/x")); }, result))
            << c.name;
        EXPECT_EQ(result, c.body) << c.name;
    }
}

TEST(HostileServer, HundredMegabyteBodyArrivesWhole) {
    constexpr std::size_t kSize = 100u << 20;
    LoopbackServer server([](Connection& connection, const std::string&) {
        connection.Send("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(kSize) + "\r\n\r\n");
        const std::string block(1 << 20, 'a');
        for (std::size_t sent = 0; sent < kSize; sent += block.size())
            if (!connection.Send(block)) return;
    });
    const long before = PeakKib();
    Text result;
    ASSERT_TRUE(EndsWithin(
        300s, [&] { return HttpFetch(server.Url("/big")); }, result));
    EXPECT_EQ(result.size(), kSize);
    // Memory grows with the body, not beyond: the body and at most one
    // grown copy of it while it was received.
    EXPECT_LT(PeakKib() - before, static_cast<long>(3 * kSize / 1024));
}

TEST(HostileServer, TenThousandCharacterAddresses) {
    LoopbackServer server(LoopbackServer::Reply(test::Response("long")));
    const Text longPath = "/" + Text(10000, 'p');
    EXPECT_EQ(HttpFetch(server.Url(longPath)), "long");
    EXPECT_NE(server.LastRequest().find(longPath), std::string::npos);

    // A host no resolver takes gives the empty text, quickly or not, but it ends.
    FetchOptions options;
    options.limits.connectTimeoutMs = 2000;
    Text result = "unset";
    ASSERT_TRUE(EndsWithin(
        60s, [&] { return HttpFetch("http://" + Text(10000, 'h') + "/", options); }, result));
    EXPECT_EQ(result, "");
}

}  // namespace
}  // namespace novel
