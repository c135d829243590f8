/*
 * Turns a notice document fetched as hexadecimal text into a RemoteNotice. HexToBytes gives the
 * bytes, NoticeCipher deciphers them with the key, and ParseNotice matches the result against
 * NoticePattern. The pattern's groups fill the version, the message, the three image slots and the
 * text ad. Each value that begins with the empty-slot marker is cut to the marker itself, so
 * SlotFilled reads it as empty. BytesToHex turns bytes back into hexadecimal text, and
 * VersionVerdict turns the parsed version into the status line.
 */
#include "library/RemoteNotice.h"

#include "net/RegexExtract.h"
#include "runtime/core/Texts.h"

namespace novel {
namespace {

int HexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

Text AsSlot(const Text& value) {
    // A value that only starts with the marker, followed by any other bytes, still becomes the
    // bare marker and so counts as empty.
    return value.compare(0, kEmptySlot.size(), kEmptySlot) == 0 ? Text(kEmptySlot) : value;
}

}  // namespace

Text HexToBytes(std::string_view hex) {
    Text out;
    out.reserve(hex.size() / 2 + 1);
    std::size_t i = 0;
    for (; i + 1 < hex.size(); i += 2)
        out.push_back(static_cast<char>(16 * HexDigitValue(hex[i]) + HexDigitValue(hex[i + 1])));
    // "ABC" gives the byte 0xAB, then the byte 0x0C.
    if (i < hex.size()) out.push_back(static_cast<char>(HexDigitValue(hex[i])));
    return out;
}

Text BytesToHex(std::string_view bytes) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    Text out;
    out.reserve(bytes.size() * 2);
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        out.push_back(kHex[b >> 4]);
        out.push_back(kHex[b & 0x0F]);
    }
    return out;
}

Text NoticeCipher(std::string_view data, std::string_view key) {
    unsigned char s[256];
    unsigned char k[256];
    for (int x = 0; x < 256; ++x) {
        s[x] = static_cast<unsigned char>(x);
        k[x] = key.empty() ? 0 : static_cast<unsigned char>(key[static_cast<std::size_t>(x) % key.size()]);
    }
    // The counters i and j hold "table position + 1", and are carried in that form.
    int j = 0;
    for (int x = 0; x < 256; ++x) {
        // Every new j is the old j plus s[x] plus k[x], taken mod 256, plus one, so the extra one
        // is carried into the next step's sum; s[j - 1] is the entry it stands for.
        j = ((j + s[x] + k[x]) % 256) + 1;
        std::swap(s[x], s[j - 1]);
    }
    Text out(data);
    int i = 0;
    j = 0;
    for (char& c : out) {
        // From i = 0, i runs 2, 4, 6, ..., 256 and then back to 2, so the positions i - 1 used are
        // 1, 3, 5, ..., 255.
        i = ((i + 1) % 256) + 1;
        j = ((j + s[i - 1]) % 256) + 1;
        std::swap(s[i - 1], s[j - 1]);
        // t is a plain table position in 0..255, not carried in the plus-one form.
        const int t = (s[i - 1] + s[j - 1]) % 256;
        c = static_cast<char>(static_cast<unsigned char>(c) ^ s[t]);
    }
    return out;
}

Text NoticePattern() {
    const Text eol = "\\r?\\n";
    const Text value = "([^\\r\\n]*)";
    Text p = "(.*?)" + eol;
    // Only the digits right after the version key are captured, and the rest of that line is
    // skipped; a line with no digits there gives an empty group.
    p += Text(texts::kNoticeVersionKey) + "(\\d*)[^\\r\\n]*" + eol;
    p += Text(texts::kNoticeMessageKey) + value + eol;
    p += Text(texts::kNoticeImageAd1Key) + value + eol;
    p += Text(texts::kNoticeImageAd2Key) + value + eol;
    p += Text(texts::kNoticeImageAd3Key) + value + eol;
    // The text ad's line needs no line end, so the document may stop right after its value.
    p += Text(texts::kNoticeTextAdKey) + value;
    return p;
}

std::optional<RemoteNotice> ParseNotice(std::string_view document) {
    TextTable found;
    if (!RegexExtract(document, NoticePattern(), found)) return std::nullopt;
    RemoteNotice notice;
    // Only the first match, row 1, is read; group 1, the leading line, is not kept.
    notice.latestVersion = TextToInt(found.At(1, 2));
    notice.message = AsSlot(found.At(1, 3));
    for (std::size_t k = 0; k < 3; ++k) notice.imageAds[k] = AsSlot(found.At(1, 4 + k));
    notice.textAd = AsSlot(found.At(1, 7));
    return notice;
}

std::optional<RemoteNotice> DecodeNoticeDocument(std::string_view hexDocument, std::string_view key) {
    return ParseNotice(NoticeCipher(HexToBytes(hexDocument), key));
}

Text VersionVerdict(std::int32_t latestVersion) {
    // Only an exact match counts as up to date; any other number, older or newer, is reported as
    // the latest version.
    if (latestVersion == kProgramVersion) return Text(texts::kUpToDate);
    return Text(texts::kLatestVersionPrefix) + IntToText(latestVersion) + Text(texts::kLatestVersionSuffix);
}

}  // namespace novel
