#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "net/FetchLimits.h"
#include "net/FetchResult.h"
#include "runtime/core/Text.h"

namespace novel {

// Where the synced documents live and who may write them. The password goes
// to libcurl alone: no reason, detail or report ever holds it.
struct DavAccount {
    Text folder;  // the folder's address, "https://host/dav/novel/" (loopback may be http)
    std::string user;
    std::string password;
    FetchLimits limits;
    // When given, the server's certificate is verified against this PEM file
    // instead of the system's store.
    std::optional<Text> caFile;
};

// Why an account's address is refused ("an https:// address is needed ..."),
// empty when it may be used: https, or http to a loopback host; no user or
// password inside the address.
std::string DavAddressProblem(std::string_view folder);

// One WebDAV answer.
struct DavReply {
    FetchOutcome outcome = FetchOutcome::Failed;  // how the transport ended
    long status = 0;                              // 0 when no answer came
    Text etag;                                    // the answer's ETag, as sent (quotes kept)
    Text body;
    std::string detail;  // the transport's words on a failure

    bool Succeeded() const { return outcome == FetchOutcome::Ok && status >= 200 && status < 300; }
};

// A short reason for a person, in English, starting with the status where one
// came: "401 wrong user or password", "412 changed by another machine",
// "500 server error", "connection refused", "bad certificate: ...".
std::string DavFailureReason(const DavReply& reply);

// What a PUT requires of the document on the server.
struct DavCondition {
    Text ifMatch;            // this ETag, when not empty
    bool mustBeNew = false;  // "If-None-Match: *": no document there yet
};

// One document of a listing: its name inside the folder and its ETag.
struct DavEntry {
    Text name;
    Text etag;
    bool folder = false;
};

struct DavListing {
    DavReply reply;
    std::vector<DavEntry> entries;  // the folder itself left out
    std::string problem;            // a listing that could not be read
    bool Ok() const { return reply.Succeeded() && problem.empty(); }
};

// A WebDAV client of one account. Each call is one request (no redirect is
// followed); TLS certificates are always verified. The calls of one client
// reuse its connection, so they come from one thread at a time.
class DavClient {
public:
    explicit DavClient(DavAccount account);

    // PROPFIND with depth 1 on the folder: its documents and their ETags.
    DavListing List() const;
    // GET of a document; a body past `maxBytes` fails as BodyTooLarge.
    DavReply Get(std::string_view name, std::size_t maxBytes) const;
    // PUT of a whole document under `condition`; 412 when it does not hold.
    DavReply Put(std::string_view name, std::string_view body, const DavCondition& condition) const;
    DavReply Delete(std::string_view name) const;
    // MKCOL of the folder itself.
    DavReply MakeFolder() const;

    const DavAccount& Account() const { return account_; }

private:
    DavReply Send(std::string_view method, const Text& url, const std::vector<std::string>& headers,
                  std::string_view body, std::size_t maxBytes) const;
    Text Address(std::string_view name) const;

    DavAccount account_;
    std::shared_ptr<void> handle_;  // libcurl's handle, which keeps the connection
};

// The documents of a PROPFIND answer under `folderPath` (the folder's path,
// ending in "/"); false with `problem` set when it is not a multistatus
// document. Element prefixes may be any.
bool ParseListing(std::string_view xml, std::string_view folderPath, std::vector<DavEntry>& entries,
                  std::string& problem);

}  // namespace novel
