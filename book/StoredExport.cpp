#include "book/StoredExport.h"

#include "library/Bookshelf.h"

namespace novel {
namespace {

// A shelf record keeps the address as the site gave it: absolute, or a path
// on the site.
bool SameBookAddress(std::string_view recorded, std::string_view address) {
    if (recorded == address) return true;
    return !recorded.empty() && recorded.front() == '/' && address.size() > recorded.size() &&
           address.substr(address.size() - recorded.size()) == recorded &&
           address.substr(0, address.size() - recorded.size()).find('/', 8) == std::string_view::npos;
}

}  // namespace

StoredChapterSequence::StoredChapterSequence(ChapterStore& store, const TextTable& contents,
                                             std::map<Text, std::string, std::less<>> reasons)
    : store_(store), contents_(contents), reasons_(std::move(reasons)) {}

std::size_t StoredChapterSequence::Count() { return contents_.Columns() >= 2 ? contents_.Rows() : 0; }

ExportChapter StoredChapterSequence::Next() {
    ++row_;
    ExportChapter chapter;
    chapter.address = contents_.At(row_, 1);
    chapter.title = contents_.At(row_, 2);
    if (auto stored = store_.Chapter(chapter.address)) {
        chapter.html = std::move(stored->text);
        return chapter;
    }
    chapter.missing = true;
    const auto reason = reasons_.find(chapter.address);
    chapter.missingReason = reason != reasons_.end() ? Text(reason->second) : Text("not stored");
    return chapter;
}

std::map<Text, std::string, std::less<>> FailureReasons(const DownloadSummary& summary) {
    std::map<Text, std::string, std::less<>> reasons;
    for (const DownloadFailure& failure : summary.failures) reasons.emplace(failure.address, failure.reason);
    return reasons;
}

BookInfo ExportBookInfo(ChapterStore& store, const Text& bookAddress, const std::optional<Text>& name,
                        const std::optional<Text>& author, const Path& shelfFile) {
    BookInfo info{name.value_or(Text()), author.value_or(Text()), bookAddress};
    if (auto stored = store.Book(bookAddress)) {
        if (!name && info.name.empty()) info.name = stored->name;
        if (!author && info.author.empty()) info.author = stored->author;
    }
    if ((!name && info.name.empty()) || (!author && info.author.empty())) {
        // A bookshelf row: 1 name, 2 address, 4 author.
        if (const auto shelf = ReadBookshelf(shelfFile)) {
            for (std::size_t row = 1; row <= shelf->Rows() && shelf->Columns() >= 4; ++row) {
                if (!SameBookAddress(shelf->At(row, 2), bookAddress)) continue;
                if (!name && info.name.empty()) info.name = shelf->At(row, 1);
                if (!author && info.author.empty()) info.author = shelf->At(row, 4);
                break;
            }
        }
    }
    return info;
}

StoredExportResult ExportStoredBook(HostScheduler& scheduler, ChapterStore& store,
                                    const PlaceholderRules& rules, const BookInfo& book, const Path& out,
                                    ExportOptions options, const std::atomic<bool>* cancel,
                                    const DownloadProgressListener& onDownload, const Source* source) {
    StoredExportResult result;
    DownloadRequest request;
    request.book = book.address;
    request.source = source;
    result.download = DownloadBook(scheduler, store, rules, request, cancel, onDownload);
    if (result.download.outcome == DownloadOutcome::Cancelled) {
        result.exported.outcome = ExportOutcome::Cancelled;
        result.exported.error = "cancelled";
        return result;
    }
    if (result.download.contents.Rows() == 0) {
        result.exported.outcome = ExportOutcome::Failed;
        result.exported.error = result.download.error;
        return result;
    }
    if (cancel != nullptr) {
        auto progress = std::move(options.progress);
        options.progress = [cancel, progress](std::size_t done, std::size_t all) {
            if (cancel->load()) return false;
            return !progress || progress(done, all);
        };
    }
    StoredChapterSequence chapters(store, result.download.contents, FailureReasons(result.download));
    result.exported = ExportBook(book, chapters, out, options);
    return result;
}

}  // namespace novel
