/*
 * Tests that links found on a page join with that page's address, that only http and https results
 * are kept, and that the authority is the lower-cased host with an explicit or default port.
 */
#include <gtest/gtest.h>

#include "net/AddressResolve.h"

namespace novel {
namespace {

TEST(AddressResolve, LinksResolveAgainstThePageTheyWereFoundOn) {
    struct Case {
        const char* page;
        const char* link;
        const char* expected;
    };
    // The page's query is dropped before joining, each "../" climbs one folder, a scheme-relative
    // link takes the page's scheme, and a page without a path joins as "/". A link or page of any
    // other scheme gives the empty text.
    const Case cases[] = {
        {"http://a.example/shu/5/", "100.html", "http://a.example/shu/5/100.html"},
        {"http://a.example/shu/5/?from=search&k=1", "index_2.html", "http://a.example/shu/5/index_2.html"},
        {"http://a.example/fenlei/3_1/", "../3_2/", "http://a.example/fenlei/3_2/"},
        {"http://a.example/a/b/c.html", "../../x.html", "http://a.example/x.html"},
        {"http://a.example/a/b/c.html", "/root.html", "http://a.example/root.html"},
        {"http://a.example/a/b/c.html", "./", "http://a.example/a/b/"},
        {"https://a.example/a", "//cdn.example/x", "https://cdn.example/x"},
        {"http://a.example", "x.html", "http://a.example/x.html"},
        {"http://a.example/a/b", "?p=2", "http://a.example/a/b?p=2"},
        {"http://a.example/a/b", "https://b.example/z", "https://b.example/z"},
        {"http://a.example/a/b", "javascript:void(0)", ""},
        {"http://a.example/a/b", "mailto:x@a.example", ""},
        {"http://a.example/a/b", "ftp://a.example/x", ""},
        {"file:///etc/passwd", "x", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ResolveAddress(c.page, c.link), c.expected) << c.page << " + " << c.link;
}

TEST(AddressResolve, TheAuthorityTellsTwoSitesApart) {
    // The host is lower-cased and the default port filled in, so http and https on one host give
    // different authorities.
    EXPECT_EQ(AuthorityOf("http://A.example/x"), "a.example:80");
    EXPECT_EQ(AuthorityOf("https://a.example"), "a.example:443");
    EXPECT_EQ(AuthorityOf("http://127.0.0.1:8081/shu/"), "127.0.0.1:8081");
    EXPECT_EQ(AuthorityOf("ftp://a.example"), "");
    EXPECT_TRUE(IsWebAddress("HTTPS://a.example"));
    EXPECT_FALSE(IsWebAddress("http:///x"));
}

}  // namespace
}  // namespace novel
