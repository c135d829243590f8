#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/core/Files.h"
#include "store/ChapterStore.h"
#include "sync/DavClient.h"
#include "sync/SyncDocuments.h"

namespace novel {

// This machine's state that a sync keeps in step.
struct SyncPlaces {
    Path programFolder;             // the bookshelf file and settings.ini
    ChapterStore* store = nullptr;  // the reading places
    Path ledger;                    // LedgerFileFor(the store's file)
};

// Calls into a running sync, for tests that hold it at a moment.
struct SyncHooks {
    // Before each write of a document.
    std::function<void(std::string_view name)> beforeWrite;
};

// How one sync went.
struct SyncReport {
    bool inStep = false;
    std::string problem;                // why it could not sync ("401 wrong user or password")
    std::vector<std::string> sent;      // documents written to the server
    std::vector<std::string> received;  // what the server's documents changed here
    std::vector<std::string> warnings;
    // Places another machine set that this one took, for the window to
    // offer a jump to.
    std::vector<PositionDocument> placesTaken;

    std::size_t requests = 0;  // requests sent to the server
};

// The reading settings of settings.ini that are synced.
const std::vector<std::string>& SyncedSettingKeys();

// One sync: this machine's edits since the last one are noted (at `now`),
// the folder listed, the documents that changed read, merged and written
// back conditionally; this machine's state changes only once every write
// was accepted.
SyncReport RunSync(const DavClient& client, const SyncPlaces& places, SyncTime now,
                   const SyncHooks& hooks = {});

}  // namespace novel
