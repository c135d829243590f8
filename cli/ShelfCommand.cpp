/*
 * Implements shelf. The add, list, remove and group subcommands act on the bookshelf file in the
 * program folder, and list --long joins each record with reading facts from an optional store.
 * RunShelf dispatches on the first positional word and accepts --long and --sort only with list.
 */
#include <memory>

#include "book/ShelfEntries.h"
#include "cli/CliArgs.h"
#include "cli/Commands.h"
#include "cli/TableOutput.h"
#include "export/EpubDocuments.h"
#include "library/Bookshelf.h"

namespace novel::cli {
namespace {

// shelf list --long [--sort read|name|author|new]: a line per book with
// where the reader is in it, from the store given with --store (without
// one, those fields are empty).
int ListLong(CliContext& context, const CliArgs& args, const Path& file) {
    ShelfOrder order = ShelfOrder::LastRead;
    if (const auto named = args.Value("--sort")) {
        // "last-read" is accepted as another spelling of "read".
        const auto chosen = ShelfOrderNamed(*named == "last-read" ? "read" : *named);
        if (!chosen) return UsageError("shelf list: --sort takes read, name, author or new");
        order = *chosen;
    }
    std::unique_ptr<ChapterStore> store;
    if (!context.storeFile.empty()) {
        StoreOpenResult opened = ChapterStore::Open(context.storeFile);
        if (!opened.store) return Fail(opened.status.message);
        store = std::move(opened.store);
    }
    const auto records = ReadBookshelf(file);
    // A shelf that cannot be read lists nothing and still succeeds.
    if (!records) return kExitOk;
    const auto entries = ShelfEntries(
        *records,
        [&](const Text& address) { return address.rfind('/', 0) == 0 ? context.Absolute(address) : address; },
        [&](const Text& address) { return store ? store->Facts(address) : ShelfFacts(); }, order);
    std::string out;
    for (const ShelfEntry& entry : entries) {
        const ShelfFacts& facts = entry.facts;
        const auto number = [](std::int64_t value) { return std::to_string(value); };
        // A placeNumber of 0 prints as an empty field, and lastRead, when present, prints as UTC
        // ISO time.
        out +=
            FormatLine({entry.record.name, entry.address, entry.Author(),
                        facts.placeNumber > 0 ? number(facts.placeNumber) : std::string(), facts.placeTitle,
                        number(facts.chapters), number(entry.Progress()), number(facts.newChapters),
                        facts.lastRead ? IsoUtcTime(*facts.lastRead) : std::string(), facts.group});
    }
    WriteOut(out);
    return kExitOk;
}

// shelf group BOOK_ADDRESS NAME: the book's shelf group; an empty NAME takes
// it out of its group.
int Group(CliContext& context, const std::vector<std::string>& positional) {
    // The positional words include "group" itself, so 3 means the address and the name.
    if (positional.size() != 3) return UsageError("shelf group: needs the book's address and a group name");
    if (context.storeFile.empty()) return UsageError("shelf group: needs --store FILE");
    StoreOpenResult opened = ChapterStore::Open(context.storeFile);
    if (!opened.store) return Fail(opened.status.message);
    const std::string address = context.Absolute(positional[1]);
    if (address.empty()) return kExitFailed;
    const StoreStatus set = opened.store->SetGroup(address, positional[2]);
    if (!set.Ok()) return Fail(set.message);
    return kExitOk;
}

}  // namespace

// shelf add F1 .. F7 | shelf list | shelf remove ADDRESS
int RunShelf(CliContext& context) {
    CliArgs args;
    std::string error;
    if (!args.Parse(context.args, {{"--long", false}, {"--sort"}}, error))
        return UsageError("shelf: " + error);
    const auto& positional = args.Positional();
    const Path file = JoinPath(context.settings.programFolder, kBookshelfFileName);
    if (!positional.empty() && positional[0] == "add") {
        // Eight positional words means "add" plus the seven fields. The duplicate check compares
        // the second field, positional[2], with each record's address.
        if (positional.size() != 8) return UsageError("shelf add: needs the seven fields of a book");
        // A book already on the shelf is not added again: said, not an error.
        if (const auto shelf = ReadBookshelf(file))
            for (const NovelRow& onShelf : *shelf)
                if (onShelf.address == positional[2])
                    return Fail("shelf add: " + positional[2] + " is already on the shelf; nothing added",
                                kExitOk);
        NovelRow book;
        auto field = positional.begin() + 1;
        // field walks the seven values after "add", one for each field that ForEachField visits,
        // in its order.
        ForEachField(book, [&](Text& text) { text = *field++; });
        if (!AppendBookRecord(file, book)) return Fail("shelf add: cannot write " + file);
        return kExitOk;
    }
    // list with --long or --sort goes to ListLong. group is also dispatched before the option
    // check below, so options given with group are not refused there.
    if (positional.size() == 1 && positional[0] == "list" && (args.Has("--long") || args.Has("--sort")))
        return ListLong(context, args, file);
    if (!positional.empty() && positional[0] == "group") return Group(context, positional);
    // Options that reach this point belong to no list command, so they are refused, for example in
    // "shelf remove X --long".
    if (args.Has("--long") || args.Has("--sort"))
        return UsageError("shelf: --long and --sort are for 'shelf list'");
    if (positional.size() == 1 && positional[0] == "list") {
        // A plain list prints the records as stored. An unreadable shelf prints nothing and still
        // succeeds.
        if (const auto rows = ReadBookshelf(file)) WriteRows(*rows);
        return kExitOk;
    }
    if (!positional.empty() && positional[0] == "remove") {
        if (positional.size() != 2) return UsageError("shelf remove: needs the book's address");
        // Every record of the book goes, the others stay byte for byte.
        std::size_t removed = 0;
        // EditBookshelf asks about each record. Each Drop is counted, so removed tells how many
        // records had the address.
        const bool written = EditBookshelf(file, [&](const NovelRow& book) {
            if (book.address != positional[1]) return RecordEdit::Keep;
            ++removed;
            return RecordEdit::Drop;
        });
        if (!written) return Fail("shelf remove: cannot rewrite " + file);
        // A write that succeeded but matched no record exits with kExitNothingFound.
        if (removed == 0) return Fail("shelf remove: no book at " + positional[1], kExitNothingFound);
        return kExitOk;
    }
    return UsageError(
        "shelf: use 'shelf add F1 F2 F3 F4 F5 F6 F7', 'shelf list [--long] [--sort ORDER]',"
        " 'shelf remove ADDRESS' or 'shelf group ADDRESS NAME'");
}

}  // namespace novel::cli
