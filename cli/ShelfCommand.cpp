#include "cli/CliArgs.h"
#include "cli/Commands.h"
#include "cli/TableOutput.h"
#include "library/Bookshelf.h"

namespace novel::cli {

// shelf add F1 .. F7 | shelf list
int RunShelf(CliContext& context) {
    CliArgs args;
    std::string error;
    if (!args.Parse(context.args, {}, error)) return UsageError("shelf: " + error);
    const auto& positional = args.Positional();
    const Path file = JoinPath(context.settings.programFolder, kBookshelfFileName);
    if (!positional.empty() && positional[0] == "add") {
        if (positional.size() != 8) return UsageError("shelf add: needs the seven fields of a book");
        if (!AppendBookRecord(file, std::vector<Text>(positional.begin() + 1, positional.end())))
            return Fail("shelf add: cannot write " + file);
        return kExitOk;
    }
    if (positional.size() == 1 && positional[0] == "list") {
        if (const auto rows = ReadBookshelf(file)) WriteRows(*rows);
        return kExitOk;
    }
    return UsageError("shelf: use 'shelf add F1 F2 F3 F4 F5 F6 F7' or 'shelf list'");
}

}  // namespace novel::cli
