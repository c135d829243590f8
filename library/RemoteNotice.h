#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "runtime/core/Text.h"

namespace novel {

// The program's own version; the notice's latest version is compared with it.
inline constexpr std::int32_t kProgramVersion = 12;

// The value that marks an empty slot of the notice.
inline constexpr std::string_view kEmptySlot = "flase";

// The decoded notice document. Empty texts until a notice has been applied;
// an empty text is not "flase", so every slot then counts as filled.
struct RemoteNotice {
    std::int32_t latestVersion = 0;
    Text message;
    std::array<Text, 3> imageAds;
    Text textAd;
};

// Two hexadecimal digits per byte, high digit first, either letter case. A
// final single digit gives a byte of its own value. Characters that are not
// hexadecimal digits count as -1, which gives bytes that no notice matches.
Text HexToBytes(std::string_view hex);

// Upper-case hexadecimal digits of `bytes`, two per byte.
Text BytesToHex(std::string_view bytes);

// The notice stream cipher: combines `data` with a key stream by exclusive or,
// so the same call enciphers and deciphers. Its counters run one ahead of the
// table positions they stand for, as the notice documents in use require.
Text NoticeCipher(std::string_view data, std::string_view key);

// The pattern whose seven groups capture the leading line and the values of
// the six keyed lines, in order.
Text NoticePattern();

// Fills a notice from a deciphered document; nothing when it does not match.
std::optional<RemoteNotice> ParseNotice(std::string_view document);

// hex text -> bytes -> deciphered -> parsed.
std::optional<RemoteNotice> DecodeNoticeDocument(std::string_view hexDocument, std::string_view key);

// The status line text for a notice's latest version.
Text VersionVerdict(std::int32_t latestVersion);

// True when a slot holds an address (or a message), that is, it is not "flase".
inline bool SlotFilled(std::string_view value) { return value != kEmptySlot; }

}  // namespace novel
