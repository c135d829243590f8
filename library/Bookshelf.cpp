#include "library/Bookshelf.h"

#include <fstream>

#include "net/RegexExtract.h"
#include "runtime/core/Regex.h"

namespace novel {
namespace {

// A field may not hold the record's separator "qzx", the ">" of its closing
// ">>>", or a line break (the record pattern does not cross lines). Such bytes
// are written as character references, which read the same in the pages
// these texts end up in; an "&" that would read as one of those references
// is written as "&#38;". Fields without any of them keep their bytes.
constexpr std::string_view kSeparator = "qzx";
constexpr std::string_view kEscapedSeparator = "qz&#120;";
constexpr std::string_view kEscapedGreater = "&#62;";
constexpr std::string_view kEscapedLineFeed = "&#10;";
constexpr std::string_view kEscapedAmpersand = "&#38;";

bool StartsReference(std::string_view rest) {
    return rest.starts_with("&#120;") || rest.starts_with(kEscapedGreater) ||
           rest.starts_with(kEscapedLineFeed) || rest.starts_with(kEscapedAmpersand);
}

Text EscapeField(std::string_view field) {
    Text out;
    out.reserve(field.size());
    for (std::size_t at = 0; at < field.size();) {
        const std::string_view rest = field.substr(at);
        if (rest.starts_with(kSeparator)) {
            out += kEscapedSeparator;
            at += kSeparator.size();
            continue;
        }
        if (rest[0] == '>')
            out += kEscapedGreater;
        else if (rest[0] == '\n')
            out += kEscapedLineFeed;
        else if (rest[0] == '&' && StartsReference(rest))
            out += kEscapedAmpersand;
        else
            out += rest[0];
        ++at;
    }
    return out;
}

// Most fields hold no reference at all; they are left as they are.
void UnescapeField(Text& field) {
    if (field.find('&') == Text::npos) return;
    Text out;
    out.reserve(field.size());
    const std::string_view in = field;
    for (std::size_t at = 0; at < in.size();) {
        const std::string_view rest = in.substr(at);
        if (rest.starts_with(kEscapedSeparator)) {
            out += kSeparator;
            at += kEscapedSeparator.size();
        } else if (rest.starts_with(kEscapedGreater)) {
            out += '>';
            at += kEscapedGreater.size();
        } else if (rest.starts_with(kEscapedLineFeed)) {
            out += '\n';
            at += kEscapedLineFeed.size();
        } else if (rest.starts_with(kEscapedAmpersand)) {
            out += '&';
            at += kEscapedAmpersand.size();
        } else {
            out += rest[0];
            ++at;
        }
    }
    field = std::move(out);
}

// True when the file is not empty and its last byte is not a line feed.
// Only the last byte is read, so adding a record costs the same on any shelf.
bool EndsInsideLine(const Path& file) {
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    if (!in || in.tellg() <= 0) return false;
    in.seekg(-1, std::ios::end);
    char last = 0;
    return in.get(last) && last != '\n';
}

}  // namespace

Text BookRecordLine(const NovelRow& book) {
    Text line = "<<<";
    bool first = true;
    ForEachField(book, [&](const Text& field) {
        if (!first) line += "qzx";
        first = false;
        line += EscapeField(field);
    });
    line += ">>>";
    return line;
}

bool AppendBookRecord(const Path& file, const NovelRow& book) {
    // A file whose last line was torn (or written without a line end) would
    // run into the new record and garble it; the record then starts a line
    // of its own, in the same single write.
    if (EndsInsideLine(file)) return AppendLine(file, "\r\n" + BookRecordLine(book));
    return AppendLine(file, BookRecordLine(book));
}

std::optional<NovelRows> ReadBookshelf(const Path& file) {
    if (!FileExists(file)) return std::nullopt;
    const auto content = ReadWholeFile(file);
    if (!content) return std::nullopt;
    TextTable found;
    RegexExtract(*content, kBookRecordPattern, found);
    NovelRows books;
    books.Reserve(found.Rows());
    for (std::size_t row = 1; row <= found.Rows(); ++row) {
        // A record's seven groups are the book's fields in order.
        NovelRow book;
        std::size_t group = 0;
        ForEachField(book, [&](Text& field) {
            field = std::move(found.At(row, ++group));
            UnescapeField(field);
        });
        books.Append(std::move(book));
    }
    return books;
}

bool EditBookshelf(const Path& file, const std::function<RecordEdit(NovelRow& book)>& edit) {
    if (!FileExists(file)) return true;
    const std::optional<Text> content = ReadWholeFile(file);
    if (!content) return false;
    // The records are found as ReadBookshelf finds them; the bytes from the
    // end of one record to the start of the next are copied as they are.
    const Regex pattern(kBookRecordPattern);
    Text out;
    out.reserve(content->size());
    std::size_t copied = 0;
    bool changed = false;
    const ScanStatus scan = pattern.ScanAll(*content, [&](const Regex::Match& match) {
        NovelRow book;
        int group = 0;
        ForEachField(book, [&](Text& field) {
            ++group;
            field =
                std::string_view(*content).substr(match.Start(group), match.End(group) - match.Start(group));
            UnescapeField(field);
        });
        const NovelRow before = book;
        const RecordEdit verdict = edit(book);
        out.append(*content, copied, match.Start(0) - copied);
        copied = match.End(0);
        if (verdict == RecordEdit::Drop) {
            // The record's line goes with it.
            if (std::string_view(*content).substr(copied).starts_with("\r\n"))
                copied += 2;
            else if (std::string_view(*content).substr(copied).starts_with("\n"))
                copied += 1;
            changed = true;
        } else if (book != before) {
            out += BookRecordLine(book);
            changed = true;
        } else {
            out.append(*content, match.Start(0), match.End(0) - match.Start(0));
        }
    });
    // A scan cut short would lose the records after it: the file stays.
    if (scan != ScanStatus::Complete) return false;
    if (!changed) return true;
    out.append(*content, copied, Text::npos);
    return WriteWholeFile(file, out);
}

}  // namespace novel
