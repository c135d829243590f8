/*
 * Runs a regular expression over a file or standard input and prints the matched rows as a table.
 * When the scan stops early, it says so on standard error.
 */
#include "cli/CliArgs.h"
#include "cli/Commands.h"
#include "cli/TableOutput.h"
#include "net/RegexExtract.h"

namespace novel::cli {

// extract PATTERN [FILE]
int RunExtract(CliContext& context) {
    CliArgs args;
    std::string error;
    if (!args.Parse(context.args, {}, error)) return UsageError("extract: " + error);
    const auto& positional = args.Positional();
    if (positional.empty() || positional.size() > 2)
        return UsageError("extract: needs a PATTERN and at most one FILE");

    const Regex pattern(positional[0]);
    if (!pattern.Valid()) return Fail("extract: the pattern does not compile");
    // A second positional argument names the file. With only one, "-" makes ReadInput take
    // standard input.
    const std::string source = positional.size() == 2 ? positional[1] : "-";
    const auto text = ReadInput(source);
    if (!text)
        return Fail("extract: cannot read " + (source == "-" ? std::string("standard input") : source));

    TextTable table;
    const ScanStatus status = ExtractWithStatus(*text, pattern, table);
    // Rows are written before the status is judged, so an early stop still shows what was found;
    // Fail flushes them out ahead of its message.
    WriteBytes(FormatRows(table));
    switch (status) {
        case ScanStatus::Complete:
            break;
        case ScanStatus::LimitHit:
            return Fail(
                "extract: the engine hit its match limit or the time limit for this page; "
                "only the rows before it are shown",
                kExitIncomplete);
        case ScanStatus::Stopped:
            return Fail("extract: stopped; only the rows before it are shown", kExitIncomplete);
        case ScanStatus::Error:
        case ScanStatus::TooLarge:
            return Fail("extract: the engine stopped with an error; only the rows before it are shown",
                        kExitIncomplete);
    }
    // A complete scan with no rows exits with 1.
    return table.IsEmpty() ? kExitNothingFound : kExitOk;
}

}  // namespace novel::cli
