/*
 * Holds a lookup table of phrases as a trie over code points, with the edges kept in one
 * open-addressing hash table, and also validates UTF-8. Add walks a key one code point at a time
 * and creates missing edges through AddChild. AddChild calls Grow so the edge table stays at most
 * half full. Add then records the value at the key's last node. Longest follows the same edges
 * through Child along a text and remembers the best ending it passes. Values are appended to one
 * shared string, and each Match's view points into that string.
 */
#include "convert/PhraseTable.h"

#include <algorithm>

namespace novel {
namespace {

// All bits set marks an unused slot. Its low 42 bits would equal a key only for node and code
// point 0x1FFFFF, and neither occurs, so Child can test for a match before testing for empty.
constexpr std::uint64_t kEmpty = ~std::uint64_t{0};
constexpr std::uint64_t kField = 0x1FFFFF;

// The parent goes in bits 21 to 41 and the code point in bits 0 to 20. AddChild later stores the
// child above them, from bit 42.
std::uint64_t EdgeKey(std::uint32_t node, char32_t code) { return (std::uint64_t{node} << 21) | code; }

std::size_t Slot(std::uint64_t key, std::size_t mask) {
    // The key is mixed by multiplying, and the bits from 32 upward are kept. The table size is
    // always a power of two (1024, then doubled), so `mask` is the size minus one.
    return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 32) & mask;
}

// The code point of the `length` bytes at `bytes` (valid UTF-8).
inline char32_t CodeAt(const unsigned char* bytes, std::size_t length) {
    // Drops the length marker from the lead byte and the 10 prefix from each continuation byte.
    // For example, E4 B8 AD gives 0x4 << 12 | 0x38 << 6 | 0x2D = 0x4E2D.
    switch (length) {
        case 1:
            return bytes[0];
        case 2:
            return ((bytes[0] & 0x1Fu) << 6) | (bytes[1] & 0x3Fu);
        case 3:
            return ((bytes[0] & 0x0Fu) << 12) | ((bytes[1] & 0x3Fu) << 6) | (bytes[2] & 0x3Fu);
        default:
            return ((bytes[0] & 0x07u) << 18) | ((bytes[1] & 0x3Fu) << 12) | ((bytes[2] & 0x3Fu) << 6) |
                   (bytes[3] & 0x3Fu);
    }
}

inline const unsigned char* BytesOf(std::string_view text) {
    return reinterpret_cast<const unsigned char*>(text.data());
}

}  // namespace

bool IsValidUtf8(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size()) {
        const auto lead = static_cast<unsigned char>(text[at]);
        if (lead < 0x80) {
            ++at;
            continue;
        }
        // Below 0xC2 catches stray continuation bytes and the overlong two-byte leads C0 and C1.
        // Above 0xF4 could only begin code points past U+10FFFF.
        if (lead < 0xC2 || lead > 0xF4) return false;
        const std::size_t length = Utf8Length(lead);
        // The whole character must fit before any continuation byte is read.
        if (text.size() - at < length) return false;
        for (std::size_t i = 1; i < length; ++i)
            if ((static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80) return false;
        const char32_t code = CodeAt(BytesOf(text) + at, length);
        // Overlong forms decode below their range (E0 80 80 gives 0), and F4 90 upward decodes
        // past 0x10FFFF. Surrogates are refused at any length.
        if ((length == 3 && code < 0x800) || (length == 4 && (code < 0x10000 || code > 0x10FFFF)) ||
            (code >= 0xD800 && code <= 0xDFFF))
            return false;
        at += length;
    }
    return true;
}

// Probes linearly from the key's slot. An edge with the same parent and code point gives its
// child, and an empty slot ends the search, because an insert never leaves a gap between its home
// slot and where it lands.
std::uint32_t PhraseTable::Child(std::uint32_t node, char32_t code) const {
    if (edges_.empty()) return kNone;
    const std::uint64_t key = EdgeKey(node, code);
    const std::size_t mask = edges_.size() - 1;
    for (std::size_t slot = Slot(key, mask);; slot = (slot + 1) & mask) {
        const std::uint64_t edge = edges_[slot];
        if ((edge & (kField << 21 | kField)) == key) return static_cast<std::uint32_t>(edge >> 42);
        if (edge == kEmpty) return kNone;
    }
}

// Rehashes every stored edge into `size` fresh slots. Only the 42 key bits pick the slot, and the
// child bits move along unchanged.
void PhraseTable::Grow(std::size_t size) {
    const std::vector<std::uint64_t> edges = std::move(edges_);
    edges_.assign(size, kEmpty);
    for (const std::uint64_t edge : edges) {
        if (edge == kEmpty) continue;
        std::size_t slot = Slot(edge & (kField << 21 | kField), size - 1);
        while (edges_[slot] != kEmpty) slot = (slot + 1) & (size - 1);
        edges_[slot] = edge;
    }
}

std::uint32_t PhraseTable::AddChild(std::uint32_t node, char32_t code) {
    const std::uint32_t found = Child(node, code);
    if (found != kNone) return found;
    // New nodes are numbered by endings_.size(). Stopping at kNone keeps every child within 21
    // bits and distinct from the no-child answer.
    if (endings_.size() >= kNone) return kNone;
    // Grows before the insert that would pass half full. For example, with 512 edges in 1024
    // slots, the 513th needs 1026 > 1024, so the table grows to 2048.
    if ((edgeCount_ + 1) * 2 > edges_.size()) Grow(edges_.empty() ? 1024 : edges_.size() * 2);
    const std::uint64_t key = EdgeKey(node, code);
    const std::size_t mask = edges_.size() - 1;
    std::size_t slot = Slot(key, mask);
    while (edges_[slot] != kEmpty) slot = (slot + 1) & mask;
    const auto child = static_cast<std::uint32_t>(endings_.size());
    endings_.emplace_back();
    edges_[slot] = std::uint64_t{child} << 42 | key;
    ++edgeCount_;
    return child;
}

bool PhraseTable::Add(unsigned dictionary, std::string_view key, std::string_view value) {
    if (key.empty()) return true;
    const char32_t first = CodeAt(BytesOf(key), Utf8Length(BytesOf(key)[0]));
    // The first code point is marked so that Longest can turn most positions away without probing.
    // U+4E2D sets bit 45 of word 312, and every code point beyond the BMP shares the single
    // startsAbove_ flag.
    if (first >= 0x10000)
        startsAbove_ = true;
    else
        starts_[first >> 6] |= std::uint64_t{1} << (first & 63);
    std::uint32_t node = 0;
    for (std::size_t at = 0; at < key.size();) {
        const std::size_t length = Utf8Length(BytesOf(key)[at]);
        node = AddChild(node, CodeAt(BytesOf(key) + at, length));
        // A full table reports failure here, and Fill turns that into its "too large" error.
        if (node == kNone) return false;
        at += length;
    }
    Ending& ending = endings_[node];
    // A repeated key keeps its first value. Fill adds dictionaries in order, so that is the lowest
    // dictionary number.
    if (ending.dictionary != kNoDictionary) return true;
    ending.dictionary = static_cast<std::uint8_t>(dictionary);
    ending.valueAt = static_cast<std::uint32_t>(values_.size());
    ending.valueLength = static_cast<std::uint32_t>(value.size());
    values_ += value;
    return true;
}

PhraseTable::Match PhraseTable::Longest(std::string_view text, unsigned dictionaries) const {
    Match best;
    if (text.empty() || dictionaries == 0) return best;
    const unsigned char* bytes = BytesOf(text);
    std::size_t length = Utf8Length(bytes[0]);
    char32_t code = CodeAt(bytes, length);
    if (!MayStart(code)) return best;
    // An earlier dictionary's key beats a later one's, however long: a
    // longer key replaces the best so far only when its dictionary comes no
    // later. A node's ending names the first dictionary that has its key,
    // which is all a group of the first few needs to know.
    auto bestDictionary = static_cast<std::uint8_t>(std::min(dictionaries, unsigned{kNoDictionary}) - 1);
    // bestDictionary starts at the count minus one, and the count is capped so that kNoDictionary,
    // marking nodes that are only prefixes, never qualifies. With dictionaries = 2 it starts at 1.
    // A two-character key from dictionary 1 is taken first. A longer key from dictionary 0 then
    // replaces it and lowers the bar to 0, so any later dictionary-1 key is passed over.
    std::uint32_t node = 0;
    std::size_t at = 0;
    while (true) {
        node = Child(node, code);
        if (node == kNone) break;
        at += length;
        const Ending& ending = endings_[node];
        if (ending.dictionary <= bestDictionary) {
            bestDictionary = ending.dictionary;
            best.length = at;
            best.value = std::string_view(values_.data() + ending.valueAt, ending.valueLength);
        }
        // The walk stops at the end of the text or at the first code point without an edge, so it
        // never reads past `text`.
        if (at == text.size()) break;
        length = Utf8Length(bytes[at]);
        code = CodeAt(bytes + at, length);
    }
    return best;
}

// Counts capacities, so space that is reserved but unused is included.
std::size_t PhraseTable::Bytes() const {
    return endings_.capacity() * sizeof(Ending) + edges_.capacity() * sizeof(std::uint64_t) +
           values_.capacity() + starts_.capacity() * sizeof(std::uint64_t);
}

}  // namespace novel
