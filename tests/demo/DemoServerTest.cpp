/*
 * Runs a real DemoServer on loopback and checks it over HTTP with httplib and the program's own
 * Fetch: served bodies must equal what the in-process site returns for the same target and base.
 * Each default server gets its own port. A taken port either fails or, with otherPortWhenTaken,
 * moves to another port while the asked address is still routed to it. Destruction stops the
 * server and frees its port, and the ports the demo sources ask for must match the constants the
 * server uses.
 */
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "demo/DemoServer.h"
#include "net/AddressSplit.h"
#include "net/ConnectRoutes.h"
#include "net/HttpFetch.h"
#include "reader/SitePatterns.h"
#include "reader/SourceCatalog.h"
#include "reader/SourceFile.h"

namespace novel::demo {
namespace {

TEST(DemoServer, ServesTheSitePagesOnLoopback) {
    // A default server chooses its own port; Ok and Error must be checked before the port or
    // addresses are used.
    const DemoServer server;
    ASSERT_TRUE(server.Ok()) << server.Error();
    EXPECT_EQ(server.BaseAddress(), "http://127.0.0.1:" + std::to_string(server.Port()));

    httplib::Client client("127.0.0.1", server.Port());
    for (const Text& target :
         {CategoryPath(2), SearchPath("\xCC\xAB\xB9\xC5"), Text("/book/1001/index.html")}) {
        const auto result = client.Get(target.c_str());
        ASSERT_TRUE(result) << target;
        EXPECT_EQ(result->status, 200) << target;
        EXPECT_EQ(result->get_header_value("Content-Type"), "text/html; charset=gbk");
        // The query reaches the site byte for byte, and links carry the server's address.
        EXPECT_EQ(result->body, server.Site().Respond(target, server.BaseAddress()).body) << target;
    }
    const auto notice = client.Get("/1_2.txt");
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->status, 200);

    // An unknown path still gets a response, with status 404, rather than a failed request.
    const auto missing = client.Get("/no/such/page.html");
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->status, 404);
}

TEST(DemoServer, TwoServersGetTheirOwnPortsAndATakenPortFails) {
    const DemoServer first;
    const DemoServer second;
    ASSERT_TRUE(first.Ok());
    ASSERT_TRUE(second.Ok());
    EXPECT_NE(first.Port(), second.Port());

    DemoSiteOptions options;
    options.port = first.Port();
    // Without otherPortWhenTaken, asking for a port already in use fails: Ok is false, Error is
    // filled and BaseAddress stays empty.
    const DemoServer clash(options);
    EXPECT_FALSE(clash.Ok());
    EXPECT_FALSE(clash.Error().empty());
    EXPECT_TRUE(clash.BaseAddress().empty());
}

// The ports the programs ask for are those the demo sources name.
TEST(DemoServer, TheProgramsAskForThePortsTheDemoSourcesName) {
    const SourceLoad second = ParseSource(SecondDemoSourceJson(), "yunge.json");
    ASSERT_TRUE(second.Ok());
    // FetchAddressOf splits each source's base address, and its port must equal the constant the
    // demo server binds for that site.
    EXPECT_EQ(FetchAddressOf(BuiltInSource().base)->port, kDemoSitePort);
    EXPECT_EQ(FetchAddressOf(second.source->base)->port, kDemoSecondSitePort);
}

// Another program holds the port asked for (it listens and never answers):
// the site serves on another port, and this process still reaches it under
// the address asked for, whose pages link there; a browser that comes to the
// port served is linked back to it. The route ends with the server.
TEST(DemoServer, ATakenPortGivesWayAndTheAddressAskedForStillReachesTheSite) {
    // Binding to port 0 lets the system choose a free loopback port; getsockname then reads which
    // one it is, and the listening socket keeps it taken without ever accepting.
    const int holder = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    ASSERT_EQ(::bind(holder, reinterpret_cast<sockaddr*>(&address), size), 0);
    ASSERT_EQ(::listen(holder, 4), 0);
    ASSERT_EQ(::getsockname(holder, reinterpret_cast<sockaddr*>(&address), &size), 0);
    const int taken = ntohs(address.sin_port);
    const std::string asked = "http://127.0.0.1:" + std::to_string(taken);
    {
        DemoSiteOptions options;
        options.port = taken;
        options.otherPortWhenTaken = true;
        const DemoServer server(options);
        ASSERT_TRUE(server.Ok()) << server.Error();
        EXPECT_NE(server.Port(), taken);
        // BaseAddress keeps the asked port, so the site's links name it, while ServedAddress is
        // where the server really listens; Moved holds the single wanted-to-served pair.
        EXPECT_EQ(server.BaseAddress(), asked);
        EXPECT_EQ(server.ServedAddress(), "http://127.0.0.1:" + std::to_string(server.Port()));
        ASSERT_EQ(server.Moved().size(), 1u);
        EXPECT_EQ(server.Moved()[0].wanted, taken);
        EXPECT_EQ(server.Moved()[0].served, server.Port());

        FetchOptions fetching;
        fetching.limits.deadlineMs = 20000;
        const Text target = CategoryPath(2);
        // Fetching the asked address must succeed even though the holder never answers, and the
        // body must carry links on the asked address.
        const FetchResult routed = Fetch(asked + target, fetching);
        ASSERT_TRUE(routed.Succeeded()) << FetchFailureReason(routed);
        EXPECT_EQ(routed.body, server.Site().Respond(target, asked).body);
        httplib::Client browser("127.0.0.1", server.Port());
        const auto served = browser.Get(target.c_str());
        ASSERT_TRUE(served);
        EXPECT_EQ(served->body, server.Site().Respond(target, server.ServedAddress()).body);
        // The bodies differ only because the links are built on different bases.
        EXPECT_NE(served->body, routed.body);
    }
    EXPECT_EQ(ConnectToLine(asked + "/"), "");
    ::close(holder);
}

TEST(DemoServer, StopsWhenDestroyedAndFreesItsPort) {
    int port = 0;
    {
        const DemoServer server;
        ASSERT_TRUE(server.Ok());
        port = server.Port();
        httplib::Client client("127.0.0.1", port);
        // One request shows the server answers before it is destroyed.
        ASSERT_TRUE(client.Get("/1_2.txt"));
    }
    httplib::Client client("127.0.0.1", port);
    // Leaving the scope destroyed the server, so a request to its port now gets no response.
    EXPECT_FALSE(client.Get("/1_2.txt"));

    DemoSiteOptions options;
    options.port = port;  // a given port is used as given
    const DemoServer again(options);
    ASSERT_TRUE(again.Ok()) << again.Error();
    // The freed port can be bound again and is kept exactly as asked.
    EXPECT_EQ(again.Port(), port);
}

}  // namespace
}  // namespace novel::demo
