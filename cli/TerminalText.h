#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/core/Settings.h"

namespace novel::cli {

// How the tool's texts meet the terminal. The program's texts are GB18030
// (GBK for GBK's characters); a terminal speaks its locale's encoding.
enum class TerminalEncoding {
    Raw,   // the program's bytes as they are (no locale, "C", "POSIX", GB18030)
    Utf8,  // texts printed in UTF-8, text arguments read as UTF-8
    Gbk,   // texts printed in GBK, a character GBK lacks as "?"
};

// "utf-8" (or "utf8"), "gbk", "raw"; any letter case.
std::optional<TerminalEncoding> ParseTerminalEncoding(std::string_view word);
// The encoding the locale names (LC_ALL, else LC_CTYPE, else LANG): a
// ".UTF-8" locale UTF-8, a GBK or GB2312 one GBK, anything else raw.
TerminalEncoding LocaleTerminalEncoding(const EnvironmentLookup& environment);

// Chosen once, at the start of main; raw until then.
void UseTerminalEncoding(TerminalEncoding encoding);
// A program text (GB18030) as the terminal shows it.
std::string ToTerminal(std::string_view text);
// A text argument as the program holds it; an argument that is not valid
// UTF-8 on a UTF-8 terminal is taken as it is.
std::string FromTerminal(std::string_view argument);

// A source named on the command line: a file when one of that name exists,
// else a name in the terminal's encoding.
std::string NameOrFileFromTerminal(const std::string& argument);

// The text arguments of the command in `args` (the global options taken
// out) converted from the terminal: keywords, names, titles; file names,
// addresses and patterns stay as given.
void TakeArgumentsFromTerminal(std::vector<std::string>& args);

}  // namespace novel::cli
