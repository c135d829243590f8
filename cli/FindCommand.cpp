#include <algorithm>

#include "cli/CliArgs.h"
#include "cli/Commands.h"
#include "cli/ProgressLine.h"
#include "cli/TableOutput.h"
#include "store/ChapterStore.h"

namespace novel::cli {
namespace {

// Chapters indexed per transaction while catching up.
constexpr std::size_t kIndexStep = 64;

// Brings the full-text index up to the chapters stored (by downloads, or by
// a build before the index), with progress on standard error.
StoreStatus CatchUpIndex(ChapterStore& store) {
    IndexProgress state = store.IndexState();
    if (state.waiting == 0) return {};
    const auto total = static_cast<std::size_t>(state.waiting);
    ProgressLine progress("indexing", 1000);
    while (state.waiting > 0) {
        if (StoreStatus status = store.IndexWaiting(kIndexStep); !status.Ok()) return status;
        state = store.IndexState();
        progress.Show(total - std::min(total, static_cast<std::size_t>(state.waiting)), total);
    }
    return {};
}

}  // namespace

// find TEXT [--book ADDRESS] [--limit N]: the stored chapters that hold the
// text, one per line.
int RunFind(CliContext& context) {
    if (context.storeFile.empty()) return UsageError("find: needs --store FILE");
    CliArgs args;
    std::string error;
    if (!args.Parse(context.args, {{"--book"}, {"--limit"}}, error)) return UsageError("find: " + error);
    if (args.Positional().size() != 1) return UsageError("find: needs 1 argument");
    TextQuery query;
    query.words = args.Positional()[0];
    if (auto book = args.Value("--book")) query.book = context.Absolute(*book);
    if (auto limit = args.Value("--limit")) {
        const auto parsed = ParseWholeNumber(*limit, 1, 100000);
        if (!parsed) return UsageError("find: --limit needs a number from 1 to 100000");
        query.limit = static_cast<std::size_t>(*parsed);
    }
    StoreOpenResult opened = ChapterStore::Open(context.storeFile);
    if (!opened.store) return Fail(opened.status.message);
    if (const StoreStatus indexed = CatchUpIndex(*opened.store); !indexed.Ok())
        Fail(indexed.message + "; searching what is indexed", kExitOk);
    const std::vector<TextHit> hits = opened.store->FindText(query);
    std::string out;
    for (const TextHit& hit : hits)
        out +=
            FormatLine({hit.bookName.empty() ? hit.book : hit.bookName, hit.chapter, hit.title, hit.snippet});
    WriteOut(out);
    return hits.empty() ? kExitNothingFound : kExitOk;
}

}  // namespace novel::cli
