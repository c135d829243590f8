#include "reader/SiteReader.h"

#include "net/RegexExtract.h"
#include "reader/PageBuilders.h"
#include "reader/SitePatterns.h"
#include "runtime/core/Texts.h"

namespace novel {
namespace {

Text Fetch(std::string_view address, const FetchOptions& options) {
    Text method;
    Text headers;
    return HttpFetch(address, method, headers, {}, options);
}

}  // namespace

Path HtmlFolder(const Path& programFolder) { return JoinPath(programFolder, kHtmlFolder); }

TextTable FetchCategoryRows(std::string_view siteBase, int tab, const FetchOptions& options) {
    TextTable rows;
    const Text path = CategoryPath(tab);
    if (path.empty()) return rows;
    RegexExtract(Fetch(Text(siteBase) + path, options), kCategoryRowPattern, rows);
    return rows;
}

TextTable SingleNovelRow(std::string_view page) {
    TextTable found;
    if (!RegexExtract(page, SingleNovelPattern(), found)) return {};
    TextTable row(1, 7);
    row.At(1, 1) = found.At(1, 2);
    row.At(1, 2) = found.At(1, 1);
    for (std::size_t column = 3; column <= 7; ++column) row.At(1, column) = Text(texts::kUnreadableFiller);
    return row;
}

TextTable FetchSearchRows(std::string_view siteBase, std::string_view keyword, const FetchOptions& options) {
    const Text page = Fetch(Text(siteBase) + SearchPath(keyword), options);
    TextTable rows;
    if (RegexExtract(page, kSearchRowPattern, rows)) return rows;
    return SingleNovelRow(page);
}

TextTable OpenBookContents(std::string_view bookName, std::string_view bookAddress, const Path& programFolder,
                           Random& random, bool& written, const FetchOptions& options) {
    TextTable chapters;
    RegexExtract(Fetch(bookAddress, options), kContentsItemPattern, chapters);
    MakeChapterAddressesAbsolute(chapters, bookAddress);
    const Text page = BuildTocPage(bookName, chapters, random);
    written = WriteWholeFile(JoinPath(HtmlFolder(programFolder), kTocPageName), page);
    return chapters;
}

Text FetchChapterPage(std::string_view chapterAddress, std::string_view chapterTitle, const FetchOptions& options) {
    return BuildChapterPage(chapterTitle, CutChapterText(Fetch(chapterAddress, options)));
}

bool WriteChapterPage(std::string_view chapterAddress, std::string_view chapterTitle, const Path& programFolder,
                      const FetchOptions& options) {
    return WriteWholeFile(ChapterPagePath(programFolder), FetchChapterPage(chapterAddress, chapterTitle, options));
}

Path ChapterPagePath(const Path& programFolder) { return JoinPath(HtmlFolder(programFolder), kChapterPageName); }

}  // namespace novel
