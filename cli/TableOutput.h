#pragma once

#include <string>
#include <string_view>

#include "runtime/core/TextTable.h"

namespace novel::cli {

// One line per row, cells joined by TAB, with backslash, TAB, LF and CR
// written as \\, \t, \n and \r so every row stays one line. Byte-wise: a GBK
// trail byte is never one of these.
std::string FormatRows(const TextTable& table);

// Writes FormatRows(table) to standard output.
void WriteRows(const TextTable& table);

}  // namespace novel::cli
