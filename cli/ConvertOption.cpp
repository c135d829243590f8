/*
 * Turns the --convert option into a shared script converter, and rewrites the program's chapter
 * page through one. The rewritten page is marked GB18030 when the conversion brought in characters
 * that only that encoding's four-byte form can hold.
 */
#include "cli/ConvertOption.h"

#include "reader/PageBuilders.h"
#include "reader/SiteReader.h"

namespace novel::cli {
namespace {

constexpr std::string_view kGb18030Mark = "<meta charset=\"gb18030\">";

// Whether `text` holds a four-byte GB18030 sequence: a character GBK lacks.
bool HasFourByteCharacter(std::string_view text) {
    // Reads GB18030 by its lead byte. A byte below 0x81, or 0xFF, stands alone. A lead followed by
    // 0x30 to 0x39 starts a four-byte sequence, so 0x81 0x30 returns true. Any other second byte
    // makes a two-byte character, which is skipped whole. A lead in the last byte is never
    // examined.
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x81 || lead == 0xFF) continue;
        const auto next = static_cast<unsigned char>(text[i + 1]);
        if (next >= 0x30 && next <= 0x39) return true;
        ++i;  // a two-byte character
    }
    return false;
}

}  // namespace

bool ConverterFrom(const CliArgs& args, const ScriptConverter*& converter, std::string& error) {
    converter = nullptr;
    const std::optional<std::string> word = args.Value(kConvertOption.name);
    if (!word) return true;
    const std::optional<ScriptMode> mode = ScriptModeNamed(*word);
    if (!mode) {
        error = "--convert must be s2t, s2tw, s2hk, t2s, tw2s or hk2s, not \"" + *word + "\"";
        return false;
    }
    std::string why;
    converter = SharedConverter(*mode, &why);
    if (converter == nullptr) error = why;
    return converter != nullptr;
}

bool ConvertChapterPage(const Path& programFolder, const ScriptConverter& converter, std::string& error) {
    const Path page = JoinPath(HtmlFolder(programFolder), kChapterPageName);
    const std::optional<Text> bytes = ReadWholeFile(page);
    if (!bytes) {
        error = "cannot read " + page;
        return false;
    }
    std::optional<Text> converted = converter.Convert(*bytes);
    if (!converted) {
        error = "cannot convert " + page;
        return false;
    }
    // Marks the page only when it does not already start with the mark and the four-byte
    // characters came from the conversion; a page that held them before is left unmarked.
    if (converted->rfind(kGb18030Mark, 0) != 0 && HasFourByteCharacter(*converted) &&
        !HasFourByteCharacter(*bytes))
        converted->insert(0, kGb18030Mark);
    if (!WriteWholeFile(page, *converted)) {
        error = "cannot write " + page;
        return false;
    }
    return true;
}

}  // namespace novel::cli
