#pragma once

#include <atomic>
#include <string_view>

#include "net/FetchResult.h"
#include "net/HttpFetch.h"
#include "reader/Source.h"
#include "reader/SourcePages.h"
#include "runtime/core/BookRows.h"
#include "runtime/core/Files.h"
#include "runtime/core/Random.h"
#include "runtime/core/Regex.h"
#include "runtime/core/Text.h"
#include "runtime/core/TextTable.h"

namespace novel {

// The slow halves of browsing and reading: fetch a page of the site, cut it,
// and (for the reading path) write the local page. No window is touched here;
// the window code runs these on workers and shows the results.
//
// Every flow reports how its fetch went (`fetch`, without the body). A page
// that arrived fine and simply has no rows is a success with an empty table.

struct RowsResult {
    NovelRows rows;
    FetchResult fetch;
    ScanStatus scan = ScanStatus::Complete;
};

// The rows of a category tab (2 to 9); the empty table when the fetch fails
// or nothing matches.
RowsResult FetchCategoryRows(std::string_view siteBase, int tab, const FetchOptions& options = {});

// The rows for a search keyword: the result table, else a single row built
// from a novel page's read link (title, link, then the filler five times),
// else the empty table.
RowsResult FetchSearchRows(std::string_view siteBase, std::string_view keyword,
                           const FetchOptions& options = {});

struct ContentsResult {
    ChapterRows chapters;  // absolute addresses and titles
    FetchResult fetch;
    bool written = false;  // html/zebko.html was written
};

// Fetches a book's contents page, returns its chapters with absolute
// addresses, and writes the contents page to html/zebko.html under
// `programFolder`. When the fetch does not succeed nothing is written: the
// page already there stays.
ContentsResult OpenBookContents(std::string_view bookName, std::string_view bookAddress,
                                const Path& programFolder, Random& random, const FetchOptions& options = {});

struct ChapterResult {
    Text page;  // the chapter page; empty when the fetch did not succeed
    FetchResult fetch;
    bool written = false;  // set by WriteChapterPage only
    // The site served a page its source marks as a stand-in for the chapter.
    bool placeholder = false;
};

// Fetches a chapter, cuts its text and builds the chapter page around it.
ChapterResult FetchChapterPage(std::string_view chapterAddress, std::string_view chapterTitle,
                               const FetchOptions& options = {});

// The same, and writes the page to ChapterPagePath(programFolder) when the
// fetch succeeded; a failed fetch leaves the page already there.
ChapterResult WriteChapterPage(std::string_view chapterAddress, std::string_view chapterTitle,
                               const Path& programFolder, const FetchOptions& options = {});

// The same flows for any source. `siteBase` is the address the source's
// paths are appended to (SourceBase). Lists, results, contents and
// chapters the source's `next` patterns split over several pages are
// joined. Texts come back in the program's encoding (GB18030; GBK bytes for
// a GBK site), and the pages written for a site in another encoding
// declare that charset. The flows above are these with BuiltInSource().
RowsResult FetchCategoryRows(const Source& source, std::string_view siteBase, int tab,
                             const FetchOptions& options = {});
RowsResult FetchSearchRows(const Source& source, std::string_view siteBase, std::string_view keyword,
                           const FetchOptions& options = {});
ContentsResult OpenBookContents(const Source& source, std::string_view bookName, std::string_view bookAddress,
                                const Path& programFolder, Random& random, const FetchOptions& options = {});
ChapterResult FetchChapterPage(const Source& source, std::string_view chapterAddress,
                               std::string_view chapterTitle, const FetchOptions& options = {});
// OpenBookContents in its two steps, for a caller that judges the contents
// before writing (or writes kept ones): the contents fetched (pages joined)
// and cut, nothing written; then the contents page of `chapters` (addresses,
// titles) written to html/zebko.html under `programFolder` (false when it
// cannot be).
ContentsResult FetchBookContents(const Source& source, std::string_view bookAddress,
                                 const FetchOptions& options = {});
bool WriteContentsPage(const Source& source, std::string_view bookName, const ChapterRows& chapters,
                       const Path& programFolder, Random& random);
ChapterResult WriteChapterPage(const Source& source, std::string_view chapterAddress,
                               std::string_view chapterTitle, const Path& programFolder,
                               const FetchOptions& options = {});

// What a search asks for: books by name (as a site's search box does) or
// by author, on the sources that give `search.authorPath`.
enum class SearchBy { Name, Author };
struct SearchQuery {
    Text keyword;  // a program text, as typed
    SearchBy by = SearchBy::Name;
};
// The search with each page fetched by `fetch` (through the host scheduler);
// `stop` ends a scan. A search by author on a source without an author path
// fails as a BadAddress, nothing sent.
RowsResult FetchSearchRows(const Source& source, std::string_view siteBase, const SearchQuery& query,
                           const PageFetch& fetch, const std::atomic<bool>* stop, JoinCaps caps = {});

// The pieces of those flows, for a tool that checks a source step by step.
// The request a search sends: the path (and for a POST the body) with the
// keyword (a program text) percent-encoded in the source's keyEncoding.
PageRequest SearchRequest(const Source& source, std::string_view siteBase, std::string_view keyword);
PageRequest SearchRequest(const Source& source, std::string_view siteBase, const SearchQuery& query);
// The most bytes of an address, or of a body, a search builds: a keyword
// put into a path many times over stays a request a site would take.
inline constexpr std::size_t kMaxBuiltRequestBytes = 8 * 1024;
// Why `request` is not sent (an address or body past kMaxBuiltRequestBytes);
// empty when it may be.
std::string OversizedRequest(const PageRequest& request);
// The address of category tab `tab` (2 to 9); empty when the source has none.
Text CategoryAddress(const Source& source, std::string_view siteBase, int tab);
// The chapters a contents page of the book at `bookAddress` lists, appended
// to `chapters`: absolute address, title (a program text).
// More chapters than kMaxJoinedEntries in all end it with TooLarge.
ScanStatus CutContents(const Source& source, const SitePage& page, std::string_view bookAddress,
                       ChapterRows& chapters, const ScanLimits& limits = {});
// What a contents page tells of the book itself, by the source's optional
// `contents.name`, `contents.author` and `contents.cover` patterns (group 1
// of the first match): name and author as program texts, made plain; the
// cover picture's absolute address. Empty where the source has no pattern
// or the page no match.
struct BookFacts {
    Text name;
    Text author;
    Text cover;
};
BookFacts CutBookFacts(const Source& source, const SitePage& page, const ScanLimits& limits = {});
// A chapter page's text, cut with the source's markers or pattern (before
// any `remove` pattern), in the page's matching encoding, into `text`.
ScanStatus CutChapterBody(const Source& source, std::string_view page, Text& text,
                          const ScanLimits& limits = {});
// The same with the source's `remove` patterns applied. A scan that did not
// end complete (the engine's limit, the time allowed, the stop flag) says
// so: the text is then not the chapter's.
ScanStatus CutSourceChapterText(const Source& source, std::string_view page, Text& text,
                                const ScanLimits& limits = {});
// Whether a page is one the site serves in place of a chapter (a match of
// one of the source's `placeholder` patterns), in `found`.
ScanStatus FindPlaceholder(const Source& source, std::string_view page, bool& found,
                           const ScanLimits& limits = {});

// A chapter's pages as they are joined: each page's text cut and appended,
// the first one looked at for the source's stand-in patterns, every scan
// under the run's limits.
struct JoinedChapter {
    Text text;  // in the pages' matching encoding
    bool placeholder = false;
    int pages = 0;

    ScanStatus Add(const Source& source, const SitePage& page, const ScanLimits& limits);
};

// A chapter's cut text, its pages joined, in the program's encoding.
struct SourceChapterText {
    Text text;
    FetchResult fetch;  // of the last page fetched (or the one that failed), without its body
    bool placeholder = false;
};

// Fetches a chapter's pages with `fetch` and cuts its text, as
// FetchChapterPage does; `stop` ends a scan.
SourceChapterText FetchSourceChapterText(const Source& source, std::string_view chapterAddress,
                                         const PageFetch& fetch, const std::atomic<bool>* stop = nullptr,
                                         JoinCaps caps = {});

// The chapter page FetchChapterPage builds around a chapter's text (in the
// program's encoding): the same bytes for a text from the store.
Text SourceChapterPage(const Source& source, std::string_view chapterTitle, std::string_view text);

// Where the generated pages go.
Path HtmlFolder(const Path& programFolder);
// html/xs_zj.html under `programFolder`.
Path ChapterPagePath(const Path& programFolder);

}  // namespace novel
