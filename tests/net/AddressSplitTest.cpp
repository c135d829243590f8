#include <gtest/gtest.h>

#include "net/AddressSplit.h"
#include "net/HttpFetch.h"

namespace novel {
namespace {

TEST(AddressSplit, SplittersFollowTheirTable) {
    struct Case {
        const char* url;
        const char* host;
        int port;
        const char* path;
    } cases[] = {
        {"http://site/book/sort1/0/1.htm", "site", 80, "/book/sort1/0/1.htm"},
        {"HTTP://Site:82/1_2.txt", "site", 82, "/1_2.txt"},
        {"site/a?b=c", "site", 80, "/a?b=c"},
        {"http://site", "site", 80, "/"},
        {"HTTP://Site:82", "site", 82, "/"},
        {"Site:81/x", "site", 81, "/x"},
        {"site", "site", 80, "/"},
        // The host found again further on changes nothing: the first one counts.
        {"http://site/site/site.htm", "site", 80, "/site/site.htm"},
        {"http://site/a:b/c", "site", 80, "/a:b/c"},
        {"http://site:abc/x", "site", 0, "/x"},
        {"http://site:82x/y", "site", 82, "/y"},
        // The secure prefix is not recognised by the splitters: its scheme
        // word and colon are the authority.
        {"https://host/x", "https", 0, "//host/x"},
        {"", "", 80, "/"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HostOf(c.url), c.host) << c.url;
        EXPECT_EQ(PortOf(c.url), c.port) << c.url;
        EXPECT_EQ(PathOf(c.url), c.path) << c.url;
    }
}

TEST(AddressSplit, FetchAddressAddsTlsAndRefusesWhatNamesNoServer) {
    struct Case {
        const char* url;
        bool valid;
        bool secure;
        const char* host;
        int port;
        const char* path;
    } cases[] = {
        {"http://site/book/1.htm", true, false, "site", 80, "/book/1.htm"},
        {"site:8080", true, false, "site", 8080, "/"},
        {"https://Host.example/x?y=1", true, true, "host.example", 443, "/x?y=1"},
        {"HTTPS://host:8443", true, true, "host", 8443, "/"},
        // A host that also occurs in the scheme word is looked for after it.
        {"https://s/x", true, true, "s", 443, "/x"},
        // An empty or unreadable port means the default one.
        {"http://site:/x", true, false, "site", 80, "/x"},
        {"https://site:abc/x", true, true, "site", 443, "/x"},
        {"http:///x", false, false, "", 0, ""},
        {"http://site:70000/x", false, false, "", 0, ""},
        {"http://site:-1/x", false, false, "", 0, ""},
        {"http://us er@site/x", false, false, "", 0, ""},
        {"http://site/x\r\nX-Injected: 1", false, false, "", 0, ""},
        {"", false, false, "", 0, ""},
    };
    for (const auto& c : cases) {
        const auto address = FetchAddressOf(c.url);
        ASSERT_EQ(address.has_value(), c.valid) << c.url;
        if (!address) continue;
        EXPECT_EQ(address->secure, c.secure) << c.url;
        EXPECT_EQ(address->host, c.host) << c.url;
        EXPECT_EQ(address->port, c.port) << c.url;
        EXPECT_EQ(address->path, c.path) << c.url;
    }
}

// Other schemes, written where an address is expected (a contents link, a
// setting), name no server: "file:" must not become a request to a host
// called "file". A port number after a bare host still does.
TEST(AddressSplit, FetchAddressRefusesOtherSchemesAndPortZero) {
    for (const char* url : {"file:///etc/passwd", "file:/etc/passwd", "data:text/html,<b>x</b>",
                            "javascript:alert(1)", "JavaScript:void(0)", "mailto:a@b.example",
                            "ftp:", "http://site:0/x", "https://site:00/x", "site:0/x"})
        EXPECT_FALSE(FetchAddressOf(url).has_value()) << url;
    const auto bare = FetchAddressOf("site:8080/x");
    ASSERT_TRUE(bare.has_value());
    EXPECT_EQ(bare->port, 8080);
}

}  // namespace
}  // namespace novel
