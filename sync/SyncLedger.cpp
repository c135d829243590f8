/*
 * Saves a SyncLedger as one JSON object in a file and reads it back. The shelf, the settings and
 * each position are stored as JSON strings made by the SyncDocuments writers, so reading reuses
 * ParseShelf, ParseSettings and ParsePosition. Any part those parsers refuse marks the whole
 * ledger as damaged.
 */
#include "sync/SyncLedger.h"

#include <nlohmann/json.hpp>

namespace novel {
namespace {

using Json = nlohmann::json;

std::string Dump(const Json& json) { return json.dump(-1, ' ', false, Json::error_handler_t::replace); }

}  // namespace

// For a store file "books.db", the ledger is "books.db-sync.json".
Path LedgerFileFor(const Path& storeFile) { return storeFile + "-sync.json"; }

std::optional<SyncLedger> ReadLedger(const Path& file, std::string& problem) {
    SyncLedger ledger;
    // No file yet means a first sync: the result is an empty ledger, not a failure.
    if (!FileExists(file)) return ledger;
    const std::optional<Text> text = ReadWholeFile(file);
    // A file that cannot be read becomes a null JSON value, which the object check below refuses.
    const Json json = text ? Json::parse(*text, nullptr, false) : Json();
    // The reason is set before any check, so every early return carries it; it is cleared only on
    // success.
    problem = "the sync ledger " + file + " is damaged";
    if (!json.is_object()) return std::nullopt;
    // A missing or non-string member reads as empty, which below means an empty shelf or settings
    // document.
    const auto string = [&json](const char* key) {
        const auto it = json.find(key);
        return it != json.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    const auto flag = [&json](const char* key) {
        const auto it = json.find(key);
        return it != json.end() && it->is_boolean() && it->get<bool>();
    };
    ledger.server = string("server");
    ledger.probed = flag("probed");
    ledger.ignoresIfMatch = flag("ignoresIfMatch");
    if (const auto seen = json.find("seen"); seen != json.end() && seen->is_object())
        for (const auto& [name, entry] : seen->items()) {
            // Each seen document needs a string etag and body; one bad entry makes the whole
            // ledger damaged.
            if (!entry.is_object() || !entry.value("etag", Json()).is_string() ||
                !entry.value("body", Json()).is_string())
                return std::nullopt;
            ledger.seen[name] = {entry["etag"].get<std::string>(), entry["body"].get<std::string>()};
        }
    std::string inner;
    if (const std::string shelf = string("shelf"); !shelf.empty()) {
        auto parsed = ParseShelf(shelf, inner);
        if (!parsed) return std::nullopt;
        ledger.shelf = std::move(*parsed);
    }
    if (const std::string settings = string("settings"); !settings.empty()) {
        auto parsed = ParseSettings(settings, inner);
        if (!parsed) return std::nullopt;
        ledger.settings = std::move(*parsed);
    }
    if (const auto positions = json.find("positions"); positions != json.end() && positions->is_array())
        for (const Json& entry : *positions) {
            // Each position is a string that holds a position document; when two name the same
            // book, the later one is kept.
            auto parsed = entry.is_string() ? ParsePosition(entry.get<std::string>(), inner) : std::nullopt;
            if (!parsed) return std::nullopt;
            ledger.positions[parsed->book] = std::move(*parsed);
        }
    problem.clear();
    return ledger;
}

bool WriteLedger(const Path& file, const SyncLedger& ledger) {
    Json seen = Json::object();
    for (const auto& [name, document] : ledger.seen)
        seen[name] = {{"etag", document.etag}, {"body", document.body}};
    Json positions = Json::array();
    for (const auto& [book, position] : ledger.positions) positions.push_back(PositionJson(position));
    const Json json{{"format", 1},
                    {"server", ledger.server},
                    {"probed", ledger.probed},
                    {"ignoresIfMatch", ledger.ignoresIfMatch},
                    {"seen", seen},
                    {"shelf", ShelfJson(ledger.shelf)},
                    {"settings", SettingsJson(ledger.settings)},
                    {"positions", positions}};
    return WriteWholeFile(file, Dump(json));
}

}  // namespace novel
