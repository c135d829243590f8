#include "reader/SiteReader.h"

#include "net/RegexExtract.h"
#include "reader/PageBuilders.h"
#include "reader/SitePatterns.h"
#include "runtime/core/Texts.h"

namespace novel {
namespace {

// Fetches `address` and takes the body out of the result, which the flows
// hand back without it.
Text FetchPage(std::string_view address, const FetchOptions& options, FetchResult& fetch) {
    fetch = Fetch(address, options);
    Text page = std::move(fetch.body);
    fetch.body = Text();
    return page;
}

// The first of two scans that did not end complete, so a list cut short is
// reported however the second scan ended.
ScanStatus Worse(ScanStatus first, ScanStatus second) {
    return first != ScanStatus::Complete ? first : second;
}

// The single row built from a novel page's read link, and how its scan ended.
ScanStatus ExtractSingleNovelRow(std::string_view page, TextTable& row, const std::atomic<bool>* stop) {
    TextTable found;
    const ScanStatus scan = ExtractWithStatus(page, Regex(SingleNovelPattern()), found, stop);
    row = TextTable();
    if (found.IsEmpty()) return scan;
    row = TextTable(1, 7);
    row.At(1, 1) = found.At(1, 2);
    row.At(1, 2) = found.At(1, 1);
    for (std::size_t column = 3; column <= 7; ++column) row.At(1, column) = Text(texts::kUnreadableFiller);
    return scan;
}

// A scan ended by the caller's stop flag: the work was cancelled, and
// nothing half-cut is kept.
template <typename Result>
void StoppedMeansCancelled(Result& result, ScanStatus scan) {
    if (scan != ScanStatus::Stopped) return;
    result.fetch.outcome = FetchOutcome::Cancelled;
    result.fetch.status = 0;
}

}  // namespace

Path HtmlFolder(const Path& programFolder) { return JoinPath(programFolder, kHtmlFolder); }

RowsResult FetchCategoryRows(std::string_view siteBase, int tab, const FetchOptions& options) {
    RowsResult result;
    const Text path = CategoryPath(tab);
    if (path.empty()) {
        result.fetch.outcome = FetchOutcome::BadAddress;
        result.fetch.detail = "no category tab " + std::to_string(tab);
        return result;
    }
    const Text page = FetchPage(Text(siteBase) + path, options, result.fetch);
    if (result.fetch.Succeeded())
        result.scan = ExtractWithStatus(page, Regex(kCategoryRowPattern), result.rows, options.cancel);
    StoppedMeansCancelled(result, result.scan);
    return result;
}

TextTable SingleNovelRow(std::string_view page) {
    TextTable row;
    ExtractSingleNovelRow(page, row, nullptr);
    return row;
}

RowsResult FetchSearchRows(std::string_view siteBase, std::string_view keyword, const FetchOptions& options) {
    RowsResult result;
    const Text page = FetchPage(Text(siteBase) + SearchPath(keyword), options, result.fetch);
    if (!result.fetch.Succeeded()) return result;
    result.scan = ExtractWithStatus(page, Regex(kSearchRowPattern), result.rows, options.cancel);
    if (result.rows.IsEmpty())
        result.scan = Worse(result.scan, ExtractSingleNovelRow(page, result.rows, options.cancel));
    StoppedMeansCancelled(result, result.scan);
    return result;
}

ContentsResult OpenBookContents(std::string_view bookName, std::string_view bookAddress,
                                const Path& programFolder, Random& random, const FetchOptions& options) {
    ContentsResult result;
    const Text page = FetchPage(bookAddress, options, result.fetch);
    if (!result.fetch.Succeeded()) return result;
    StoppedMeansCancelled(
        result, ExtractWithStatus(page, Regex(kContentsItemPattern), result.chapters, options.cancel));
    if (!result.fetch.Succeeded()) return result;
    MakeChapterAddressesAbsolute(result.chapters, bookAddress);
    result.written = WriteWholeFile(JoinPath(HtmlFolder(programFolder), kTocPageName),
                                    BuildTocPage(bookName, result.chapters, random));
    return result;
}

ChapterResult FetchChapterPage(std::string_view chapterAddress, std::string_view chapterTitle,
                               const FetchOptions& options) {
    ChapterResult result;
    const Text page = FetchPage(chapterAddress, options, result.fetch);
    if (result.fetch.Succeeded()) result.page = BuildChapterPage(chapterTitle, CutChapterText(page));
    return result;
}

ChapterResult WriteChapterPage(std::string_view chapterAddress, std::string_view chapterTitle,
                               const Path& programFolder, const FetchOptions& options) {
    ChapterResult result = FetchChapterPage(chapterAddress, chapterTitle, options);
    if (result.fetch.Succeeded())
        result.written = WriteWholeFile(ChapterPagePath(programFolder), result.page);
    return result;
}

Path ChapterPagePath(const Path& programFolder) {
    return JoinPath(HtmlFolder(programFolder), kChapterPageName);
}

}  // namespace novel
