/*
 * Drives the WebDAV client against live servers made by the test support (an Apache one, an rclone
 * one), a loopback server with a fixed reply and a port nobody listens on. It also checks address
 * rules and listing parsing with no network at all. The Apache tests share a fixture that starts a
 * fresh server for user "reader" before each test. Within a test the calls run in order, since
 * each step depends on what the earlier ones wrote.
 */
#include <gtest/gtest.h>

#include "../support/DavServers.h"
#include "../support/LoopbackServer.h"
#include "SyncAccount.h"
#include "sync/DavClient.h"

namespace novel {
namespace {

using test::AccountAt;

class ApacheClientTest : public ::testing::Test {
protected:
    // A server that failed to start would make every later check fail for the wrong reason, so the
    // test stops here and prints the server's own problem text.
    void SetUp() override { ASSERT_TRUE(server.Started()) << server.problem; }
    test::ApacheDav server{"reader", "secret-pass"};
};

TEST_F(ApacheClientTest, ConditionalWritesHoldAndTheListingCarriesEtags) {
    const DavClient client(AccountAt(server.Address()));
    // The account's folder does not exist yet, so listing it is a 404; the writes below need the
    // 201 from MakeFolder first.
    EXPECT_EQ(client.List().reply.status, 404);
    ASSERT_EQ(client.MakeFolder().status, 201);

    const DavReply created = client.Put("shelf.json", "{\"a\":1}", {.mustBeNew = true});
    ASSERT_TRUE(created.Succeeded()) << DavFailureReason(created);
    // The same name with mustBeNew set is refused with 412, since the first write already made the
    // file.
    EXPECT_EQ(client.Put("shelf.json", "{}", {.mustBeNew = true}).status, 412);

    const DavReply read = client.Get("shelf.json", 1024);
    ASSERT_TRUE(read.Succeeded());
    EXPECT_EQ(read.body, "{\"a\":1}");
    ASSERT_FALSE(read.etag.empty());
    // A server need not return an ETag on creation, so the two are compared only when the create
    // reply carried one.
    if (!created.etag.empty()) EXPECT_EQ(created.etag, read.etag);

    // An If-Match that names no ETag the file has is refused, and the reason reads as a change
    // made elsewhere.
    const DavReply stale = client.Put("shelf.json", "{\"b\":2}", {.ifMatch = "\"not-the-etag\""});
    EXPECT_EQ(stale.status, 412);
    EXPECT_EQ(DavFailureReason(stale), "412 changed by another machine");
    const DavReply fresh = client.Put("shelf.json", "{\"b\":2}", {.ifMatch = read.etag});
    ASSERT_TRUE(fresh.Succeeded()) << DavFailureReason(fresh);

    const DavListing listing = client.List();
    ASSERT_TRUE(listing.Ok()) << listing.problem << DavFailureReason(listing.reply);
    ASSERT_EQ(listing.entries.size(), 1u);
    EXPECT_EQ(listing.entries[0].name, "shelf.json");
    // The listing's ETag must match a fresh read and differ from the one read before the second
    // write, so it tracks the file's current contents.
    EXPECT_EQ(listing.entries[0].etag, client.Get("shelf.json", 1024).etag);
    EXPECT_NE(listing.entries[0].etag, read.etag);
}

TEST_F(ApacheClientTest, FailuresSayWhyAndNeverHoldThePassword) {
    const DavClient wrong(AccountAt(server.Address(), "wrong-password-xyz"));
    const DavReply refused = wrong.MakeFolder();
    EXPECT_EQ(refused.status, 401);
    const std::string reason = DavFailureReason(refused);
    // The reason starts with the status code and never repeats the password that was sent.
    EXPECT_TRUE(reason.starts_with("401")) << reason;
    EXPECT_EQ(reason.find("wrong-password-xyz"), std::string::npos);

    const DavClient right(AccountAt(server.Address()));
    ASSERT_EQ(right.MakeFolder().status, 201);
    ASSERT_TRUE(right.Put("big.json", std::string(5000, 'x'), {}).Succeeded());
    // 5000 bytes against a 4096-byte cap gives BodyTooLarge and leaves the body empty rather than
    // cut short.
    const DavReply big = right.Get("big.json", 4096);
    EXPECT_EQ(big.outcome, FetchOutcome::BodyTooLarge);
    EXPECT_TRUE(big.body.empty());

    // Any 500 reply is reduced to the short reason "500 server error", whatever body it carries.
    test::LoopbackServer failing(
        test::LoopbackServer::Reply(test::Response("oops", "500 Internal Server Error")));
    EXPECT_EQ(DavFailureReason(DavClient(AccountAt("http://127.0.0.1:" + std::to_string(failing.Port())))
                                   .Put("a.json", "{}", {})),
              "500 server error");

    // The port had no listener a moment ago, so the connect is refused.
    const DavClient nobody(AccountAt("http://127.0.0.1:" + std::to_string(test::FreeLoopbackPort())));
    EXPECT_TRUE(DavFailureReason(nobody.List().reply).starts_with("connection refused"));
}

TEST(DavTlsTest, CertificatesAreVerified) {
    test::ApacheDav server("reader", "secret-pass", NET_TEST_DATA "/loopback-cert.pem",
                           NET_TEST_DATA "/loopback-key.pem");
    ASSERT_TRUE(server.Started()) << server.problem;
    DavAccount trusting = AccountAt(server.Address());
    // Trusting the server's own certificate file lets the request through; the same server without
    // it fails below.
    trusting.caFile = NET_TEST_DATA "/loopback-cert.pem";
    EXPECT_EQ(DavClient(trusting).MakeFolder().status, 201);
    // The same server with a certificate nobody vouches for.
    const DavReply untrusted = DavClient(AccountAt(server.Address())).List().reply;
    EXPECT_EQ(untrusted.outcome, FetchOutcome::TlsFailed);
    EXPECT_TRUE(DavFailureReason(untrusted).starts_with("bad certificate")) << DavFailureReason(untrusted);
}

TEST(DavAddressTest, HttpsIsRequiredExceptOnLoopback) {
    const struct {
        const char* address;
        bool accepted;
    } cases[] = {
        {"https://dav.example.com/novel/", true}, {"http://127.0.0.1:8080/novel/", true},
        {"http://localhost/novel/", true},        {"http://dav.example.com/novel/", false},
        {"ftp://dav.example.com/", false},        {"https://user:pw@dav.example.com/", false},
    };
    for (const auto& c : cases) EXPECT_EQ(DavAddressProblem(c.address).empty(), c.accepted) << c.address;
    // Refused before anything goes out.
    const DavClient client(AccountAt("http://dav.example.com"));
    EXPECT_EQ(client.List().reply.outcome, FetchOutcome::BadAddress);
}

TEST(DavListingTest, ReadsAnyPrefixAndLeavesTheFolderOut) {
    // The first response is the listed folder itself and is dropped. The second has an absolute
    // href, a percent escape and an &quot; entity, which must come back as "position-Ab.json" and
    // a quoted ETag. The third is a subfolder, kept and marked as a folder.
    const std::string xml =
        "<?xml version=\"1.0\"?><d:multistatus xmlns:d=\"DAV:\">"
        "<d:response><d:href>/dav/novel/</d:href><d:propstat><d:prop><d:getetag>\"f\"</d:getetag>"
        "<d:resourcetype><d:collection/></d:resourcetype></d:prop></d:propstat></d:response>"
        "<d:response><d:href>http://h/dav/novel/position-%41b.json</d:href><d:propstat><d:prop>"
        "<d:getetag>&quot;12-ab&quot;</d:getetag><d:resourcetype/></d:prop></d:propstat></d:response>"
        "<d:response><d:href>/dav/novel/sub/</d:href><d:propstat><d:prop>"
        "<d:resourcetype><d:collection/></d:resourcetype></d:prop></d:propstat></d:response>"
        "</d:multistatus>";
    std::vector<DavEntry> entries;
    std::string problem;
    ASSERT_TRUE(ParseListing(xml, "/dav/novel/", entries, problem));
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].name, "position-Ab.json");
    EXPECT_EQ(entries[0].etag, "\"12-ab\"");
    EXPECT_FALSE(entries[0].folder);
    EXPECT_EQ(entries[1].name, "sub");
    EXPECT_TRUE(entries[1].folder);
    // A body that is not a DAV multistatus makes parsing fail.
    EXPECT_FALSE(ParseListing("<html>not dav</html>", "/", entries, problem));
}

TEST(RcloneClientTest, ItsWebDavIgnoresIfMatch) {
    test::RcloneDav server("reader", "secret-pass");
    ASSERT_TRUE(server.Started());
    const DavClient client(AccountAt(server.Address()));
    ASSERT_TRUE(client.MakeFolder().Succeeded());
    ASSERT_TRUE(client.Put("probe.json", "1", {}).Succeeded());
    // The server this is written against lets a write with a wrong ETag through.
    EXPECT_TRUE(client.Put("probe.json", "2", {.ifMatch = "\"wrong\""}).Succeeded());
}

}  // namespace
}  // namespace novel
