#include "runtime/core/Gbk.h"

#include <iconv.h>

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

    // Converts `in`; an invalid or truncated input unit of `unitSize` bytes is
    // skipped and `replacement` (already in the target encoding) written
    // instead.
    std::string Run(std::string_view in, std::size_t unitSize, std::string_view replacement) {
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
            const std::size_t skip = std::min(unitSize, srcLeft);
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
    return Converter("UTF-8", kInternal).Run(gbk, 1, "\xEF\xBF\xBD");
}

Text Utf8ToGbk(std::string_view utf8) {
    if (IsAscii(utf8)) return Text(utf8);
    return Converter(kInternal, "UTF-8").Run(utf8, 1, "?");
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
