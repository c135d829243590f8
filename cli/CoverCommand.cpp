/*
 * Writes a stored book's cover to a PNG file for the cover command. When the store keeps no cover,
 * one is drawn from the book's name and author. Builds without cover drawing refuse the command.
 */
#include <memory>

#include "book/StoredExport.h"
#include "cli/CliArgs.h"
#include "cli/Commands.h"
#include "library/Bookshelf.h"
#include "store/ChapterStore.h"
#if NOVEL_CLI_DRAWS_COVERS
#include "cover/CoverPng.h"
#endif

namespace novel::cli {

// cover BOOK_ADDRESS --out FILE.png: the book's kept cover as PNG, else the
// cover drawn from its name and author.
int RunCover(CliContext& context) {
    CliArgs args;
    std::string error;
    if (!args.Parse(context.args, {{"--out"}}, error)) return UsageError("cover: " + error);
    if (args.Positional().size() != 1) return UsageError("cover: needs the book's address");
    if (!args.Value("--out")) return UsageError("cover: needs --out FILE.png");
    if (context.storeFile.empty()) return UsageError("cover: needs --store FILE");
    StoreOpenResult opened = ChapterStore::Open(context.storeFile);
    if (!opened.store) return Fail(opened.status.message);
    const std::string address = context.Absolute(args.Positional()[0]);
    // Absolute returns empty only when the demo library is needed and cannot start, and that
    // failure has already been reported on standard error.
    if (address.empty()) return kExitFailed;
    const BookInfo book = ExportBookInfo(*opened.store, address, std::nullopt, std::nullopt,
                                         JoinPath(context.settings.programFolder, kBookshelfFileName));
    const auto kept = opened.store->Cover(address);
#if NOVEL_CLI_DRAWS_COVERS
    const cover::CoverPngResult written =
        cover::WriteCoverPng(kept ? std::string_view(kept->image) : std::string_view(), book.name,
                             book.author, *args.Value("--out"));
    if (!written.written) return Fail("cover: " + written.error);
    return kExitOk;
#else
    (void)book;
    (void)kept;
    // The book and its kept cover are still looked up before this build reports that it cannot
    // draw; the values go unused.
    return Fail("cover: this build draws no pictures (built without Qt)");
#endif
}

}  // namespace novel::cli
