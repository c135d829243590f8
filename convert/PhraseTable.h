#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace novel {

// One step's dictionaries, merged into a trie over code points: the phrases
// a conversion step (or the segmentation) looks up at each place of a text.
// Several dictionaries may feed one table, in the order the configuration
// names them; a lookup answers as a group of them does: the first
// dictionary that knows any prefix of the text wins, with its longest one.
// Built once, then read by any number of threads.
class PhraseTable {
public:
    // The key's longest matching prefix: its length in bytes (0 when no key
    // matches) and the phrase it becomes.
    struct Match {
        std::size_t length = 0;
        std::string_view value;
    };

    // Adds `key` → `value` for the dictionary numbered `dictionary` (its
    // place in the group, from 0, below 250). Both are valid UTF-8; an empty
    // key is ignored. A key added twice keeps the first dictionary's value.
    // False when the table is full (two million trie nodes).
    bool Add(unsigned dictionary, std::string_view key, std::string_view value);

    // The longest key that starts `text` (valid UTF-8), chosen as above
    // among the first `dictionaries` dictionaries: a table made for a group
    // serves any group that begins with the same dictionaries.
    Match Longest(std::string_view text, unsigned dictionaries) const;

    // Bytes the table holds, for the figures.
    std::size_t Bytes() const;

private:
    static constexpr std::uint32_t kNone = 0x1FFFFF;
    static constexpr std::uint8_t kNoDictionary = 0xFF;

    // What a node's path spells, when it is a key.
    struct Ending {
        std::uint32_t valueAt = 0;
        std::uint32_t valueLength = 0;
        std::uint8_t dictionary = kNoDictionary;
    };

    std::uint32_t Child(std::uint32_t node, char32_t code) const;
    std::uint32_t AddChild(std::uint32_t node, char32_t code);
    void Grow(std::size_t size);
    bool MayStart(char32_t code) const {
        return code >= 0x10000 ? startsAbove_ : (starts_[code >> 6] >> (code & 63)) & 1;
    }

    // Node 0 is the root. Edges live in one open-addressing hash table keyed
    // by (parent, code point), at most half full: a miss, the common answer
    // past the first character, costs one or two probes. An edge is one
    // word: child, parent and code point, 21 bits each, so that a probe
    // reads one cache line.
    std::vector<Ending> endings_{Ending{}};
    std::vector<std::uint64_t> edges_;
    std::size_t edgeCount_ = 0;
    std::string values_;
    // Which characters of the Basic Multilingual Plane start a key: most of
    // a text starts none of a phrase table's keys.
    std::vector<std::uint64_t> starts_ = std::vector<std::uint64_t>(0x10000 / 64);
    bool startsAbove_ = false;
};

// The length of the UTF-8 character `lead` starts (valid UTF-8 assumed).
inline std::size_t Utf8Length(unsigned char lead) {
    return lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
}

// Whether `text` is well-formed UTF-8: no stray, missing or overlong bytes,
// no surrogates, nothing past U+10FFFF.
bool IsValidUtf8(std::string_view text);

}  // namespace novel
