#pragma once

#include <string_view>

#include "demo/DemoCatalog.h"
#include "runtime/core/Text.h"

namespace novel::demo {

// The pages of the demo site as GBK bytes, without a server, for benchmarks,
// fuzz corpora and tests. `base` is the site's base address ("http://host:port",
// no trailing "/"); lists and the single-book page link to it absolutely,
// contents and chapter pages link relatively, as such sites do.

// Category list of sort 1 to 7: one table row per book, on one line each.
Text CategoryListPage(const DemoCatalog& catalog, std::string_view base, int sort);
// The list of finished books.
Text FullListPage(const DemoCatalog& catalog, std::string_view base);
// The answer to a search: a result table when several books match, the book's
// own page when exactly one does, a "nothing found" page otherwise.
// `keyword` is GBK, as it came in the address.
Text SearchPage(const DemoCatalog& catalog, std::string_view base, std::string_view keyword, bool byAuthor);
// A book's own page (what a search with one hit shows).
Text BookPage(std::string_view base, const DemoBook& book);
// The book's contents page, at /book/<id>/index.html.
Text ContentsPage(const DemoBook& book);
// Chapter `chapter` (1-based) of the book.
Text ChapterPage(const DemoBook& book, int chapter);
// Small banner pages for the notice's advertisement slots: 1 to 3 image ads,
// 0 the text ad. Empty for other numbers.
Text AdPage(int slot);
Text NotFoundPage();

// Addresses of a book's pages on the site.
Text ContentsAddress(std::string_view base, const DemoBook& book);
Text ChapterFileName(const DemoBook& book, int chapter);

}  // namespace novel::demo
