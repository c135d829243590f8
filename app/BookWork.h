#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "app/BookJobs.h"
#include "book/BookDownload.h"
#include "export/BookExport.h"
#include "runtime/core/Text.h"

namespace novel::app {

struct Program;

// Whole-book work started from the main window's list pop-up: downloading a
// book into the chapter store, exporting it to EPUB or TXT, and checking the
// bookshelf for new chapters. Each runs on a worker through the reading
// store's one scheduler, so its per-host limits hold across all of them and
// the reader's own fetching; the main window shows a strip per job while it
// runs, with a cancel link, and a message box when it ends. Closing the
// program cancels every job within about a second. UI thread.

// The list pop-up's "下载全书": every chapter of the selected book that is
// not stored yet is downloaded. Run again, it fetches only what is missing.
void DownloadSelectedBook(Program& program);
// "导出 EPUB" / "导出 TXT": a file dialog (or the test seam) names the file;
// chapters not stored are fetched first, those that still cannot be had are
// listed as missing in the book and in the summary.
void ExportSelectedBook(Program& program, ExportFormat format);
// "检查书库更新": the contents of every bookshelf book fetched again; the
// list marks each book with the new chapters found.
void CheckShelfForUpdates(Program& program);
// The cancel link of strip row `row` (0 = the first job shown) was clicked:
// the job leaves the strip and the reader is told at once what it did.
void CancelBookJob(Program& program, std::size_t row);

// A book was opened from the list: its new-chapter mark goes.
void BookOpenedFromList(Program& program);
// The list shows the bookshelf: each book's name carries its new-chapter
// count when the last check found some.
void ShowShelfMarks(Program& program);
// The reader chose other characters (简繁转换): the main list shows its rows
// in them.
void ShowRowsInShownScript(Program& program);

// Whether the selected book of the list has a reading place to go back to
// ("继续阅读" is offered only then).
bool SelectedBookHasPlace(Program& program);
// The store forgets the book (its chapters, contents and place) on a worker;
// a message says how it went. Refused while a job works on the book.
void DeleteKeptChapters(Program& program, const Text& name, const Text& address);
// Whether a download or export of the book (absolute address) is running.
bool BookAtWork(const Program& program, const Text& address);

// A download failure's reason for the window (GBK), from the book layer's
// English one.
Text DownloadReasonText(const std::string& reason);
// What the message box says when a download ended.
Text DownloadSummaryText(const Text& name, const DownloadSummary& summary);

}  // namespace novel::app
