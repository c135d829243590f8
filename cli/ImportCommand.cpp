#include <filesystem>

#include "book/LocalBook.h"
#include "cli/CliArgs.h"
#include "cli/Commands.h"
#include "cli/ProgressLine.h"
#include "cli/TableOutput.h"
#include "library/Bookshelf.h"
#include "runtime/core/Gbk.h"

namespace novel::cli {

// import PATH [--name N] [--author A] [--pattern REGEX]: a TXT book into the
// store and onto the bookshelf; prints its chapters (local address, title)
// and, last, the book's local address. A refused file exits 2 and changes
// nothing.
int RunImport(CliContext& context) {
    if (context.storeFile.empty()) return UsageError("import: needs --store FILE");
    CliArgs args;
    std::string error;
    if (!args.Parse(context.args, {{"--name"}, {"--author"}, {"--pattern"}}, error))
        return UsageError("import: " + error);
    if (args.Positional().size() != 1) return UsageError("import: needs 1 argument");
    const Path& file = args.Positional()[0];
    LocalImport what;
    what.name = args.Value("--name").value_or("");
    what.author = args.Value("--author").value_or("");
    // The pattern is matched against the text as UTF-8; it comes in the
    // program's encoding like every text argument.
    if (auto pattern = args.Value("--pattern")) what.read.headingPattern = Gb18030ToUtf8(*pattern);
    StoreOpenResult opened = ChapterStore::Open(context.storeFile);
    if (!opened.store) return Fail(opened.status.message);
    // Progress in MiB read of the file's size, a line every 64 MiB.
    std::error_code sizeError;
    const auto size = static_cast<std::size_t>(std::filesystem::file_size(file, sizeError) >> 20);
    ProgressLine progress("import", 64);
    const LocalImportResult imported = ImportTxtBook(*opened.store, file, what, [&](std::uint64_t bytes) {
        if (!sizeError) progress.Show(static_cast<std::size_t>(bytes >> 20), size, "MiB");
    });
    progress.End();
    if (!imported.ok) return Fail("import: " + imported.error);
    NovelRow record;
    record.name = imported.name;
    record.address = imported.address;
    record.author = what.author;
    record.latestChapter = imported.chapters.Row(imported.chapters.Rows()).title;
    if (!AppendBookRecord(JoinPath(context.settings.programFolder, kBookshelfFileName), record)) {
        opened.store->DeleteBook(imported.address);
        return Fail("import: cannot write the bookshelf in " + context.settings.programFolder);
    }
    WriteRows(imported.chapters);
    WriteOut(imported.address + "\n");
    return kExitOk;
}

}  // namespace novel::cli
