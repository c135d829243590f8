#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "runtime/core/BookRows.h"
#include "runtime/core/TextTable.h"

namespace novel::cli {

// One line per row, cells joined by TAB, with backslash, TAB, LF and CR
// written as \\, \t, \n and \r so every row stays one line. Byte-wise: a GBK
// trail byte is never one of these.
std::string FormatRows(const TextTable& table);
// The same for rows of books or chapters, their fields in column order.
std::string FormatRows(const NovelRows& rows);
std::string FormatRows(const ChapterRows& rows);
// One such line of `cells`.
std::string FormatLine(std::initializer_list<std::string_view> cells);

// Writes FormatRows(rows) to standard output.
void WriteRows(const NovelRows& rows);
void WriteRows(const ChapterRows& rows);

}  // namespace novel::cli
