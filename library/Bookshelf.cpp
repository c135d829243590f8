#include "library/Bookshelf.h"

#include "net/RegexExtract.h"

namespace novel {
namespace {

// A field may not hold the record's separator "qzx" or its closing ">>>".
// Such bytes are written as character references, which read the same in
// the pages these texts end up in; fields without them keep their bytes.
Text EscapeField(std::string_view field) {
    return ReplaceAll(ReplaceAll(field, "qzx", "qz&#120;"), ">", "&#62;");
}

Text UnescapeField(std::string_view field) {
    return ReplaceAll(ReplaceAll(field, "&#62;", ">"), "qz&#120;", "qzx");
}

}  // namespace

Text BookRecordLine(const std::vector<Text>& fields) {
    Text line = "<<<";
    for (std::size_t j = 0; j < 7; ++j) {
        if (j > 0) line += "qzx";
        if (j < fields.size()) line += EscapeField(fields[j]);
    }
    line += ">>>";
    return line;
}

bool AppendBookRecord(const Path& file, const std::vector<Text>& fields) {
    return AppendLine(file, BookRecordLine(fields));
}

std::optional<TextTable> ReadBookshelf(const Path& file) {
    if (!FileExists(file)) return std::nullopt;
    const auto content = ReadWholeFile(file);
    if (!content) return std::nullopt;
    TextTable rows;
    RegexExtract(*content, kBookRecordPattern, rows);
    for (std::size_t row = 1; row <= rows.Rows(); ++row)
        for (std::size_t column = 1; column <= rows.Columns(); ++column)
            rows.At(row, column) = UnescapeField(rows.At(row, column));
    return rows;
}

}  // namespace novel
