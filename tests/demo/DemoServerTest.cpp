#include <gtest/gtest.h>
#include <httplib.h>

#include "demo/DemoServer.h"
#include "reader/SitePatterns.h"

namespace novel::demo {
namespace {

TEST(DemoServer, ServesTheSitePagesOnLoopback) {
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
    const DemoServer clash(options);
    EXPECT_FALSE(clash.Ok());
    EXPECT_FALSE(clash.Error().empty());
    EXPECT_TRUE(clash.BaseAddress().empty());
}

TEST(DemoServer, StopsWhenDestroyedAndFreesItsPort) {
    int port = 0;
    {
        const DemoServer server;
        ASSERT_TRUE(server.Ok());
        port = server.Port();
        httplib::Client client("127.0.0.1", port);
        ASSERT_TRUE(client.Get("/1_2.txt"));
    }
    httplib::Client client("127.0.0.1", port);
    EXPECT_FALSE(client.Get("/1_2.txt"));

    DemoSiteOptions options;
    options.port = port;  // a given port is used as given
    const DemoServer again(options);
    ASSERT_TRUE(again.Ok()) << again.Error();
    EXPECT_EQ(again.Port(), port);
}

}  // namespace
}  // namespace novel::demo
