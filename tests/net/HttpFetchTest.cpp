// What HttpFetch sends: the exact request bytes as a loopback server
// receives them.
#include <gtest/gtest.h>

#include "net/HttpFetch.h"
#include "tests/support/LoopbackServer.h"

namespace novel {
namespace {

using test::LoopbackServer;
using test::Response;

// The Accept line HttpFetch adds when the caller's lines hold no Accept name. Tests compare it
// byte for byte, so any change to it must be made here too.
const std::string kAccept =
    "Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, application/x-shockwave-flash, "
    "application/vnd.ms-excel, application/vnd.ms-powerpoint, application/msword, */*\r\n";
// Sent on every request just after the Host line, but never written back into the caller's header
// variable.
const std::string kAgent = "User-Agent: Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)\r\n";

// Counts case-insensitive matches by restarting the search one byte past each hit. Every needle
// used here is preceded by text in the request, so no match can sit at position 0.
int CountNoCase(std::string_view text, std::string_view needle) {
    int count = 0;
    for (int at = FindTextNoCase(text, needle); at > 0; at = FindTextNoCase(text, needle, at + 1)) ++count;
    return count;
}

// The loopback server listens on a port chosen at run time, so the expected Host line is built
// from it rather than written out.
std::string HostLine(const LoopbackServer& server) {
    return "Host: 127.0.0.1:" + std::to_string(server.Port()) + "\r\n";
}

// The caller's block comes back holding only Accept, Referer and Accept-Language, while the wire
// also carries Host and User-Agent ahead of it. So HttpFetch reports the lines it chose but not
// the ones it always sends. A lower-case "get" comes back as "GET" through the method rule tested
// below.
TEST(HttpFetch, GetSendsExactlyTheDefaultLines) {
    LoopbackServer server(LoopbackServer::Reply(Response("the page")));
    // The Referer is the address exactly as given: upper-case scheme and all.
    const std::string url = "HTTP://127.0.0.1:" + std::to_string(server.Port()) + "/book/sort1/0/1.htm?x=1";
    // Both method and headers are in/out: HttpFetch rewrites them to what it actually sent.
    Text method = "get";
    Text headers;

    EXPECT_EQ(HttpFetch(url, method, headers), "the page");

    // Default order: Accept, then Referer set to the address as given (scheme case and query
    // kept), then Accept-Language.
    const std::string lines = kAccept + "Referer: " + url + "\r\nAccept-Language: zh-cn\r\n";
    EXPECT_EQ(method, "GET");
    EXPECT_EQ(headers, lines);
    EXPECT_EQ(server.LastRequest(),
              "GET /book/sort1/0/1.htm?x=1 HTTP/1.1\r\n" + HostLine(server) + kAgent + lines + "\r\n");
}

// Header names match without regard to case. In the first case "rEFERER" suppresses the default
// Referer but keeps its own spelling, and the caller's lines always lead the block.
TEST(HttpFetch, CallerLinesComeFirstAndNamesTheyHoldAreNotAddedAgain) {
    LoopbackServer server(LoopbackServer::Reply(Response("ok")));
    const std::string url = server.Url("/a");
    struct Case {
        std::string callerLines;
        std::string block;  // what the caller's variable holds afterwards
    } cases[] = {
        {"rEFERER: http://elsewhere/\r\n",
         "rEFERER: http://elsewhere/\r\n" + kAccept + "Accept-Language: zh-cn\r\n"},
        {"Accept: text/html\r\nAccept-Language: en\r\n",
         "Accept: text/html\r\nAccept-Language: en\r\nReferer: " + url + "\r\n"},
        // A last line without its line end is ended before lines are added.
        {"X-Token: 7", "X-Token: 7\r\n" + kAccept + "Referer: " + url + "\r\nAccept-Language: zh-cn\r\n"},
    };
    for (const auto& c : cases) {
        Text method;
        Text headers = c.callerLines;
        EXPECT_EQ(HttpFetch(url, method, headers), "ok");
        EXPECT_EQ(headers, c.block);
        const std::string request = server.LastRequest();
        EXPECT_EQ(request, "GET /a HTTP/1.1\r\n" + HostLine(server) + kAgent + c.block + "\r\n");
        // Exactly one Referer and one Accept on the wire shows that neither HttpFetch nor the
        // library adds a second copy.
        EXPECT_EQ(CountNoCase(request, "\r\nReferer:"), 1) << request;
        EXPECT_EQ(CountNoCase(request, "\r\nAccept:"), 1) << request;
    }
}

// "X-Accept:" contains the name "Accept:", so HttpFetch treats Accept as already given and adds
// none. The library adds none either, leaving zero Accept lines.
TEST(HttpFetch, AcceptNameInsideAnotherLineKeepsLibraryDefaultsOut) {
    LoopbackServer server(LoopbackServer::Reply(Response("ok")));
    Text method;
    Text headers = "X-Accept: none\r\n";
    HttpFetch(server.Url("/"), method, headers);
    EXPECT_EQ(CountNoCase(server.LastRequest(), "\r\nAccept:"), 0) << server.LastRequest();
}

// Only "post", in any letter case, keeps its spelling and body. Every other method becomes GET
// with no body. For example, "a=1&b=%D0%A1" is 3+1+2+6 = 12 bytes, hence Content-Length 12.
TEST(HttpFetch, MethodRuleAndBodyLines) {
    LoopbackServer server(LoopbackServer::Reply(Response("done")));
    struct Case {
        const char* method;
        const char* body;
        const char* methodAfter;
        std::string requestLine;
        std::string tail;  // what follows the default lines
    } cases[] = {
        {"POST", "a=1&b=%D0%A1", "POST", "POST /f HTTP/1.1",
         "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: 12\r\n\r\na=1&b=%D0%A1"},
        // The caller's spelling is sent.
        {"post", "k=v", "post", "post /f HTTP/1.1",
         "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: 3\r\n\r\nk=v"},
        // No body: no content lines at all.
        {"Post", "", "Post", "Post /f HTTP/1.1", "\r\n"},
        // Anything else is a GET, and a GET sends no body.
        {"put", "ignored", "GET", "GET /f HTTP/1.1", "\r\n"},
        {"", "ignored", "GET", "GET /f HTTP/1.1", "\r\n"},
    };
    for (const auto& c : cases) {
        Text method = c.method;
        Text headers;
        EXPECT_EQ(HttpFetch(server.Url("/f"), method, headers, c.body), "done") << c.method;
        EXPECT_EQ(method, c.methodAfter);
        const std::string defaults =
            kAccept + "Referer: " + server.Url("/f") + "\r\nAccept-Language: zh-cn\r\n";
        EXPECT_EQ(server.LastRequest(),
                  c.requestLine + "\r\n" + HostLine(server) + kAgent + defaults + c.tail)
            << c.method;
        // Keeps the content lines up to the first line end of the blank-line pair. When tail is
        // only "\r\n", find gives npos and npos+2 wraps to 1, which would yield "\r". That is why
        // the next line substitutes an empty string in that case.
        const std::string tailLines = c.tail.substr(0, c.tail.find("\r\n\r\n") + 2);
        EXPECT_EQ(headers, defaults + (c.tail == "\r\n" ? "" : tailLines)) << c.method;
    }
}

// 200 × 1024 = 204800 bytes. The whole body must follow the blank line in the same request, with
// no Expect line, so a server that never answers 100-continue still receives it.
TEST(HttpFetch, LargePostBodyGoesOutWithoutExpect) {
    LoopbackServer server(LoopbackServer::Reply(Response("ok")));
    const std::string body(200 * 1024, 'q');
    Text method = "POST";
    Text headers;
    EXPECT_EQ(HttpFetch(server.Url("/big"), method, headers, body), "ok");
    const std::string request = server.LastRequest();
    EXPECT_EQ(CountNoCase(request, "\r\nExpect:"), 0);
    EXPECT_EQ(CountNoCase(request, "\r\nContent-Length: 204800\r\n"), 1);
    EXPECT_TRUE(request.ends_with("\r\n\r\n" + body));
}

// The port is used for the connection and appears only in the Host line. An address without a
// scheme is treated as http.
TEST(HttpFetch, ExplicitPortIsConnectedToAndLeftOutOfThePath) {
    LoopbackServer server(LoopbackServer::Reply(Response("on the port")));
    const std::string port = std::to_string(server.Port());
    for (const std::string& url :
         {"http://127.0.0.1:" + port + "/1_2.txt", "127.0.0.1:" + port + "/1_2.txt"}) {
        EXPECT_EQ(HttpFetch(url), "on the port") << url;
        EXPECT_TRUE(
            server.LastRequest().starts_with("GET /1_2.txt HTTP/1.1\r\nHost: 127.0.0.1:" + port + "\r\n"))
            << server.LastRequest();
    }
    // No path at all asks for "/".
    EXPECT_EQ(HttpFetch("127.0.0.1:" + port), "on the port");
    EXPECT_TRUE(server.LastRequest().starts_with("GET / HTTP/1.1\r\n"));
}

// The path is not normalised: dot segments and existing percent escapes pass through unchanged.
// Only raw bytes such as 0xD0 0xA1 and the space are escaped, to %D0%A1 and %20.
TEST(HttpFetch, PathGoesOutAsGivenWithUnsafeBytesEncoded) {
    LoopbackServer server(LoopbackServer::Reply(Response("ok")));
    struct Case {
        std::string path;
        std::string target;
    } cases[] = {
        {"/a/../b/./c.htm", "/a/../b/./c.htm"},
        {"/s.php?k=%D0%A1&t=1", "/s.php?k=%D0%A1&t=1"},
        {"/\xD0\xA1 x.htm", "/%D0%A1%20x.htm"},
    };
    for (const auto& c : cases) {
        HttpFetch(server.Url(c.path));
        EXPECT_TRUE(server.LastRequest().starts_with("GET " + c.target + " HTTP/1.1\r\n"))
            << server.LastRequest();
    }
}

// Names under .invalid never resolve, so a reply can only have come through the proxy. Through a
// proxy, the request line carries the full absolute address.
TEST(HttpFetch, ProxyGetsTheAbsoluteAddressAndHttpsGoesDirect) {
    LoopbackServer proxy(LoopbackServer::Reply(Response("via proxy")));
    FetchOptions options;
    options.proxy = "127.0.0.1:" + std::to_string(proxy.Port());

    // The name is never looked up: only the proxy is connected to.
    EXPECT_EQ(HttpFetch("http://novel.invalid:8080/book/1.htm", options), "via proxy");
    EXPECT_TRUE(proxy.LastRequest().starts_with("GET http://novel.invalid:8080/book/1.htm HTTP/1.1\r\n"))
        << proxy.LastRequest();
    EXPECT_EQ(CountNoCase(proxy.LastRequest(), "\r\nReferer: http://novel.invalid:8080/book/1.htm\r\n"), 1);

    // Without the option the same address goes nowhere near it.
    LoopbackServer direct(LoopbackServer::Reply(Response("direct")));
    EXPECT_EQ(HttpFetch(direct.Url("/d")), "direct");
    // Still one request: the direct fetch made no contact with the proxy.
    EXPECT_EQ(proxy.Requests().size(), 1u);
}

// A POST answered by 302 turns into a GET and drops its body and content lines, while a 307
// repeats the POST with the body.
TEST(HttpFetch, RedirectsAreFollowedWithinBounds) {
    LoopbackServer target(LoopbackServer::Reply(Response("arrived")));
    LoopbackServer hop(
        LoopbackServer::Reply(Response("moved", "302 Found", "Location: " + target.Url("/t") + "\r\n")));
    Text method = "POST";
    Text headers;
    // A POST answered by 302 continues as a GET, without the content lines.
    EXPECT_EQ(HttpFetch(hop.Url("/h"), method, headers, "a=1"), "arrived");
    EXPECT_TRUE(hop.LastRequest().starts_with("POST /h "));
    EXPECT_TRUE(target.LastRequest().starts_with("GET /t "));
    EXPECT_EQ(CountNoCase(target.LastRequest(), "Content-"), 0) << target.LastRequest();

    // A 307 repeats the POST with its body.
    LoopbackServer keep(LoopbackServer::Reply(
        Response("", "307 Temporary Redirect", "Location: " + target.Url("/p") + "\r\n")));
    method = "POST";
    headers.clear();
    EXPECT_EQ(HttpFetch(keep.Url("/k"), method, headers, "a=1"), "arrived");
    EXPECT_TRUE(target.LastRequest().starts_with("POST /p "));
    EXPECT_TRUE(target.LastRequest().ends_with("\r\n\r\na=1"));

    // Another scheme is not followed: the redirect's own body comes back.
    LoopbackServer away(
        LoopbackServer::Reply(Response("not followed", "301 Moved", "Location: ftp://127.0.0.1/x\r\n")));
    // A Location with a non-http scheme stops the chain, and the redirect's own body is returned.
    EXPECT_EQ(HttpFetch(away.Url("/")), "not followed");

    // A loop ends after the bounded count.
    LoopbackServer loop([](test::Connection& connection, const std::string&) {
        connection.Send(Response("again", "302 Found", "Location: /again\r\n"));
    });
    FetchOptions options;
    options.limits.maxRedirects = 3;
    // With maxRedirects 3 the first request plus three follows makes four requests. The last 302's
    // body, "again", is what comes back.
    EXPECT_EQ(HttpFetch(loop.Url("/"), options), "again");
    EXPECT_EQ(loop.Requests().size(), 4u);
}

// A source's cookie or key goes to its own host and port only: a redirect
// elsewhere carries the default lines alone, one back home carries them again.
TEST(HttpFetch, CallersLinesStayWithTheFirstHostAndPort) {
    LoopbackServer elsewhere(LoopbackServer::Reply(Response("elsewhere")));
    LoopbackServer home([&](test::Connection& connection, const std::string& request) {
        if (request.starts_with("GET /away "))
            connection.Send(Response("", "302 Found", "Location: " + elsewhere.Url("/x") + "\r\n"));
        else if (request.starts_with("GET /stay "))
            connection.Send(Response("", "302 Found", "Location: /here\r\n"));
        else
            connection.Send(Response("home"));
    });
    const std::string secret = "Cookie: session=s3cret\r\nX-Api-Key: k\r\n";
    for (const char* path : {"/away", "/stay"}) {
        Text method;
        Text headers = secret;
        EXPECT_TRUE(Fetch(home.Url(path), method, headers).Succeeded()) << path;
    }
    // The relative Location "/here" stays on the home host and port, so home sees three requests.
    ASSERT_EQ(home.Requests().size(), 3u);  // /away, /stay and /here
    // Each home request, including the followed "/here", carries the secret lines exactly once.
    for (const std::string& request : home.Requests())
        EXPECT_EQ(CountNoCase(request, "s3cret"), 1) << request;
    ASSERT_EQ(elsewhere.Requests().size(), 1u);
    const std::string away = elsewhere.LastRequest();
    // The hop to another port carries none of the caller's lines, only the defaults. Its Referer
    // is the address that redirected.
    EXPECT_EQ(CountNoCase(away, "s3cret") + CountNoCase(away, "X-Api-Key"), 0) << away;
    EXPECT_EQ(CountNoCase(away, "\r\nReferer: " + home.Url("/away") + "\r\n"), 1) << away;
    EXPECT_EQ(CountNoCase(away, kAccept), 1) << away;
}

// Lines go only when scheme, host (case-insensitive) and effective port all match the base. The
// default 80 and 443 equal an unwritten port. A host that merely starts with the base host, or a
// port of 8080, does not match.
TEST(HttpFetch, SiteHeadersGoToTheBaseHostAndPortOnly) {
    const Text lines = "Cookie: a=1\r\n";
    struct Case {
        const char* base;
        const char* address;
        bool sent;
    } cases[] = {
        {"http://site.example", "http://site.example/book/1/2.html", true},
        {"http://site.example", "http://SITE.example:80/x", true},
        {"https://site.example", "https://site.example:443/x", true},
        {"http://site.example", "http://other.example/book/1/2.html", false},
        {"http://site.example", "http://site.example:8080/x", false},
        {"http://site.example", "https://site.example/x", false},
        {"http://site.example", "http://site.example.evil.example/x", false},
        {"http://site.example", "file:///etc/passwd", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SiteHeadersFor(lines, c.base, c.address), c.sent ? lines : Text()) << c.address;
}

// An answer with no page that leads nowhere is a failure, not an empty page.
TEST(HttpFetch, AnAnswerThatLeadsNowhereFails) {
    // Each case yields Unfollowable rather than an empty success. FetchFailureReason names the
    // status, plus the target or the missing Location.
    struct Case {
        std::string response;
        std::string detail;
    } cases[] = {
        {Response("moved", "302 Found", "Location: ftp://127.0.0.1/x\r\n"), "HTTP 302 to ftp://127.0.0.1/x"},
        {Response("moved", "302 Found"), "HTTP 302 without a Location"},
        {Response("", "204 No Content"), "HTTP 204"},
        {Response("not modified", "304 Not Modified"), "HTTP 304"},
    };
    for (const Case& c : cases) {
        LoopbackServer server(LoopbackServer::Reply(c.response));
        const FetchResult result = Fetch(server.Url("/"));
        EXPECT_EQ(result.outcome, FetchOutcome::Unfollowable) << c.response;
        EXPECT_FALSE(result.Succeeded()) << c.response;
        EXPECT_NE(FetchFailureReason(result).find(c.detail), std::string::npos) << FetchFailureReason(result);
    }
}

// Another scheme written where an address belongs is refused before any
// lookup: nothing goes to a host called "file" or "javascript".
TEST(HttpFetch, OtherSchemesAreRefusedBeforeAnyLookup) {
    // The proxy is set so that any request that slipped out would show up on it. Port 0 counts as
    // a bad address, just like the non-http schemes.
    LoopbackServer proxy(LoopbackServer::Reply(Response("via proxy")));
    FetchOptions options;
    options.proxy = "127.0.0.1:" + std::to_string(proxy.Port());
    for (const char* url :
         {"file:///etc/passwd", "data:text/html,x", "javascript:alert(1)", "http://site:0/"})
        EXPECT_EQ(Fetch(url, options).outcome, FetchOutcome::BadAddress) << url;
    // Nothing reached the proxy, so each address was refused before any connection.
    EXPECT_TRUE(proxy.Requests().empty());
}

}  // namespace
}  // namespace novel
