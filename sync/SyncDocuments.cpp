/*
 * Turns the synced shelf, reading positions and settings into JSON and back, and merges two copies
 * of each. The writers convert every program text to UTF-8 and stamp format 1. The parsers go
 * through Document, which accepts only a JSON object of that format, then check each member and
 * refuse the whole text at the first malformed one. The merges choose values by SyncTime through
 * Later, which settles equal times by comparing the values themselves, so swapping the two
 * arguments gives the same result.
 */
#include "sync/SyncDocuments.h"

#include <cstdio>
#include <nlohmann/json.hpp>
#include <tuple>

#include "runtime/core/Gbk.h"

namespace novel {
namespace {

using Json = nlohmann::json;

// The only format the writers stamp and Document accepts; any other value, or 1.0 written as a
// float, makes a document unreadable.
constexpr int kFormat = 1;

// Texts are made valid UTF-8 on the way in, so dumping never throws; a
// stray byte would become U+FFFD rather than end the process.
std::string Dump(const Json& json) { return json.dump(-1, ' ', false, Json::error_handler_t::replace); }

// Utf8 is applied to every text that is written and Program to every string that is read, so keys
// such as a book's address are compared in the program's own encoding.
std::string Utf8(std::string_view text) { return Gb18030ToUtf8(text); }
Text Program(const std::string& utf8) { return Utf8ToGb18030(utf8); }

// A parsed text that is an object of this format; the reason otherwise.
std::optional<Json> Document(std::string_view text, std::string_view kind, std::string& problem) {
    // With exceptions off, invalid JSON yields a discarded value instead of throwing, so a damaged
    // document becomes a reason rather than an exception.
    Json json = Json::parse(text.begin(), text.end(), nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        problem = "the " + std::string(kind) + " document is not JSON";
        return std::nullopt;
    }
    const auto format = json.find("format");
    if (format == json.end() || !format->is_number_integer() || format->get<int>() != kFormat) {
        problem = "the " + std::string(kind) + " document has an unknown format";
        return std::nullopt;
    }
    return json;
}

// The string member `key`, or nothing when missing or not a string.
std::optional<std::string> StringOf(const Json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

// Like StringOf, but for integer members; a number with a fraction, such as 3.5, counts as
// missing.
std::optional<std::int64_t> IntegerOf(const Json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end() || !it->is_number_integer()) return std::nullopt;
    return it->get<std::int64_t>();
}

// Which of two equal-time values wins, the same on every machine.
template <typename T>
const T& Later(const T& a, SyncTime aTime, const T& b, SyncTime bTime, bool aGreater) {
    // With different times the later value wins; with equal times aGreater decides. Callers
    // compute aGreater as a >= b, so swapped arguments still pick the same value: with a and b
    // both at time 100 and a greater, Later(a, 100, b, 100, true) and Later(b, 100, a, 100, false)
    // both return a.
    if (aTime != bTime) return aTime > bTime ? a : b;
    return aGreater ? a : b;
}

auto RowTuple(const NovelRow& r) {
    return std::tie(r.name, r.address, r.latestChapter, r.author, r.words, r.updated, r.status);
}

}  // namespace

ShelfDocument MergeShelf(const ShelfDocument& a, const ShelfDocument& b) {
    ShelfDocument merged = a;
    for (const auto& [address, theirs] : b.books) {
        const auto it = merged.books.find(address);
        if (it == merged.books.end()) {
            merged.books.emplace(address, theirs);
            continue;
        }
        ShelfEntry& ours = it->second;
        // This must run before the max below, so the two original add times are compared: with
        // ours.added 5 and theirs.added 9, theirs' fields win and added becomes 9.
        ours.book = Later(ours.book, ours.added, theirs.book, theirs.added,
                          RowTuple(ours.book) >= RowTuple(theirs.book));
        ours.added = std::max(ours.added, theirs.added);
        ours.removed = std::max(ours.removed, theirs.removed);
    }
    return merged;
}

PositionDocument MergePosition(const PositionDocument& a, const PositionDocument& b) {
    // At equal times, the place that compares greater as chapter, then fraction, then offset, then
    // title counts as further on.
    const auto further = [](const PositionDocument& p) {
        return std::tie(p.chapter, p.fraction, p.offset, p.title);
    };
    return Later(a, a.time, b, b.time, further(a) >= further(b));
}

SettingsDocument MergeSettings(const SettingsDocument& a, const SettingsDocument& b) {
    SettingsDocument merged = a;
    for (const auto& [key, theirs] : b.values) {
        const auto it = merged.values.find(key);
        if (it == merged.values.end())
            merged.values.emplace(key, theirs);
        else
            it->second =
                Later(it->second, it->second.time, theirs, theirs.time, it->second.value >= theirs.value);
    }
    return merged;
}

std::string PositionDocumentName(std::string_view book) {
    // FNV-1a over the address's bytes. Each byte is taken as unsigned, so the name is the same
    // whether char is signed or not.
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : book) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    // Sixteen zero-padded lowercase hex digits plus the terminating null; a hash of 0xff becomes
    // 00000000000000ff.
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
    return "position-" + std::string(hex) + ".json";
}

bool IsPositionDocumentName(std::string_view name) {
    // That is 9 for "position-", 16 hex digits and 5 for ".json", the 30 characters of every name
    // PositionDocumentName makes.
    return name.size() == 9 + 16 + 5 && name.starts_with("position-") && name.ends_with(".json");
}

std::string ShelfJson(const ShelfDocument& shelf) {
    Json books = Json::object();
    for (const auto& [address, entry] : shelf.books) {
        Json fields = Json::array();
        // The fields go in as an array in ForEachField's order, and ParseShelf reads them back in
        // that same order, so the two must agree.
        ForEachField(entry.book, [&](const Text& field) { fields.push_back(Utf8(field)); });
        // Removed books are written too, with both times, so a removal is carried to every
        // machine.
        books[Utf8(address)] = {{"fields", fields}, {"added", entry.added}, {"removed", entry.removed}};
    }
    return Dump(Json{{"format", kFormat}, {"books", books}});
}

std::string PositionJson(const PositionDocument& p) {
    return Dump(Json{{"format", kFormat},
                     {"book", Utf8(p.book)},
                     {"chapter", Utf8(p.chapter)},
                     {"title", Utf8(p.title)},
                     {"fraction", p.fraction},
                     {"offset", p.offset},
                     {"time", p.time}});
}

std::string SettingsJson(const SettingsDocument& settings) {
    Json values = Json::object();
    for (const auto& [key, value] : settings.values)
        values[Utf8(key)] = {{"value", Utf8(value.value)}, {"time", value.time}};
    return Dump(Json{{"format", kFormat}, {"settings", values}});
}

std::optional<ShelfDocument> ParseShelf(std::string_view text, std::string& problem) {
    const std::optional<Json> json = Document(text, "shelf", problem);
    if (!json) return std::nullopt;
    const auto books = json->find("books");
    if (books == json->end() || !books->is_object()) {
        problem = "the shelf document has no books";
        return std::nullopt;
    }
    ShelfDocument shelf;
    for (const auto& [address, entry] : books->items()) {
        // A book that is not an object gets end() and nullopt here, so the single check below
        // refuses it along with a missing or wrongly sized fields array or missing times.
        const auto fields = entry.is_object() ? entry.find("fields") : entry.end();
        const auto added = entry.is_object() ? IntegerOf(entry, "added") : std::nullopt;
        const auto removed = entry.is_object() ? IntegerOf(entry, "removed") : std::nullopt;
        if (fields == entry.end() || !fields->is_array() || fields->size() != kNovelRowFields || !added ||
            !removed) {
            problem = "the shelf document has a malformed book";
            return std::nullopt;
        }
        ShelfEntry book{{}, *added, *removed};
        std::size_t i = 0;
        bool strings = true;
        // Fills the row field by field in the order ShelfJson wrote them; a non-string element is
        // noted rather than converted.
        ForEachField(book.book, [&](Text& field) {
            const Json& value = (*fields)[i++];
            strings = strings && value.is_string();
            if (value.is_string()) field = Program(value.get<std::string>());
        });
        // The row's own address must equal its key, so the map key and the record never disagree.
        if (!strings || book.book.address != Program(address)) {
            problem = "the shelf document has a malformed book";
            return std::nullopt;
        }
        shelf.books.emplace(Program(address), std::move(book));
    }
    return shelf;
}

std::optional<PositionDocument> ParsePosition(std::string_view text, std::string& problem) {
    const std::optional<Json> json = Document(text, "position", problem);
    if (!json) return std::nullopt;
    const auto book = StringOf(*json, "book"), chapter = StringOf(*json, "chapter"),
               title = StringOf(*json, "title");
    const auto offset = IntegerOf(*json, "offset"), time = IntegerOf(*json, "time");
    // The fraction may be any JSON number, an integer one included; get<double> converts it.
    const auto fraction = json->find("fraction");
    if (!book || !chapter || !title || !offset || !time || fraction == json->end() ||
        !fraction->is_number()) {
        problem = "the position document lacks a field";
        return std::nullopt;
    }
    return PositionDocument{Program(*book),          Program(*chapter), Program(*title),
                            fraction->get<double>(), *offset,           *time};
}

std::optional<SettingsDocument> ParseSettings(std::string_view text, std::string& problem) {
    const std::optional<Json> json = Document(text, "settings", problem);
    if (!json) return std::nullopt;
    const auto values = json->find("settings");
    if (values == json->end() || !values->is_object()) {
        problem = "the settings document has no settings";
        return std::nullopt;
    }
    SettingsDocument settings;
    // Each setting must be an object with a string value and an integer time; one bad setting
    // refuses the whole document.
    for (const auto& [key, entry] : values->items()) {
        const auto value = entry.is_object() ? StringOf(entry, "value") : std::nullopt;
        const auto time = entry.is_object() ? IntegerOf(entry, "time") : std::nullopt;
        if (!value || !time) {
            problem = "the settings document has a malformed setting";
            return std::nullopt;
        }
        settings.values.emplace(Program(key), SettingValue{Program(*value), *time});
    }
    return settings;
}

}  // namespace novel
