#pragma once

#include <string_view>

#include "net/HttpFetch.h"
#include "runtime/core/Files.h"
#include "runtime/core/Random.h"
#include "runtime/core/Text.h"
#include "runtime/core/TextTable.h"

namespace novel {

// The slow halves of browsing and reading: fetch a page of the site, cut it,
// and (for the reading path) write the local page. No window is touched here;
// the window code runs these on workers and shows the results.

// The rows of a category tab (2 to 9); the empty table when the fetch fails
// or nothing matches.
TextTable FetchCategoryRows(std::string_view siteBase, int tab, const FetchOptions& options = {});

// The rows for a search keyword: the result table, else a single row built
// from a novel page's read link (title, link, then the filler five times),
// else the empty table.
TextTable FetchSearchRows(std::string_view siteBase, std::string_view keyword, const FetchOptions& options = {});

// The single row built from a novel page's read link, or the empty table.
TextTable SingleNovelRow(std::string_view page);

// Fetches a book's contents page, returns its chapters with absolute
// addresses, and writes the contents page to html/zebko.html under
// `programFolder`. `written` tells whether the page could be written.
TextTable OpenBookContents(std::string_view bookName, std::string_view bookAddress, const Path& programFolder,
                           Random& random, bool& written, const FetchOptions& options = {});

// Fetches a chapter, cuts its text and returns the chapter page around it.
Text FetchChapterPage(std::string_view chapterAddress, std::string_view chapterTitle,
                      const FetchOptions& options = {});

// The same, and writes the page to ChapterPagePath(programFolder); false
// when the page could not be written.
bool WriteChapterPage(std::string_view chapterAddress, std::string_view chapterTitle, const Path& programFolder,
                      const FetchOptions& options = {});

// Where the generated pages go.
Path HtmlFolder(const Path& programFolder);
// html/xs_zj.html under `programFolder`.
Path ChapterPagePath(const Path& programFolder);

}  // namespace novel
