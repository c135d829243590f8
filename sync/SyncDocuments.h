#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/core/BookRows.h"
#include "runtime/core/Text.h"

namespace novel {

// Milliseconds since the epoch: when an edit was made (or first seen).
using SyncTime = std::int64_t;

// One book of the synced shelf. The book is on the shelf while its latest
// add is later than its latest removal; a removal at the same moment wins.
struct ShelfEntry {
    NovelRow book;  // the record's seven fields, as of the latest add
    SyncTime added = 0;
    SyncTime removed = 0;

    bool OnShelf() const { return added > removed; }
    bool operator==(const ShelfEntry&) const = default;
};

// The shelf as a set keyed by the book's address; removed books stay with
// their removal time, so a removal reaches every machine.
struct ShelfDocument {
    std::map<Text, ShelfEntry> books;
    bool operator==(const ShelfDocument&) const = default;
};

// Where the reader was in one book, and when.
struct PositionDocument {
    Text book;  // the book's address
    Text chapter;
    Text title;
    double fraction = 0.0;
    std::int64_t offset = 0;
    SyncTime time = 0;
    bool operator==(const PositionDocument&) const = default;
};

struct SettingValue {
    std::string value;
    SyncTime time = 0;
    bool operator==(const SettingValue&) const = default;
};

// Reading settings, each with the time it was set.
struct SettingsDocument {
    std::map<std::string, SettingValue> values;
    bool operator==(const SettingsDocument&) const = default;
};

// The merges. Each is commutative and idempotent, so every machine that
// merges the same edits ends with the same document, whatever the order.
// A book: the later add and the later removal both count; its fields come
// with the later add.
ShelfDocument MergeShelf(const ShelfDocument& a, const ShelfDocument& b);
// The later place wins; at the same moment, the one further on.
PositionDocument MergePosition(const PositionDocument& a, const PositionDocument& b);
// Per setting, the later value wins.
SettingsDocument MergeSettings(const SettingsDocument& a, const SettingsDocument& b);

// The documents' names in the synced folder.
inline constexpr std::string_view kShelfDocumentName = "shelf.json";
inline constexpr std::string_view kSettingsDocumentName = "settings.json";
// "position-<16 hex digits of the address's FNV-1a hash>.json"
std::string PositionDocumentName(std::string_view book);
bool IsPositionDocumentName(std::string_view name);

// The largest document a sync reads; a bigger one is refused.
inline constexpr std::size_t kMostShelfBytes = std::size_t{16} << 20;
inline constexpr std::size_t kMostDocumentBytes = std::size_t{256} << 10;

// The documents as JSON (UTF-8; the program's texts are GB18030 inside).
std::string ShelfJson(const ShelfDocument& shelf);
std::string PositionJson(const PositionDocument& position);
std::string SettingsJson(const SettingsDocument& settings);

// Reading them back; nothing, with the reason in `problem`, when the text
// is not such a document.
std::optional<ShelfDocument> ParseShelf(std::string_view json, std::string& problem);
std::optional<PositionDocument> ParsePosition(std::string_view json, std::string& problem);
std::optional<SettingsDocument> ParseSettings(std::string_view json, std::string& problem);

}  // namespace novel
