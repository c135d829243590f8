#include "cli/CliArgs.h"
#include "cli/Commands.h"
#include "cli/TableOutput.h"
#include "library/Bookshelf.h"

namespace novel::cli {

// shelf add F1 .. F7 | shelf list | shelf remove ADDRESS
int RunShelf(CliContext& context) {
    CliArgs args;
    std::string error;
    if (!args.Parse(context.args, {}, error)) return UsageError("shelf: " + error);
    const auto& positional = args.Positional();
    const Path file = JoinPath(context.settings.programFolder, kBookshelfFileName);
    if (!positional.empty() && positional[0] == "add") {
        if (positional.size() != 8) return UsageError("shelf add: needs the seven fields of a book");
        NovelRow book;
        auto field = positional.begin() + 1;
        ForEachField(book, [&](Text& text) { text = *field++; });
        if (!AppendBookRecord(file, book)) return Fail("shelf add: cannot write " + file);
        return kExitOk;
    }
    if (positional.size() == 1 && positional[0] == "list") {
        if (const auto rows = ReadBookshelf(file)) WriteRows(*rows);
        return kExitOk;
    }
    if (!positional.empty() && positional[0] == "remove") {
        if (positional.size() != 2) return UsageError("shelf remove: needs the book's address");
        // Every record of the book goes, the others stay byte for byte.
        std::size_t removed = 0;
        const bool written = EditBookshelf(file, [&](const NovelRow& book) {
            if (book.address != positional[1]) return RecordEdit::Keep;
            ++removed;
            return RecordEdit::Drop;
        });
        if (!written) return Fail("shelf remove: cannot rewrite " + file);
        if (removed == 0) return Fail("shelf remove: no book at " + positional[1], kExitNothingFound);
        return kExitOk;
    }
    return UsageError("shelf: use 'shelf add F1 F2 F3 F4 F5 F6 F7', 'shelf list' or 'shelf remove ADDRESS'");
}

}  // namespace novel::cli
