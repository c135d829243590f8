/*
 * Turns a source's description into the browsing and reading flows. Requests are built from the
 * source's paths and key encoding, and pages come through FetchJoinedPages, which hands each page
 * to a cutting callback. Rows, chapters or chapter text are then cut with the source's patterns
 * under the run's scan limits. Each flow reports the fetch of its run, and when that did not
 * succeed, what was already cut is dropped, so a caller never gets a partial list. The writing
 * flows write into the html folder only after a successful fetch, and each overload without a
 * source runs its sourced twin with BuiltInSource().
 */
#include "reader/SiteReader.h"

#include "convert/ScriptConverter.h"
#include "net/AddressResolve.h"
#include "net/RegexExtract.h"
#include "reader/PageBuilders.h"
#include "runtime/core/Gbk.h"
#include "runtime/core/Texts.h"

namespace novel {
namespace {

// A path of the source on the site's base, or an address of its own.
Text OnSite(std::string_view siteBase, std::string_view path) {
    return IsWebAddress(path) ? Text(path) : Text(siteBase) + Text(path);
}

// A generated page for a site whose texts are not plain GBK says so: its
// texts are GB18030, which a page read as GBK would garble.
Text DeclaringCharset(const Source& source, Text page) {
    // Only a source whose matching encoding is UTF-8 gets the GB18030 declaration in front; any
    // other source's page comes back unchanged.
    if (!source.MatchesUtf8()) return page;
    return "<meta charset=\"gb18030\">" + page;
}

// The single row built from a page that shows one book: name, address, then
// the filler five times.
ScanStatus CutSingleRow(const Source& source, const SitePage& page, NovelRows& row,
                        const ScanLimits& limits) {
    const SourceSingle& single = source.search.single;
    // The row is reset first, so a source without a single-book pattern yields an empty table with
    // a Complete status.
    row = NovelRows();
    if (single.pattern.Empty()) return ScanStatus::Complete;
    TextTable found;
    const ScanStatus scan = ExtractWithStatus(page.text, *single.pattern.regex, found, limits);
    // With no match, the row stays empty and the scan's own status is returned.
    if (found.IsEmpty()) return scan;
    // An address group of 0 takes the page's final address after redirects as the book's address;
    // any other number is a group of the first match.
    Text address =
        single.address == 0 ? page.fetch.finalUrl : found.At(1, static_cast<std::size_t>(single.address));
    Text name = found.At(1, static_cast<std::size_t>(single.name));
    if (source.search.clean) {
        name = CleanField(name, source.MatchesUtf8());
        address = DecodeEntities(address, source.MatchesUtf8());
    }
    // Without bookLinks, a relative address is resolved against the page's final address; an empty
    // resolution keeps the address as cut.
    if (!source.bookLinks && !IsWebAddress(address))
        if (Text resolved = ResolveAddress(page.fetch.finalUrl, address); !resolved.empty())
            address = resolved;
    NovelRow book;
    // Every field gets the filler first, and only name and address are overwritten after, so the
    // other fields show the filler.
    ForEachField(book, [](Text& field) { field = Text(texts::kUnreadableFiller); });
    book.name = ToProgramText(source, name);
    book.address = std::move(address);
    row.Append(std::move(book));
    return scan;
}

// The keyword in the site's script: one typed in the other script (劍來 for
// a simplified site) is converted; one already in it stays as typed. When
// the conversion cannot be had, the keyword is sent as typed.
Text KeyInScript(const Source& source, std::string_view keyword) {
    // A traditional-script source gets the keyword converted with S2t and every other source with
    // T2s; without a converter, the keyword goes as typed.
    const ScriptMode mode = source.script == SourceScript::Traditional ? ScriptMode::S2t : ScriptMode::T2s;
    const ScriptConverter* converter = SharedConverter(mode);
    return converter != nullptr ? converter->Shown(keyword) : Text(keyword);
}

// The keyword in the encoding the site expects, percent-encoded.
Text EncodedKey(const Source& source, std::string_view keyword) {
    // Only a Utf8 key encoding converts the bytes before percent-encoding; the other three
    // encodings fall through to send the program's bytes as they are.
    switch (source.search.keyEncoding) {
        case SourceEncoding::Utf8:
            return PercentEncode(GbkToUtf8(keyword));
        case SourceEncoding::Gbk:
        case SourceEncoding::Gb18030:
        case SourceEncoding::Auto:
            break;
    }
    // The program's texts are GB18030, GBK for every GBK character: sent as
    // they are.
    return PercentEncode(keyword);
}

}  // namespace

Path HtmlFolder(const Path& programFolder) { return JoinPath(programFolder, kHtmlFolder); }

Text CategoryAddress(const Source& source, std::string_view siteBase, int tab) {
    // Tab 2 maps to categories[0]; a source with three categories accepts tabs 2 to 4, and tab 5
    // or tab 1 gives the empty address. The check on tab comes before the subtraction is cast, so
    // no negative value wraps.
    if (tab < 2 || static_cast<std::size_t>(tab - 2) >= source.categories.size()) return {};
    return OnSite(siteBase, source.categories[static_cast<std::size_t>(tab - 2)].path);
}

PageRequest SearchRequest(const Source& source, std::string_view siteBase, std::string_view keyword) {
    return SearchRequest(source, siteBase, SearchQuery{Text(keyword), SearchBy::Name});
}

PageRequest SearchRequest(const Source& source, std::string_view siteBase, const SearchQuery& query) {
    // Script conversion runs on the typed text before encoding, because after percent-encoding
    // there would be no characters left to convert.
    const Text key = EncodedKey(source, KeyInScript(source, query.keyword));
    const bool byAuthor = query.by == SearchBy::Author;
    const SourceSearch& search = source.search;
    PageRequest request;
    // Every "{key}" in the chosen path is replaced, the author path for an author query; the
    // result then goes through OnSite.
    request.address = OnSite(siteBase, ReplaceAll(byAuthor ? search.authorPath : search.path, "{key}", key));
    request.method = search.method;
    // A body is filled only for the method "POST"; for any other method the body stays empty.
    if (request.method == "POST")
        request.body = ReplaceAll(byAuthor ? search.authorBody : search.body, "{key}", key);
    return request;
}

// The address is checked before the body. A 9000-byte address gives "the address is 9000 bytes
// long, more than 8192"; a request within both limits gives the empty text.
std::string OversizedRequest(const PageRequest& request) {
    const auto tooLong = [](const char* what, std::size_t bytes) {
        return std::string(what) + " is " + std::to_string(bytes) + " bytes long, more than " +
               std::to_string(kMaxBuiltRequestBytes);
    };
    if (request.address.size() > kMaxBuiltRequestBytes) return tooLong("the address", request.address.size());
    if (request.body.size() > kMaxBuiltRequestBytes) return tooLong("the body", request.body.size());
    return {};
}

RowsResult FetchCategoryRows(const Source& source, std::string_view siteBase, int tab,
                             const FetchOptions& options) {
    RowsResult result;
    // An unknown tab, or a source without that category, fails as BadAddress before anything is
    // fetched.
    const Text address = CategoryAddress(source, siteBase, tab);
    if (address.empty()) {
        result.fetch.outcome = FetchOutcome::BadAddress;
        result.fetch.detail = "no category tab " + std::to_string(tab);
        return result;
    }
    const SourceList& list = source.list;
    // The callback appends each page's rows to result.rows, so the pages that list.next leads to
    // are joined into one table.
    const PagesResult run = FetchJoinedPages(
        source, GetRequest(address), list.next, options, [&](const SitePage& page, const ScanLimits& limits) {
            return CutRows(source, page, list.pattern, list.fields, list.clean, result.rows, limits);
        });
    result.fetch = run.fetch;
    result.scan = run.scan;
    // A page after the first that failed, or a scan cut short, takes the
    // whole list with it.
    if (!result.fetch.Succeeded()) result.rows = NovelRows();
    return result;
}

RowsResult FetchCategoryRows(std::string_view siteBase, int tab, const FetchOptions& options) {
    return FetchCategoryRows(BuiltInSource(), siteBase, tab, options);
}

RowsResult FetchSearchRows(const Source& source, std::string_view siteBase, std::string_view keyword,
                           const FetchOptions& options) {
    // Only the byte cap is taken from the options; the other caps keep their defaults, and
    // options.cancel serves as the stop flag.
    JoinCaps caps;
    caps.bytes = options.limits.maxBodyBytes;
    return FetchSearchRows(source, siteBase, SearchQuery{Text(keyword), SearchBy::Name},
                           DirectFetch(source, options), options.cancel, caps);
}

RowsResult FetchSearchRows(const Source& source, std::string_view siteBase, const SearchQuery& query,
                           const PageFetch& fetch, const std::atomic<bool>* stop, JoinCaps caps) {
    RowsResult result;
    const SourceSearch& search = source.search;
    // This check comes before the request is built, so an author search on a source without an
    // author path sends nothing.
    if (query.by == SearchBy::Author && search.authorPath.empty()) {
        result.fetch.outcome = FetchOutcome::BadAddress;
        result.fetch.detail = "the source cannot search by author";
        return result;
    }
    const PageRequest request = SearchRequest(source, siteBase, query);
    // The abridged address is kept in finalUrl, so a report can show what would have been
    // requested.
    if (std::string why = OversizedRequest(request); !why.empty()) {
        result.fetch.outcome = FetchOutcome::BadAddress;
        result.fetch.finalUrl = Abridged(request.address);
        result.fetch.detail = std::move(why);
        return result;
    }
    SitePage firstPage;
    const PagesResult run = FetchJoinedPages(
        source, request, search.next, fetch, stop,
        [&](const SitePage& page, const ScanLimits& limits) {
            // Only the first page with a final address is kept, so later pages do not overwrite
            // the page the single-row fallback cuts.
            if (firstPage.fetch.finalUrl.empty()) firstPage = page;
            return CutRows(source, page, search.pattern, search.fields, search.clean, result.rows, limits);
        },
        caps);
    result.fetch = run.fetch;
    result.scan = run.scan;
    // No result table: a site answers a search with one hit by showing (or
    // redirecting to) the book's own page.
    if (result.fetch.Succeeded() && result.rows.IsEmpty() && run.pages == 1) {
        // The single-row scan runs under a ScanTime of its own, given the first page's size, and
        // the same stop flag.
        ScanTime time;
        time.AddPage(firstPage.text.size());
        result.scan = CutSingleRow(source, firstPage, result.rows, ScanLimits(stop, &time));
        // The single-row scan's status is folded into the fetch result before the check below
        // empties the rows.
        FailUnlessComplete(result.fetch, result.scan);
    }
    // Rows cut from earlier pages are dropped whenever the run did not succeed.
    if (!result.fetch.Succeeded()) result.rows = NovelRows();
    return result;
}

RowsResult FetchSearchRows(std::string_view siteBase, std::string_view keyword, const FetchOptions& options) {
    return FetchSearchRows(BuiltInSource(), siteBase, keyword, options);
}

ScanStatus CutContents(const Source& source, const SitePage& page, std::string_view bookAddress,
                       ChapterRows& chapters, const ScanLimits& limits) {
    const SourceContents& contents = source.contents;
    const bool utf8 = source.MatchesUtf8();
    TextTable found;
    const ScanStatus scan = ExtractWithStatus(page.text, *contents.pattern.regex, found, limits);
    if (found.IsEmpty()) return scan;
    // The cap is written as a subtraction so it cannot overflow. With 100 chapters left below
    // kMaxJoinedEntries, a page of 101 ends TooLarge and appends nothing.
    if (found.Rows() > kMaxJoinedEntries - chapters.Rows()) return ScanStatus::TooLarge;
    // The page's chapters are cut apart from `chapters`, so a failing addressClean scan leaves the
    // list the caller passed unchanged.
    ChapterRows cut;
    cut.Reserve(found.Rows());
    for (std::size_t row = 1; row <= found.Rows(); ++row) {
        Text address = std::move(found.At(row, static_cast<std::size_t>(contents.address)));
        Text title = std::move(found.At(row, static_cast<std::size_t>(contents.title)));
        if (contents.clean) {
            address = DecodeEntities(address, utf8);
            title = CleanField(title, utf8);
        }
        // Without bookLinks, each address is resolved against the page's final address. With
        // bookLinks, they are made absolute afterwards against the book's address, in one pass.
        if (!source.bookLinks)
            if (Text resolved = ResolveAddress(page.fetch.finalUrl, address); !resolved.empty())
                address = std::move(resolved);
        cut.Append(ChapterRow{std::move(address), ToProgramText(source, title)});
    }
    if (source.bookLinks) MakeChapterAddressesAbsolute(cut, bookAddress);
    // The addressClean pattern rewrites each address in place; the first scan that is not complete
    // returns its status, and the whole page's cut is dropped.
    if (!contents.addressClean.Empty())
        for (ChapterRow& chapter : cut)
            if (const ScanStatus cleaned =
                    CutMatches(chapter.address, contents.addressClean, chapter.address, limits);
                cleaned != ScanStatus::Complete)
                return cleaned;
    chapters.Append(std::move(cut));
    // The main scan's status is returned, and it can be incomplete even though the rows it found
    // were appended.
    return scan;
}

BookFacts CutBookFacts(const Source& source, const SitePage& page, const ScanLimits& limits) {
    const bool utf8 = source.MatchesUtf8();
    // The helper gives group 1 of the first match, and empty text when the pattern is empty or
    // nothing matched; the scan's status is ignored.
    const auto first = [&](const SourcePattern& pattern) {
        TextTable found;
        // A scan cut short still tells its first match.
        if (!pattern.Empty()) ExtractWithStatus(page.text, *pattern.regex, found, limits);
        if (found.IsEmpty()) return Text();
        return std::move(found.At(1, 1));
    };
    BookFacts facts;
    facts.name = ToProgramText(source, CleanField(first(source.contents.name), utf8));
    facts.author = ToProgramText(source, CleanField(first(source.contents.author), utf8));
    // ResolveAddress's result is taken as it comes, unlike the row and chapter paths, which keep
    // the raw address when resolution gives empty text.
    if (Text cover = DecodeEntities(CleanField(first(source.contents.cover), utf8), utf8); !cover.empty())
        facts.cover = ResolveAddress(page.fetch.finalUrl, cover);
    return facts;
}

ContentsResult FetchBookContents(const Source& source, std::string_view bookAddress,
                                 const FetchOptions& options) {
    ContentsResult result;
    // Chapters build up in result.chapters across pages, so CutContents checks its cap against
    // every page joined so far.
    const PagesResult run =
        FetchJoinedPages(source, GetRequest(Text(bookAddress)), source.contents.next, options,
                         [&](const SitePage& page, const ScanLimits& limits) {
                             return CutContents(source, page, bookAddress, result.chapters, limits);
                         });
    result.fetch = run.fetch;
    // A page that failed, or a scan cut short: nothing is written.
    if (!result.fetch.Succeeded()) {
        result.chapters = ChapterRows();
        return result;
    }
    return result;
}

bool WriteContentsPage(const Source& source, std::string_view bookName, const ChapterRows& chapters,
                       const Path& programFolder, Random& random) {
    // The page is built with `random`, gets the charset declaration when the source needs one, and
    // goes to the contents page name in the html folder.
    return WriteWholeFile(JoinPath(HtmlFolder(programFolder), kTocPageName),
                          DeclaringCharset(source, BuildTocPage(bookName, chapters, random)));
}

ContentsResult OpenBookContents(const Source& source, std::string_view bookName, std::string_view bookAddress,
                                const Path& programFolder, Random& random, const FetchOptions& options) {
    ContentsResult result = FetchBookContents(source, bookAddress, options);
    // A failed fetch writes nothing, so the contents page already there stays.
    if (result.fetch.Succeeded())
        result.written = WriteContentsPage(source, bookName, result.chapters, programFolder, random);
    return result;
}

ContentsResult OpenBookContents(std::string_view bookName, std::string_view bookAddress,
                                const Path& programFolder, Random& random, const FetchOptions& options) {
    return OpenBookContents(BuiltInSource(), bookName, bookAddress, programFolder, random, options);
}

ScanStatus CutChapterBody(const Source& source, std::string_view page, Text& text, const ScanLimits& limits) {
    const SourceChapter& chapter = source.chapter;
    // The text is cleared first, so a pattern scan that fails or finds nothing leaves it empty;
    // the marker path always reports Complete.
    text.clear();
    if (chapter.pattern.Empty()) {
        text = CutChapterText(page, chapter.start, chapter.end);
        return ScanStatus::Complete;
    }
    TextTable found;
    const ScanStatus scan = ExtractWithStatus(page, *chapter.pattern.regex, found, limits);
    // Even when a match was found, an incomplete scan leaves the text empty.
    if (scan == ScanStatus::Complete && !found.IsEmpty()) text = std::move(found.At(1, 1));
    return scan;
}

ScanStatus CutSourceChapterText(const Source& source, std::string_view page, Text& text,
                                const ScanLimits& limits) {
    const ScanStatus scan = CutChapterBody(source, page, text, limits);
    // The body is moved out so that RemoveMatches can write the cleaned text back into `text`.
    if (scan != ScanStatus::Complete || source.chapter.remove.empty()) return scan;
    Text body = std::move(text);
    return RemoveMatches(body, source.chapter.remove, text, limits);
}

ScanStatus FindPlaceholder(const Source& source, std::string_view page, bool& found,
                           const ScanLimits& limits) {
    found = false;
    // Patterns are tried in order. A match returns Complete even if that pattern's scan was cut
    // short, because `found` is checked before the status.
    for (const SourcePattern& pattern : source.chapter.placeholder) {
        const ScanStatus scan = pattern.regex->ScanAll(
            page, [&](const Regex::Match&) { found = true; }, limits.stop, {}, limits.time);
        if (found) return ScanStatus::Complete;
        if (scan != ScanStatus::Complete) return scan;
    }
    return ScanStatus::Complete;
}

ScanStatus JoinedChapter::Add(const Source& source, const SitePage& page, const ScanLimits& limits) {
    if (pages == 0) {
        bool found = false;
        if (const ScanStatus scan = FindPlaceholder(source, page.text, found, limits);
            scan != ScanStatus::Complete)
            return scan;
        placeholder = found;
    }
    ++pages;
    Text cut;
    const ScanStatus scan = CutSourceChapterText(source, page.text, cut, limits);
    // The cut is appended even when its scan was incomplete; the returned status lets the run
    // decide whether the chapter fails.
    text += cut;
    return scan;
}

SourceChapterText FetchSourceChapterText(const Source& source, std::string_view chapterAddress,
                                         const PageFetch& fetch, const std::atomic<bool>* stop,
                                         JoinCaps caps) {
    SourceChapterText result;
    JoinedChapter joined;
    const PagesResult run = FetchJoinedPages(
        source, GetRequest(Text(chapterAddress)), source.chapter.next, fetch, stop,
        [&](const SitePage& page, const ScanLimits& limits) { return joined.Add(source, page, limits); },
        caps);
    result.fetch = run.fetch;
    // The placeholder flag is reported even for a failed run, while the text is converted to the
    // program's encoding only on success.
    result.placeholder = joined.placeholder;
    if (result.fetch.Succeeded()) result.text = ToProgramText(source, joined.text);
    return result;
}

Text SourceChapterPage(const Source& source, std::string_view chapterTitle, std::string_view text) {
    return DeclaringCharset(source, BuildChapterPage(chapterTitle, text));
}

ChapterResult FetchChapterPage(const Source& source, std::string_view chapterAddress,
                               std::string_view chapterTitle, const FetchOptions& options) {
    ChapterResult result;
    JoinCaps caps;
    // As in the search flow, only the byte cap comes from the options.
    caps.bytes = options.limits.maxBodyBytes;
    SourceChapterText chapter =
        FetchSourceChapterText(source, chapterAddress, DirectFetch(source, options), options.cancel, caps);
    result.fetch = std::move(chapter.fetch);
    result.placeholder = chapter.placeholder;
    // The page is built only on success; otherwise it stays empty, as ChapterResult promises.
    if (result.fetch.Succeeded()) result.page = SourceChapterPage(source, chapterTitle, chapter.text);
    return result;
}

ChapterResult FetchChapterPage(std::string_view chapterAddress, std::string_view chapterTitle,
                               const FetchOptions& options) {
    return FetchChapterPage(BuiltInSource(), chapterAddress, chapterTitle, options);
}

ChapterResult WriteChapterPage(const Source& source, std::string_view chapterAddress,
                               std::string_view chapterTitle, const Path& programFolder,
                               const FetchOptions& options) {
    ChapterResult result = FetchChapterPage(source, chapterAddress, chapterTitle, options);
    // The page is written only after a successful fetch, so a failure leaves the earlier chapter
    // page in place.
    if (result.fetch.Succeeded())
        result.written = WriteWholeFile(ChapterPagePath(programFolder), result.page);
    return result;
}

ChapterResult WriteChapterPage(std::string_view chapterAddress, std::string_view chapterTitle,
                               const Path& programFolder, const FetchOptions& options) {
    return WriteChapterPage(BuiltInSource(), chapterAddress, chapterTitle, programFolder, options);
}

Path ChapterPagePath(const Path& programFolder) {
    return JoinPath(HtmlFolder(programFolder), kChapterPageName);
}

}  // namespace novel
