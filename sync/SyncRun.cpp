/*
 * Runs one sync between this machine and a WebDAV folder. RunSync reads the ledger, stamps local
 * edits into it and saves it. It then uses an Exchange to list the folder, read every changed
 * document, probe If-Match once, and keep the shelf, the settings and each position document in
 * step by merging them and writing them conditionally. Only when every document is agreed does
 * ApplyAgreed change the local shelf file, store and settings, after which the ledger is saved
 * with the agreed documents as seen. A failure at any step returns a report with its reason and
 * leaves the local edits queued in the ledger.
 */
#include "sync/SyncRun.h"

#include <optional>
#include <set>

#include "library/Bookshelf.h"
#include "runtime/core/Settings.h"
#include "sync/SyncLedger.h"

namespace novel {
namespace {

// The number of attempts per document in Keep: one first write and up to four retries after a 412.
constexpr int kMostTries = 5;
// This is not a synced name, so ReadChanged skips it should it stay in the folder.
constexpr std::string_view kProbeName = ".sync-probe.json";

// A failed step: its reason, for the report.
struct Failed {
    std::string problem;
};

// One sync's talk with the server, counted, and what it learned.
class Exchange {
public:
    // Holds references only; the client, ledger, report and hooks must outlive the Exchange.
    Exchange(const DavClient& client, SyncLedger& ledger, SyncReport& report, const SyncHooks& hooks)
        : client_(client), ledger_(ledger), report_(report), hooks_(hooks) {}

    // The folder's documents and their ETags; the folder is made when missing.
    std::optional<Failed> List() {
        ++report_.requests;
        const DavListing listing = client_.List();
        // A 404 means the folder is missing, so it is made. listed_ then stays empty, so every
        // document is treated as absent and written with If-None-Match.
        if (listing.reply.outcome == FetchOutcome::Ok && listing.reply.status == 404) {
            ++report_.requests;
            const DavReply made = client_.MakeFolder();
            if (!made.Succeeded()) return Failed{DavFailureReason(made)};
            return std::nullopt;
        }
        if (!listing.reply.Succeeded()) return Failed{DavFailureReason(listing.reply)};
        if (!listing.problem.empty()) return Failed{listing.problem};
        for (const DavEntry& entry : listing.entries)
            if (!entry.folder) listed_[entry.name] = entry.etag.empty() ? Text("?") : entry.etag;
        return std::nullopt;
    }

    // Whether the server honours If-Match, found once per folder with a
    // scratch document.
    std::optional<Failed> Probe() {
        // Runs once per folder, because RunSync clears probed when the folder or user changes.
        if (ledger_.probed) return std::nullopt;
        report_.requests += 3;
        const DavReply made = client_.Put(kProbeName, "{}", {});
        if (!made.Succeeded()) return Failed{DavFailureReason(made)};
        // No document can have this ETag, so a server that honours If-Match answers 412; a success
        // means the server ignores the condition.
        const DavReply wrong = client_.Put(kProbeName, "{}", {.ifMatch = "\"no-such-etag\""});
        ledger_.ignoresIfMatch = wrong.Succeeded();
        // The result of removing the scratch document is not checked.
        client_.Delete(kProbeName);
        ledger_.probed = true;
        return std::nullopt;
    }

    const std::map<std::string, Text>& Listed() const { return listed_; }

    // Reads every synced document whose ETag changed and checks that it can
    // be read, before anything is written: a damaged or oversized document
    // ends the sync with the server untouched too.
    std::optional<Failed> ReadChanged() {
        for (const auto& [name, etag] : listed_) {
            const bool shelf = name == kShelfDocumentName;
            // Only the shelf, the settings and position documents are read; any other name in the
            // folder is left alone.
            if (!shelf && name != kSettingsDocumentName && !IsPositionDocumentName(name)) continue;
            const auto seen = ledger_.seen.find(name);
            // Unchanged since the last sync, so Keep will use the ledger's copy.
            if (seen != ledger_.seen.end() && seen->second.etag == etag) continue;
            ++report_.requests;
            const DavReply read = client_.Get(name, shelf ? kMostShelfBytes : kMostDocumentBytes);
            // Gone since the listing, so it is skipped here; Keep meets the 404 again and treats
            // the document as absent.
            if (read.outcome == FetchOutcome::Ok && read.status == 404) continue;
            if (!read.Succeeded()) return Failed{name + ": " + DavFailureReason(read)};
            std::string problem;
            bool readable = false;
            if (shelf) {
                readable = ParseShelf(read.body, problem).has_value();
            } else if (name == kSettingsDocumentName) {
                readable = ParseSettings(read.body, problem).has_value();
            } else if (const auto position = ParsePosition(read.body, problem)) {
                // A position document must sit under the name its own book hashes to, so one
                // book's place cannot arrive under another's name.
                readable = PositionDocumentName(position->book) == name;
                if (!readable) problem = "it names another book";
            }
            if (!readable) return Failed{name + " on the server is refused: " + problem};
            // The reply's ETag is preferred; without one, the listing's ETag is kept.
            fetched_[name] = {read.etag.empty() ? etag : read.etag, read.body};
        }
        return std::nullopt;
    }

    // Keeps one document in step: the server's (read only when its ETag
    // changed) merged with this machine's and written back when they
    // differ, again after a 412. `merged` receives the agreed document.
    template <typename Doc>
    std::optional<Failed> Keep(const std::string& name, std::size_t cap, const std::optional<Doc>& local,
                               std::optional<Doc> (*parse)(std::string_view, std::string&),
                               std::string (*json)(const Doc&), Doc (*merge)(const Doc&, const Doc&),
                               std::optional<Doc>& merged) {
        // No listed ETag means no document on the server, so nothing is read and the write must
        // create it.
        const auto at = listed_.find(name);
        Text etag = at == listed_.end() ? Text() : at->second;
        bool fresh = false;  // read whatever the ledger holds
        for (int attempt = 0; attempt < kMostTries; ++attempt) {
            std::optional<Doc> remote;
            std::string body;
            if (!etag.empty()) {
                const auto seen = ledger_.seen.find(name);
                const auto fetched = fetched_.find(name);
                // On the first attempt, a body read by ReadChanged is used first, then the
                // ledger's copy when its ETag still matches. Otherwise, and after any 412, the
                // document is read again.
                if (!fresh && fetched != fetched_.end()) {
                    body = fetched->second.body;
                    etag = fetched->second.etag;
                } else if (!fresh && seen != ledger_.seen.end() && seen->second.etag == etag) {
                    body = seen->second.body;
                } else {
                    ++report_.requests;
                    const DavReply read = client_.Get(name, cap);
                    if (read.outcome == FetchOutcome::Ok && read.status == 404) {
                        // Deleted meanwhile, so it is treated as absent and the write below uses
                        // If-None-Match.
                        etag.clear();
                    } else if (!read.Succeeded()) {
                        return Failed{name + ": " + DavFailureReason(read)};
                    } else {
                        body = read.body;
                        if (!read.etag.empty()) etag = read.etag;
                    }
                }
            }
            if (!etag.empty()) {
                std::string problem;
                remote = parse(body, problem);
                if (!remote) return Failed{name + " on the server is refused: " + problem};
            }
            // When both are present they are merged; when one is present it is taken; when neither
            // is, there is nothing to keep and merged stays empty.
            merged = remote && local ? merge(*local, *remote) : remote ? remote : local;
            if (!merged) return std::nullopt;
            // The server already holds the merged document, so nothing is written.
            if (remote && *merged == *remote) {
                // A server that lists no ETag has the document read every time.
                agreed_[name] = {etag == "?" ? Text() : etag, body};
                return std::nullopt;
            }
            const std::string out = json(*merged);
            // The hook runs just before each write, retries included.
            if (hooks_.beforeWrite) hooks_.beforeWrite(name);
            ++report_.requests;
            // With an ETag, the write requires the server's copy to be unchanged; without one, it
            // requires that no document exist yet.
            const DavReply written = client_.Put(name, out, {.ifMatch = etag, .mustBeNew = etag.empty()});
            if (written.Succeeded()) {
                // The reply's ETag may be empty, in which case the next sync reads the document
                // again.
                agreed_[name] = {written.etag, out};
                report_.sent.push_back(name);
                return std::nullopt;
            }
            // Only a 412 leads to a retry; any other failure ends the sync.
            if (written.outcome != FetchOutcome::Ok || written.status != 412)
                return Failed{name + ": " + DavFailureReason(written)};
            // Another machine wrote first: read it again and merge.
            fresh = true;
            // The ETag is non-empty here, so the next attempt reads the document again instead of
            // treating it as absent.
            etag = "?";
        }
        return Failed{name + ": still changed by another machine after " + std::to_string(kMostTries) +
                      " tries"};
    }

    // The documents as the server now holds them, for the ledger.
    std::map<std::string, SeenDocument>& Agreed() { return agreed_; }

private:
    const DavClient& client_;
    SyncLedger& ledger_;
    SyncReport& report_;
    const SyncHooks& hooks_;
    std::map<std::string, Text> listed_;
    std::map<std::string, SeenDocument> agreed_;
    std::map<std::string, SeenDocument> fetched_;  // read this sync, before any write
};

// Compares chapter, fraction and offset only, so title and time do not count; the fraction must
// match exactly.
bool SamePlace(const PositionDocument& document, const ReadingPosition& position) {
    return document.chapter == position.chapter && document.fraction == position.fraction &&
           document.offset == position.offset;
}

// This machine's edits since the ledger's documents, stamped with `now`.
void NoteLocalEdits(const SyncPlaces& places, SyncLedger& ledger, SyncTime now) {
    const Path shelfFile = JoinPath(places.programFolder, kBookshelfFileName);
    std::map<Text, NovelRow> onShelf;
    // Rows are keyed by address; for a duplicate address, the first row is kept.
    for (const NovelRow& row : ReadBookshelf(shelfFile).value_or(NovelRows{}))
        onShelf.emplace(row.address, row);
    for (const auto& [address, row] : onShelf) {
        ShelfEntry& entry = ledger.shelf.books[address];
        // A book already on the ledger's shelf keeps its fields and its add time, so an unchanged
        // shelf makes no edit.
        if (entry.OnShelf()) continue;
        entry.book = row;
        // The add must be later than the removal to count: with removed at 1000 and a clock at
        // 900, added becomes 1001.
        entry.added = std::max(now, entry.removed + 1);
    }
    // A book gone from the local shelf is removed at now, or at its add time if that is later.
    // Equal times count as removed, so added 1001 and now 900 give removed 1001, and the book is
    // off the shelf.
    for (auto& [address, entry] : ledger.shelf.books)
        if (entry.OnShelf() && !onShelf.contains(address)) entry.removed = std::max(now, entry.added);

    if (places.store != nullptr) {
        std::set<Text> books;
        // Places are checked for every book on the shelf and for every book whose place the ledger
        // already holds.
        for (const auto& [address, entry] : ledger.shelf.books)
            if (entry.OnShelf()) books.insert(address);
        for (const auto& [book, position] : ledger.positions) books.insert(book);
        for (const Text& book : books) {
            const std::optional<ReadingPosition> here = places.store->Position(book);
            if (!here) continue;
            const auto known = ledger.positions.find(book);
            // An unchanged place keeps its old time, so it does not beat newer places from other
            // machines in a merge.
            if (known != ledger.positions.end() && SamePlace(known->second, *here)) continue;
            const std::optional<StoredChapter> chapter = places.store->Chapter(here->chapter);
            ledger.positions[book] = {book,           here->chapter, chapter ? chapter->title : Text(),
                                      here->fraction, here->offset,  now};
        }
    }

    // A machine that has never synced holds its settings from before it
    // joined (often the defaults the reader wrote): those in the folder win.
    const bool joining = ledger.seen.empty() && ledger.settings.values.empty();
    const auto values = ReadSettingValues(places.programFolder);
    // Only the keys of SyncedSettingKeys travel; a key missing locally is left as the ledger has
    // it.
    for (const std::string& key : SyncedSettingKeys()) {
        const auto it = values.find(key);
        if (it == values.end()) continue;
        // A new or changed value is stamped with now. The exception is a machine that is joining:
        // time 1 lets any value already in the folder win the merge.
        const auto known = ledger.settings.values.find(key);
        if (known == ledger.settings.values.end() || known->second.value != it->second)
            ledger.settings.values[key] = {it->second, joining ? SyncTime{1} : now};
    }
}

// Brings this machine's state to the agreed documents; what changed goes
// into the report.
void ApplyAgreed(const SyncPlaces& places, const SyncLedger& before, const ShelfDocument& shelf,
                 const std::map<Text, PositionDocument>& positions, const SettingsDocument& settings,
                 SyncReport& report) {
    const Path shelfFile = JoinPath(places.programFolder, kBookshelfFileName);
    std::set<Text> present;
    // Rows that the agreed shelf marks removed are dropped. Every other row stays, including books
    // the agreed shelf does not know.
    EditBookshelf(shelfFile, [&](NovelRow& row) {
        const auto it = shelf.books.find(row.address);
        if (it != shelf.books.end() && !it->second.OnShelf()) {
            report.received.push_back("removed from the shelf: " + row.address);
            return RecordEdit::Drop;
        }
        present.insert(row.address);
        return RecordEdit::Keep;
    });
    // Books on the agreed shelf but not in the file are appended, and reported only when the
    // append succeeds.
    for (const auto& [address, entry] : shelf.books)
        if (entry.OnShelf() && !present.contains(address) && AppendBookRecord(shelfFile, entry.book))
            report.received.push_back("added to the shelf: " + address);

    if (places.store != nullptr)
        for (const auto& [book, position] : positions) {
            const std::optional<ReadingPosition> here = places.store->Position(book);
            if (here && SamePlace(position, *here)) continue;
            // A place changed here since the sync began is kept for the next one.
            const auto noted = before.positions.find(book);
            // At this point, before still holds the places that NoteLocalEdits noted. A local
            // place that differs from them was moved during the sync, so it is kept and sent next
            // time.
            if (here && (noted == before.positions.end() || !SamePlace(noted->second, *here))) continue;
            if (places.store->SavePosition(book, {position.chapter, position.fraction, position.offset})
                    .Ok()) {
                report.received.push_back("place in " + book + ": " + position.chapter);
                report.placesTaken.push_back(position);
            }
        }

    const auto values = ReadSettingValues(places.programFolder);
    for (const auto& [key, value] : settings.values) {
        const auto it = values.find(key);
        // Settings already at the agreed value are not rewritten.
        if (it != values.end() && it->second == value.value) continue;
        if (WriteSetting(places.programFolder, key, value.value))
            report.received.push_back("setting " + key + "=" + value.value);
    }
}

}  // namespace

const std::vector<std::string>& SyncedSettingKeys() {
    static const std::vector<std::string> keys = {
        "theme",      "font",    "line-height",   "paragraph-spacing",
        "text-width", "margins", "click-to-turn", "convert"};
    return keys;
}

SyncReport RunSync(const DavClient& client, const SyncPlaces& places, SyncTime now, const SyncHooks& hooks) {
    SyncReport report;
    const auto fail = [&report](std::string problem) {
        report.problem = std::move(problem);
        return report;
    };
    // A refused address ends the run before the ledger is read or any request is sent.
    if (const std::string problem = DavAddressProblem(client.Account().folder); !problem.empty())
        return fail(problem);
    std::string problem;
    std::optional<SyncLedger> read = ReadLedger(places.ledger, problem);
    if (!read) return fail(problem);
    SyncLedger ledger = std::move(*read);
    // The ledger belongs to one folder and user. On a change, the seen copies and the probe result
    // are dropped, while this machine's documents stay and are merged into the new folder.
    const std::string server = client.Account().folder + "\n" + client.Account().user;
    if (ledger.server != server) {
        ledger.server = server;
        ledger.seen.clear();
        ledger.probed = false;
    }
    NoteLocalEdits(places, ledger, now);
    // The edits are kept with their times even when the server cannot be reached.
    if (!WriteLedger(places.ledger, ledger)) return fail("cannot write the sync ledger " + places.ledger);

    Exchange exchange(client, ledger, report, hooks);
    if (auto failed = exchange.List()) return fail(failed->problem);
    // ReadChanged runs before the probe, so a refused document ends the sync before any write, the
    // scratch one included.
    if (auto failed = exchange.ReadChanged()) return fail(failed->problem);
    if (auto failed = exchange.Probe()) return fail(failed->problem);
    if (ledger.ignoresIfMatch)
        report.warnings.push_back(
            "the server ignores If-Match: two machines writing at the same moment may lose one edit");

    std::optional<ShelfDocument> shelf;
    // The ledger's shelf always converts to a present optional, so a successful Keep always leaves
    // a merged shelf; the same holds for the settings.
    if (auto failed = exchange.Keep<ShelfDocument>(std::string(kShelfDocumentName), kMostShelfBytes,
                                                   ledger.shelf, ParseShelf, ShelfJson, MergeShelf, shelf))
        return fail(failed->problem);
    std::optional<SettingsDocument> settings;
    if (auto failed = exchange.Keep<SettingsDocument>(std::string(kSettingsDocumentName), kMostDocumentBytes,
                                                      ledger.settings, ParseSettings, SettingsJson,
                                                      MergeSettings, settings))
        return fail(failed->problem);

    // Every book's place this machine or the server knows.
    std::map<std::string, std::optional<PositionDocument>> places_by_name;
    // Position documents are named by the hash of each book this machine knows. Listed names
    // without a local place are added empty, so places from other machines are read and adopted.
    for (const auto& [book, position] : ledger.positions)
        places_by_name[PositionDocumentName(book)] = position;
    for (const auto& [name, etag] : exchange.Listed())
        if (IsPositionDocumentName(name)) places_by_name.try_emplace(name);
    std::map<Text, PositionDocument> positions;
    for (const auto& [name, local] : places_by_name) {
        std::optional<PositionDocument> merged;
        if (auto failed = exchange.Keep<PositionDocument>(name, kMostDocumentBytes, local, ParsePosition,
                                                          PositionJson, MergePosition, merged))
            return fail(failed->problem);
        if (merged) positions[merged->book] = *merged;
    }

    // Every write was accepted: this machine takes the agreed documents.
    ApplyAgreed(places, ledger, shelf.value_or(ShelfDocument{}), positions,
                settings.value_or(SettingsDocument{}), report);
    // ApplyAgreed has to run first, because it compares local places with the ledger's noted
    // places, which are replaced here.
    ledger.shelf = shelf.value_or(ShelfDocument{});
    ledger.settings = settings.value_or(SettingsDocument{});
    ledger.positions = positions;
    // Seen now holds exactly the documents kept in this run, with the ETags they were agreed
    // under.
    ledger.seen = std::move(exchange.Agreed());
    if (!WriteLedger(places.ledger, ledger)) return fail("cannot write the sync ledger " + places.ledger);
    // Set only after every write and the ledger save have succeeded.
    report.inStep = true;
    return report;
}

}  // namespace novel
