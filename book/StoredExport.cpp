/*
 * Exports a stored book: ExportStoredBook first runs DownloadBook for what is missing, stops on
 * cancel or an empty contents list, completes the book's name, author and cover from the download,
 * then feeds ExportBook a StoredChapterSequence that reads each contents row from the store.
 * FailureReasons turns the download's failures into the per-address reasons the sequence reports
 * for chapters still absent. ExportBookInfo separately picks the name and author from the
 * arguments, the store and the bookshelf file.
 */
#include "book/StoredExport.h"

#include "book/BookContents.h"
#include "library/Bookshelf.h"
#include "runtime/core/Text.h"

namespace novel {
namespace {

// A shelf record keeps the address as the site gave it: absolute, or a path
// on the site.
bool SameBookAddress(std::string_view recorded, std::string_view address) {
    // An exact match always counts; a recorded "/a/b" matches an address ending in "/a/b" only
    // when the part before it holds no '/' from index 8 on, so the recorded path must be all that
    // follows that leading part.
    if (recorded == address) return true;
    return !recorded.empty() && recorded.front() == '/' && address.size() > recorded.size() &&
           address.substr(address.size() - recorded.size()) == recorded &&
           address.substr(0, address.size() - recorded.size()).find('/', 8) == std::string_view::npos;
}

// The value of the response's Content-Length, if it has one.
std::optional<std::size_t> ContentLength(std::string_view headers) {
    constexpr std::string_view kName = "content-length:";
    // Scans line by line for the name, matched case-insensitively; the value must be digits with
    // only spaces, tabs or a CR around them. E.g. "Content-Length: 512\r" gives 512,
    // "Content-Length: 5x" gives none, and a line with no digits is passed over.
    for (std::size_t from = 0; from < headers.size();) {
        std::size_t end = headers.find('\n', from);
        if (end == std::string_view::npos) end = headers.size();
        const std::string_view line = headers.substr(from, end - from);
        if (line.size() > kName.size() && EqualsNoCase(line.substr(0, kName.size()), kName)) {
            std::size_t value = 0;
            bool digits = false;
            for (char c : line.substr(kName.size())) {
                if (c >= '0' && c <= '9') {
                    value = value * 10 + static_cast<std::size_t>(c - '0');
                    digits = true;
                } else if (c != ' ' && c != '\t' && c != '\r') {
                    return std::nullopt;
                }
            }
            if (digits) return value;
        }
        from = end + 1;
    }
    return std::nullopt;
}

}  // namespace

StoredChapterSequence::StoredChapterSequence(ChapterStore& store, const ChapterRows& contents,
                                             std::map<Text, std::string, std::less<>> reasons)
    : store_(store), contents_(contents), reasons_(std::move(reasons)) {}

std::size_t StoredChapterSequence::Count() { return contents_.Rows(); }

ExportChapter StoredChapterSequence::Next() {
    // row_ is advanced before use, so the first call reads row 1: rows are taken as numbered from
    // 1.
    ++row_;
    ExportChapter chapter;
    chapter.address = contents_.Row(row_).address;
    chapter.title = contents_.Row(row_).title;
    if (auto stored = store_.Chapter(chapter.address)) {
        chapter.html = std::move(stored->text);
        return chapter;
    }
    chapter.missing = true;
    const auto reason = reasons_.find(chapter.address);
    // A stored chapter returns with its text; otherwise it is missing, with the download's reason
    // for that address or "not stored" when none was reported.
    chapter.missingReason = reason != reasons_.end() ? Text(reason->second) : Text("not stored");
    return chapter;
}

std::map<Text, std::string, std::less<>> FailureReasons(const DownloadSummary& summary) {
    std::map<Text, std::string, std::less<>> reasons;
    // emplace keeps the first reason when one address failed more than once.
    for (const DownloadFailure& failure : summary.failures) reasons.emplace(failure.address, failure.reason);
    return reasons;
}

BookInfo ExportBookInfo(ChapterStore& store, const Text& bookAddress, const std::optional<Text>& name,
                        const std::optional<Text>& author, const Path& shelfFile) {
    // A name or author given by the caller, even an empty one, is never replaced: each fill-in
    // below checks both that the argument was absent and that the field is still empty.
    BookInfo info{name.value_or(Text()), author.value_or(Text()), bookAddress, {}};
    if (auto stored = store.Book(bookAddress)) {
        if (!name && info.name.empty()) info.name = stored->name;
        if (!author && info.author.empty()) info.author = stored->author;
    }
    // The shelf file is read only when something is still missing, and only the first record whose
    // address matches is used.
    if ((!name && info.name.empty()) || (!author && info.author.empty())) {
        if (const auto shelf = ReadBookshelf(shelfFile)) {
            for (const NovelRow& book : *shelf) {
                if (!SameBookAddress(book.address, bookAddress)) continue;
                if (!name && info.name.empty()) info.name = book.name;
                if (!author && info.author.empty()) info.author = book.author;
                break;
            }
        }
    }
    return info;
}

void TakeContentsFacts(BookInfo& book, const DownloadSummary& download, HostScheduler& scheduler,
                       const Source* source, const std::atomic<bool>* cancel) {
    if (book.name.empty()) book.name = download.facts.name;
    if (book.author.empty()) book.author = download.facts.author;
    // Without a cover address, the name and author are all that is taken.
    if (download.facts.cover.empty()) return;
    const FetchResult picture =
        FetchQueued(scheduler, "cover\n" + download.facts.cover, download.facts.cover,
                    source != nullptr ? std::string_view(source->headers) : std::string_view(), cancel);
    // A picture cut short would make a broken book: only a whole one is used.
    const std::optional<std::size_t> length = ContentLength(picture.headers);
    // A response without a Content-Length, or whose body length differs from it, leaves the cover
    // unset.
    if (picture.Succeeded() && length && *length == picture.body.size()) book.cover = picture.body;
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
    // A cancelled download ends the export before anything is written; the download summary is
    // still returned.
    if (result.download.outcome == DownloadOutcome::Cancelled) {
        result.exported.outcome = ExportOutcome::Cancelled;
        result.exported.error = "cancelled";
        return result;
    }
    // No contents rows means nothing to export, so the export fails with the download's own error.
    if (result.download.contents.Rows() == 0) {
        result.exported.outcome = ExportOutcome::Failed;
        result.exported.error = result.download.error;
        return result;
    }
    // The export learns of cancellation through its progress callback: the wrapper returns false
    // once `cancel` is set, otherwise defers to the caller's callback, and treats a missing one as
    // going on.
    if (cancel != nullptr) {
        auto progress = std::move(options.progress);
        options.progress = [cancel, progress](std::size_t done, std::size_t all) {
            if (cancel->load()) return false;
            return !progress || progress(done, all);
        };
    }
    // The caller's book stays as given; only this copy takes the contents page's facts.
    BookInfo complete = book;
    TakeContentsFacts(complete, result.download, scheduler, source, cancel);
    // The sequence keeps a reference to result.download.contents, which lives until this function
    // returns, past the ExportBook call.
    StoredChapterSequence chapters(store, result.download.contents, FailureReasons(result.download));
    result.exported = ExportBook(complete, chapters, out, options);
    return result;
}

}  // namespace novel
