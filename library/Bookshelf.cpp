#include "library/Bookshelf.h"

#include "net/RegexExtract.h"

namespace novel {

Text BookRecordLine(const std::vector<Text>& fields) {
    Text line = "<<<";
    for (std::size_t j = 0; j < 7; ++j) {
        if (j > 0) line += "qzx";
        if (j < fields.size()) line += fields[j];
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
    return rows;
}

}  // namespace novel
