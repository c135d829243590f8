#pragma once

#include <atomic>
#include <map>
#include <optional>
#include <string>

#include "book/BookDownload.h"
#include "export/BookExport.h"

namespace novel {

// The chapters of `contents` (addresses in column 1, titles in column 2)
// read one by one from the store: a chapter not stored is handed over as
// missing, with its reason from `reasons` (by address) when there is one.
class StoredChapterSequence : public ChapterSequence {
public:
    StoredChapterSequence(ChapterStore& store, const ChapterRows& contents,
                          std::map<Text, std::string, std::less<>> reasons = {});
    std::size_t Count() override;
    ExportChapter Next() override;

private:
    ChapterStore& store_;
    const ChapterRows& contents_;
    std::map<Text, std::string, std::less<>> reasons_;
    std::size_t row_ = 0;
};

// Why each chapter the download gave up on failed, by address.
std::map<Text, std::string, std::less<>> FailureReasons(const DownloadSummary& summary);

// The name and author an export writes: those given, else those the store
// recorded, else those of the bookshelf record with the book's address
// (`shelfFile` may not exist).
BookInfo ExportBookInfo(ChapterStore& store, const Text& bookAddress, const std::optional<Text>& name,
                        const std::optional<Text>& author, const Path& shelfFile);

// Completes `book` from what a download read on the contents page: the
// name and author where it has none, and the site's cover picture when the
// source names one (fetched through the scheduler; kept only when it came
// whole and is a JPEG, PNG or GIF, else the export draws its own).
void TakeContentsFacts(BookInfo& book, const DownloadSummary& download, HostScheduler& scheduler,
                       const Source* source, const std::atomic<bool>* cancel = nullptr);

struct StoredExportResult {
    DownloadSummary download;  // fetching what was not stored
    ExportSummary exported;    // Failed with an error when there were no contents
};

// Exports the book from the store: the chapters not stored are downloaded
// first (through the scheduler, `onDownload` telling how it goes), then
// every chapter of the contents is written in order; those that still
// cannot be had are listed as missing with their reasons. `options.progress`
// tells the export's own progress. `cancel` ends either step. `source` is
// the book's (null: the built-in one; see DownloadRequest).
StoredExportResult ExportStoredBook(HostScheduler& scheduler, ChapterStore& store,
                                    const PlaceholderRules& rules, const BookInfo& book, const Path& out,
                                    ExportOptions options, const std::atomic<bool>* cancel = nullptr,
                                    const DownloadProgressListener& onDownload = {},
                                    const Source* source = nullptr);

}  // namespace novel
