#include "runtime/core/Gbk.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>

namespace novel {
namespace {

// One iconv descriptor, closed when the conversion is done.
class Converter {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Converter() {
        if (Valid()) iconv_close(cd_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool Valid() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    // Converts `in`; an input character that is invalid, truncated or missing
    // from the target encoding is skipped (`unitSize` bytes, or the whole
    // character the source encoding says starts there) and `replacement`
    // (already in the target encoding) written instead. `replaced` counts them.
    std::string Run(std::string_view in, std::size_t unitSize, std::string_view replacement,
                    std::size_t* replaced = nullptr, std::size_t (*unitAt)(std::string_view) = nullptr) {
        std::string out;
        if (!Valid() || in.empty()) return out;
        out.resize(in.size() * 2 + 16);
        char* src = const_cast<char*>(in.data());
        std::size_t srcLeft = in.size();
        std::size_t used = 0;
        while (srcLeft > 0) {
            char* dst = out.data() + used;
            std::size_t dstLeft = out.size() - used;
            const std::size_t rc = iconv(cd_, &src, &srcLeft, &dst, &dstLeft);
            used = out.size() - dstLeft;
            if (rc != static_cast<std::size_t>(-1)) break;
            if (errno == E2BIG) {
                out.resize(out.size() * 2);
                continue;
            }
            // EILSEQ or EINVAL: replace one unit and go on.
            const std::size_t unit = unitAt ? unitAt(std::string_view(src, srcLeft)) : unitSize;
            const std::size_t skip = std::min(std::max<std::size_t>(unit, 1), srcLeft);
            if (replaced) ++*replaced;
            src += skip;
            srcLeft -= skip;
            if (out.size() - used < replacement.size()) out.resize(out.size() * 2 + replacement.size());
            out.replace(used, replacement.size(), replacement);
            used += replacement.size();
            iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        }
        out.resize(used);
        return out;
    }

private:
    iconv_t cd_;
};

// The length of the UTF-8 sequence that starts `bytes` (1 for a stray byte),
// so that a character the target lacks is replaced once, not once a byte.
std::size_t Utf8UnitAt(std::string_view bytes) {
    const auto lead = static_cast<unsigned char>(bytes[0]);
    std::size_t length = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : lead < 0xF8 ? 4 : 1;
    for (std::size_t i = 1; i < length; ++i)
        if (i >= bytes.size() || (static_cast<unsigned char>(bytes[i]) & 0xC0) != 0x80) return 1;
    return length;
}

// The length of the GB18030 character that starts `bytes`, 1 when it is not
// a whole valid one (so that a broken lead byte does not swallow the next).
std::size_t Gb18030UnitAt(std::string_view bytes) {
    const auto at = [&](std::size_t i) {
        return i < bytes.size() ? static_cast<unsigned char>(bytes[i]) : 0;
    };
    if (at(0) < 0x81 || at(0) == 0xFF) return 1;
    if (at(1) >= 0x30 && at(1) <= 0x39)
        return at(2) >= 0x81 && at(2) <= 0xFE && at(3) >= 0x30 && at(3) <= 0x39 ? 4 : 1;
    return (at(1) >= 0x40 && at(1) <= 0xFE && at(1) != 0x7F) ? 2 : 1;
}

// ASCII is the same bytes in GB18030 and UTF-8: such a text needs no
// converter (opening one costs more than most conversions).
bool IsAscii(std::string_view text) {
    for (const char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

// The program's own encoding, as iconv names it.
constexpr const char* kInternal = "GB18030";

}  // namespace

std::string GbkToUtf8(std::string_view gbk) {
    if (IsAscii(gbk)) return std::string(gbk);
    return Converter("UTF-8", kInternal).Run(gbk, 1, "\xEF\xBF\xBD", nullptr, Gb18030UnitAt);
}

Text Utf8ToGbk(std::string_view utf8) {
    if (IsAscii(utf8)) return Text(utf8);
    return Converter(kInternal, "UTF-8").Run(utf8, 1, "?", nullptr, Utf8UnitAt);
}

std::string Gb18030ToUtf8(std::string_view gb18030) { return GbkToUtf8(gb18030); }

Text Utf8ToGb18030(std::string_view utf8) {
    // GB18030 holds every Unicode character; only broken UTF-8 is replaced.
    return Converter(kInternal, "UTF-8").Run(utf8, 1, "\x84\x31\xA4\x37", nullptr, Utf8UnitAt);
}

Text Utf8ToGbk(std::string_view utf8, std::size_t* unmappable) {
    std::size_t count = 0;
    Text out = Converter("GBK", "UTF-8").Run(utf8, 1, "?", &count, Utf8UnitAt);
    if (unmappable) *unmappable += count;
    return out;
}

std::optional<std::string> CharsetToUtf8(std::string_view bytes, const char* charset) {
    Converter converter("UTF-8", charset);
    if (!converter.Valid()) return std::nullopt;
    return converter.Run(bytes, 1, "\xEF\xBF\xBD");
}

std::u16string GbkToUtf16(std::string_view gbk) {
    const std::string bytes = Converter("UTF-16LE", kInternal).Run(gbk, 1, std::string_view("\xFD\xFF", 2));
    std::u16string out(bytes.size() / 2, u'\0');
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                       (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
    return out;
}

Text Utf16ToGbk(std::u16string_view utf16) {
    std::string bytes(utf16.size() * 2, '\0');
    for (std::size_t i = 0; i < utf16.size(); ++i) {
        bytes[2 * i] = static_cast<char>(utf16[i] & 0xFF);
        bytes[2 * i + 1] = static_cast<char>(utf16[i] >> 8);
    }
    return Converter(kInternal, "UTF-16LE").Run(bytes, 2, "?");
}

}  // namespace novel
