/*
 * Turns rows of text into one line per row: AppendEscaped escapes a single cell, AppendLine joins
 * the cells a callback hands over, and each public formatter only decides how to walk its cells.
 * Backslash is escaped too, so the output can be read back without ambiguity: a real backslash
 * followed by "t" becomes three bytes, never a lone "\t".
 */
#include "cli/TableOutput.h"

#include "cli/CliContext.h"

namespace novel::cli {
namespace {

// Example: the three bytes a, TAB, b become the four bytes a, backslash, t, b. Any other byte,
// including a high byte, is copied as it is.
void AppendEscaped(std::string& out, std::string_view cell) {
    for (const char c : cell) {
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                out += c;
        }
    }
}

// The line of one row whose cells `forEachCell` hands over in order.
template <typename ForEachCell>
void AppendLine(std::string& out, ForEachCell&& forEachCell) {
    // The flag puts TAB between cells and not before the first; a row that hands over no cells
    // still yields a lone "\n".
    bool first = true;
    forEachCell([&](std::string_view cell) {
        if (!first) out += '\t';
        first = false;
        AppendEscaped(out, cell);
    });
    out += '\n';
}

// Works for any row type that ForEachField can walk, visiting its fields in the order ForEachField
// gives.
template <typename Row>
std::string FormatTypedRows(const RowTable<Row>& rows) {
    std::string out;
    for (const Row& row : rows)
        AppendLine(out,
                   [&](const auto& cell) { ForEachField(row, [&](const Text& field) { cell(field); }); });
    return out;
}

}  // namespace

std::string FormatRows(const TextTable& table) {
    std::string out;
    // TextTable is addressed from 1 in both rows and columns, so both loops run from 1 up to and
    // including the count.
    for (std::size_t row = 1; row <= table.Rows(); ++row)
        AppendLine(out, [&](const auto& cell) {
            for (std::size_t column = 1; column <= table.Columns(); ++column) cell(table.At(row, column));
        });
    return out;
}

std::string FormatRows(const NovelRows& rows) { return FormatTypedRows(rows); }
std::string FormatRows(const ChapterRows& rows) { return FormatTypedRows(rows); }

std::string FormatLine(std::initializer_list<std::string_view> cells) {
    std::string out;
    AppendLine(out, [&](const auto& cell) {
        for (const std::string_view one : cells) cell(one);
    });
    return out;
}

void WriteRows(const NovelRows& rows) { WriteOut(FormatRows(rows)); }
void WriteRows(const ChapterRows& rows) { WriteOut(FormatRows(rows)); }

}  // namespace novel::cli
