#include "cli/TableOutput.h"

#include "cli/CliContext.h"

namespace novel::cli {
namespace {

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

}  // namespace

std::string FormatRows(const TextTable& table) {
    std::string out;
    for (std::size_t row = 1; row <= table.Rows(); ++row) {
        for (std::size_t column = 1; column <= table.Columns(); ++column) {
            if (column > 1) out += '\t';
            AppendEscaped(out, table.At(row, column));
        }
        out += '\n';
    }
    return out;
}

void WriteRows(const TextTable& table) { WriteOut(FormatRows(table)); }

}  // namespace novel::cli
