#pragma once

#include <map>
#include <optional>
#include <string>

#include "runtime/core/Files.h"
#include "runtime/core/Text.h"
#include "sync/SyncDocuments.h"

namespace novel {

// A document as this machine last saw it on the server.
struct SeenDocument {
    Text etag;  // empty when the server gave none: read it again next time
    std::string body;
};

// What this machine keeps between syncs: the server's documents as last
// seen (so that only those whose ETag changed are read), and this machine's
// own documents with the time of each edit, which hold the edits not yet
// sent (the queue of a machine that was offline).
struct SyncLedger {
    std::string server;           // the folder address and user the rest belongs to
    bool probed = false;          // the conditional-write check has run
    bool ignoresIfMatch = false;  // and found that the server ignores If-Match
    std::map<std::string, SeenDocument> seen;
    ShelfDocument shelf;
    SettingsDocument settings;
    std::map<Text, PositionDocument> positions;  // by book address
};

// The ledger beside a store file: "FILE-sync.json".
Path LedgerFileFor(const Path& storeFile);

// The ledger in `file`; an empty one when there is none. Nothing, with the
// reason, when the file cannot be read or is damaged.
std::optional<SyncLedger> ReadLedger(const Path& file, std::string& problem);
// Replaces the file whole; false when it cannot be written.
bool WriteLedger(const Path& file, const SyncLedger& ledger);

}  // namespace novel
