#include "cli/CliArgs.h"
#include "cli/Commands.h"
#include "net/RegexExtract.h"

namespace novel::cli {
namespace {

// Cells go one row per line, TAB between them, so the bytes that would break
// that shape are escaped. Byte-wise: a GBK trail byte is never one of these.
void AppendEscaped(std::string& out, std::string_view cell) {
    for (const char c : cell) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        default: out += c;
        }
    }
}

}  // namespace

// extract PATTERN [FILE]
int RunExtract(CliContext& context) {
    CliArgs args;
    std::string error;
    if (!args.Parse(context.args, {}, error)) return UsageError("extract: " + error);
    const auto& positional = args.Positional();
    if (positional.empty() || positional.size() > 2) return UsageError("extract: needs a PATTERN and at most one FILE");

    const Regex pattern(positional[0]);
    if (!pattern.Valid()) return Fail("extract: the pattern does not compile");
    const std::string source = positional.size() == 2 ? positional[1] : "-";
    const auto text = ReadInput(source);
    if (!text) return Fail("extract: cannot read " + (source == "-" ? std::string("standard input") : source));

    TextTable table;
    const ScanStatus status = ExtractWithStatus(*text, pattern, table);
    std::string out;
    for (std::size_t row = 1; row <= table.Rows(); ++row) {
        for (std::size_t column = 1; column <= table.Columns(); ++column) {
            if (column > 1) out += '\t';
            AppendEscaped(out, table.At(row, column));
        }
        out += '\n';
    }
    WriteOut(out);
    if (status == ScanStatus::LimitHit)
        return Fail("extract: the engine hit its match limit; only the rows before it are shown", kExitIncomplete);
    if (status == ScanStatus::Error)
        return Fail("extract: the engine stopped with an error; only the rows before it are shown", kExitIncomplete);
    return table.IsEmpty() ? kExitNothingFound : kExitOk;
}

}  // namespace novel::cli
