#include "demo/DemoSecondSite.h"

#include <charconv>
#include <vector>

#include "demo/DemoCovers.h"
#include "demo/DemoText.h"

namespace novel::demo {
namespace {

constexpr const char* kHtml = "text/html; charset=utf-8";
constexpr std::string_view kSiteName = "云阁书苑";

std::string Num(long long n) { return std::to_string(n); }

// A 200 HTML answer with no location; every page that is found goes through here.
DemoResponse Page(std::string body) { return {200, kHtml, std::move(body), {}}; }
DemoResponse NotFound() {
    return {404, kHtml, "<html><body><h1>404</h1><p>页面不存在</p></body></html>", {}};
}

std::string Head(const std::string& title) {
    return "<!DOCTYPE html>\n<html lang=\"zh-CN\">\n<head>\n<meta charset=\"utf-8\">\n<title>" + title + "_" +
           std::string(kSiteName) +
           "</title>\n<style>body{font:15px/1.7 sans-serif;margin:0 auto;max-width:960px;"
           "background:#fbfaf6}header{border-bottom:2px solid #9c2f2f;padding:6px}.hot{color:#c00}"
           "#txt{font-size:18px;line-height:2}</style>\n</head>\n<body>\n<header><a href=\"/\">" +
           std::string(kSiteName) + "</a></header>\n";
}

constexpr std::string_view kFoot = "<footer>本站所有小说均由网友上传</footer>\n</body>\n</html>\n";

std::string Status(const DemoBook& book) { return book.complete ? "完本" : "连载中"; }

// An absolute path inside the book's folder, e.g. /shu/1001/100001.html for chapter 1 of book
// 1001.
std::string ChapterPath(const DemoBook& book, int chapter) {
    return DemoSecondSite::BookPath(book) + Num(book.firstChapterId + chapter - 1) + ".html";
}

// Chapter titles on this site carry 𪚥 in every fifth one.
std::string ChapterTitle(const DemoBook& book, int chapter) {
    std::string title = DemoCatalog::ChapterTitle(book, chapter);
    if (chapter % 5 == 0) title += "·𪚥";
    return title;
}

std::string VolumeName(int volume) { return "第" + ChineseNumber(volume) + "卷"; }

// Rows of a list page: each book a block over several lines.
std::string BookBlock(const DemoBook& book) {
    return "<div class=\"book-item\">\n  <div class=\"book-title\"><a href=\"" +
           DemoSecondSite::BookPath(book) + "\">" + HtmlEscape(DemoSecondSite::Title(book)) +
           "</a></div>\n  <div class=\"book-meta\">作者：<i>" + HtmlEscape(book.author) + "</i> | 字数：<b>" +
           Num(book.wordsK / 10) + "万</b> | 状态：<em>" + Status(book) +
           "</em></div>\n  <div class=\"book-last\">最新：<a href=\"" + ChapterPath(book, book.chapterCount) +
           "\">" + HtmlEscape(ChapterTitle(book, book.chapterCount)) + "</a> <time>20" + book.updated +
           "</time></div>\n</div>\n";
}

}  // namespace

// Books whose id is divisible by 3 get 𠮷 appended. The lists, search and book pages here all use
// this title, not the catalog's.
std::string DemoSecondSite::Title(const DemoBook& book) {
    return book.id % 3 == 0 ? book.title + "𠮷" : book.title;
}

std::string DemoSecondSite::BookPath(const DemoBook& book) { return "/shu/" + Num(book.id) + "/"; }

DemoResponse DemoSecondSite::Respond(std::string_view method, std::string_view target,
                                     std::string_view body) const {
    // An absolute-form target keeps only the part from the first slash after the host; with no
    // such slash it becomes "/".
    if (Consume(target, "http://")) {
        const auto slash = target.find('/');
        target = slash == std::string_view::npos ? std::string_view("/") : target.substr(slash);
    }
    // The query is dropped for routing, so /shu/1001/?from=search&k=1 still reaches the book page.
    std::string_view path = target.substr(0, target.find('?'));
    // Search answers POST only; any other method at this path gets 404.
    if (path == "/sousuo/") return method == "POST" ? Search(body) : NotFound();
    if (Consume(path, "/shu/")) return Book(path);
    if (Consume(path, "/fengmian/")) return Cover(path);
    return List(path);
}

// "/fenlei/<sort>_<page>/" and "/wanben/<page>/": two pages of rows each.
DemoResponse DemoSecondSite::List(std::string_view path) const {
    std::vector<const DemoBook*> books;
    std::string title;
    std::string prefix;
    int page = 0;
    // Needs at least "1_1/": a single-digit sort, an underscore, a page number and a closing
    // slash.
    if (Consume(path, "/fenlei/") && path.size() >= 4 && path.back() == '/') {
        const int sort = WholeNumber(path.substr(0, 1));
        if (path[1] != '_' || sort < 1 || sort > 7) return NotFound();
        // The page is the text between the underscore and the final slash: "3_2/" gives sort 3,
        // page 2.
        page = WholeNumber(path.substr(2, path.size() - 3));
        books = catalog_.SortBooks(sort);
        prefix = "/fenlei/" + Num(sort) + "_";
        title = "分类" + Num(sort);
    } else if (Consume(path, "/wanben/") && path.size() >= 2 && path.back() == '/') {
        page = WholeNumber(path.substr(0, path.size() - 1));
        books = catalog_.CompleteBooks();
        prefix = "/wanben/";
        title = "完本小说";
    } else {
        return NotFound();
    }
    // Ceiling division. The max lets an empty list still have a page 1, which then shows no rows.
    const int pages = static_cast<int>((books.size() + kRowsPerPage - 1) / kRowsPerPage);
    if (page < 1 || page > std::max(pages, 1)) return NotFound();
    std::string out = Head(title + " 第" + Num(page) + "页") + "<div class=\"list\">\n";
    for (std::size_t i = static_cast<std::size_t>((page - 1) * kRowsPerPage);
         i < books.size() && i < static_cast<std::size_t>(page * kRowsPerPage); ++i)
        out += BookBlock(*books[i]);
    out += "</div>\n<div class=\"pager\">";
    // The previous-page link is absolute, unlike the next-page link.
    if (page > 1) out += "<a href=\"" + prefix + Num(page - 1) + "/\">上一页</a> ";
    // The link to the next page is relative to this one, as many sites write it.
    if (page < pages)
        out += "<a class=\"next-page\" href=\"../" + std::string(prefix.substr(prefix.rfind('/') + 1)) +
               Num(page + 1) + "/\">下一页</a>";
    out += "</div>\n";
    out += kFoot;
    return Page(std::move(out));
}

// A POST of "searchkey=<UTF-8, percent-encoded>&t=1".
DemoResponse DemoSecondSite::Search(std::string_view body) const {
    // A missing searchkey counts as empty, and an empty keyword finds nothing.
    const std::string keyword = QueryValue(body, "searchkey").value_or("");
    std::vector<const DemoBook*> hits;
    if (!keyword.empty())
        for (const DemoBook& book : catalog_.Books())
            if (Title(book).find(keyword) != std::string::npos) hits.push_back(&book);
    // A single hit answers with a 302 and an empty body; the location is the book's page.
    if (hits.size() == 1) return {302, kHtml, "", BookPath(*hits.front())};
    std::string out = Head("搜索：" + HtmlEscape(keyword));
    if (hits.empty()) {
        out += "<p class=\"none\">没有找到与“" + HtmlEscape(keyword) + "”相关的小说</p>\n";
    } else {
        out +=
            "<table "
            "class=\"result\">\n<tr><th>书名</th><th>作者</th><th>最新章节</th><th>字数</th><th>更新</"
            "th><th>状态"
            "</th></tr>\n";
        for (const DemoBook* book : hits) {
            // The keyword in a highlight, as search pages mark it.
            const std::string name = HtmlEscape(Title(*book));
            const std::string marked = HtmlEscape(keyword);
            // The escaped keyword is looked up in the escaped title, so both sides are compared in
            // the same form. Only the first occurrence is highlighted.
            const std::size_t at = name.find(marked);
            const std::string shown = at == std::string::npos
                                          ? name
                                          : name.substr(0, at) + "<span class=\"hot\">" + marked + "</span>" +
                                                name.substr(at + marked.size());
            // The result link carries a query, which Respond strips before routing.
            out += "<tr><td class=\"r-name\"><a href=\"" + BookPath(*book) + "?from=search&amp;k=1\">" +
                   shown + "</a></td><td class=\"r-author\">" + HtmlEscape(book->author) +
                   "</td><td class=\"r-last\"><a href=\"" + ChapterPath(*book, book->chapterCount) + "\">" +
                   HtmlEscape(ChapterTitle(*book, book->chapterCount)) + "</a></td><td class=\"r-words\">" +
                   Num(book->wordsK / 10) + "万</td><td class=\"r-time\">20" + book->updated +
                   "</td><td class=\"r-status\">" + Status(*book) + "</td></tr>\n";
        }
        out += "</table>\n";
    }
    out += kFoot;
    return Page(std::move(out));
}

// "<id>/" (the book's page: its details and the contents' first page),
// "<id>/index_<n>.html" (further contents pages), "<id>/<chapter id>.html"
// and "<id>/<chapter id>_2.html" (a chapter's two halves).
// "/fengmian/<id>.<ext>": the book's cover picture.
DemoResponse DemoSecondSite::Cover(std::string_view rest) const {
    // The id is the part before the first dot. The whole rest must then equal the book's own cover
    // address, so a wrong extension, such as .jpg for a PNG picture, answers 404.
    const DemoBook* book = catalog_.FindBook(WholeNumber(rest.substr(0, rest.find('.'))));
    if (book == nullptr || DemoCoverPath(catalog_, *book) != "/fengmian/" + std::string(rest))
        return NotFound();
    const DemoCoverPicture* picture = DemoCoverOf(catalog_, *book);
    // The catalog's second book has a cover address but no picture, so it answers 404 here.
    if (picture == nullptr) return NotFound();
    return {200, std::string(picture->contentType), Text(picture->bytes), {}};
}

DemoResponse DemoSecondSite::Book(std::string_view rest) const {
    const auto slash = rest.find('/');
    // The id must be followed by a slash: /shu/1001 without it answers 404.
    if (slash == std::string_view::npos) return NotFound();
    const DemoBook* book = catalog_.FindBook(WholeNumber(rest.substr(0, slash)));
    if (book == nullptr) return NotFound();
    std::string_view file = rest.substr(slash + 1);
    int page = 0;
    // An empty file name is contents page 1, and index_<n>.html is page n. Any other name leaves
    // page at 0 and goes to the chapter branch below.
    if (file.empty())
        page = 1;
    else if (Consume(file, "index_") && file.size() > 5 && file.substr(file.size() - 5) == ".html")
        page = WholeNumber(file.substr(0, file.size() - 5));
    if (page > 0) {
        // Ceiling of chapters over kChaptersPerPage. Pages past it answer 404.
        const int pages = (book->chapterCount + kChaptersPerPage - 1) / kChaptersPerPage;
        if (page > pages) return NotFound();
        std::string out = Head(HtmlEscape(Title(*book)));
        out += "<div class=\"info\"><h1 class=\"book-name\">" + HtmlEscape(Title(*book)) + "</h1><p>作者：" +
               HtmlEscape(book->author) + "</p><p>状态：" + Status(*book) + "</p></div>\n";
        // Only the first contents page shows the cover image, whose address may be the one that
        // answers 404.
        if (page == 1)
            out += "<div class=\"cover\"><img class=\"cover\" src=\"" + DemoCoverPath(catalog_, *book) +
                   "\" alt=\"\"></div>\n";
        // The newest chapters again on top, as such pages show them.
        out += "<div class=\"newest\"><h2>最新章节</h2><ul>";
        // The last three chapters, newest first; fewer when the book is shorter.
        for (int c = book->chapterCount; c > std::max(0, book->chapterCount - 3); --c)
            out += "<li><a href=\"" + Num(book->firstChapterId + c - 1) + ".html\">" +
                   HtmlEscape(ChapterTitle(*book, c)) + "</a></li>";
        out += "</ul></div>\n<dl class=\"toc\">\n";
        const int first = (page - 1) * kChaptersPerPage + 1;
        const int last = std::min(book->chapterCount, page * kChaptersPerPage);
        for (int c = first; c <= last; ++c) {
            // Volume headings come every 12 chapters by chapter number, not by page: chapter 13
            // opens volume 2, since 12 / 12 + 1 = 2.
            if ((c - 1) % 12 == 0) out += "<dt>" + VolumeName((c - 1) / 12 + 1) + "</dt>\n";
            out += "<dd><a href=\"" + Num(book->firstChapterId + c - 1) + ".html\">" +
                   HtmlEscape(ChapterTitle(*book, c)) + "</a></dd>\n";
        }
        out += "</dl>\n<div class=\"pager\">";
        // The next contents page is linked relative to the book's folder.
        if (page < pages) out += "<a class=\"toc-next\" href=\"index_" + Num(page + 1) + ".html\">下一页</a>";
        out += "</div>\n";
        out += kFoot;
        return Page(std::move(out));
    }
    // Chapter files are <chapter id>.html for the first half and <chapter id>_2.html for the
    // second. The suffixes are removed before the id is read.
    if (file.size() <= 5 || file.substr(file.size() - 5) != ".html") return NotFound();
    file.remove_suffix(5);
    const bool secondHalf = file.size() > 2 && file.substr(file.size() - 2) == "_2";
    if (secondHalf) file.remove_suffix(2);
    // A chapter id outside this book's range, such as another book's chapter under this folder,
    // gives 0 and answers 404.
    const int chapter = DemoCatalog::ChapterNumber(*book, WholeNumber(file));
    if (chapter == 0) return NotFound();
    const std::vector<std::string> paragraphs = DemoCatalog::ChapterParagraphs(*book, chapter);
    // The first half takes the extra paragraph when the count is odd: 9 paragraphs split into 5
    // and 4.
    const std::size_t half = (paragraphs.size() + 1) / 2;
    std::string out = Head(HtmlEscape(ChapterTitle(*book, chapter)));
    out +=
        "<h1>" + HtmlEscape(ChapterTitle(*book, chapter)) + (secondHalf ? "（2/2）" : "（1/2）") + "</h1>\n";
    out += "<div id=\"txt\">";
    const std::size_t from = secondHalf ? half : 0;
    const std::size_t to = secondHalf ? paragraphs.size() : half;
    for (std::size_t i = from; i < to; ++i) {
        std::string line = HtmlEscape(paragraphs[i]);
        // Characters GBK lacks in the text: 𠮷 and 𪚥 beside the digits
        // their four-byte GB18030 forms contain.
        if (i == from) line += "𠮷𪚥2026";
        out += "&emsp;&emsp;" + line + "<br />\n<br />\n";
        // A site notice is inserted after each half's second paragraph, inside the text block.
        if (i == from + 1) out += "&emsp;&emsp;【云阁书苑 www.yunge.test 最快更新，无弹窗阅读】<br />\n";
    }
    // The first half ends with a to-be-continued tip and links only to its second half. The second
    // half links back to the first half, to the contents at ./ and, unless this is the last
    // chapter, to the next one.
    if (!secondHalf) out += "<p class=\"tip\">本章未完，请点击下一页继续阅读</p>\n";
    out += "</div>\n<div class=\"links\">";
    // This chapter's page id, shared by the file names of both halves.
    const std::string id = Num(book->firstChapterId + chapter - 1);
    if (!secondHalf) {
        out += "<a id=\"next-part\" href=\"" + id + "_2.html\">下一页</a>";
    } else {
        out += "<a href=\"" + id + ".html\">上一页</a> <a href=\"./\">目录</a>";
        if (chapter < book->chapterCount)
            out += " <a href=\"" + Num(book->firstChapterId + chapter) + ".html\">下一章</a>";
    }
    out += "</div>\n";
    out += kFoot;
    return Page(std::move(out));
}

}  // namespace novel::demo
