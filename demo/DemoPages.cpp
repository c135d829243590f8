/*
 * Renders the first demo site's pages as HTML, assembling each in UTF-8 and converting it to GBK
 * once at the end. The public page functions string together the shared pieces (Head with its
 * navigation and search form, Foot, ListTable and SearchTable) and take their books from
 * DemoCatalog. Lists and the book page link absolutely through `base`. Contents and chapter pages
 * pass an empty base to Head and link chapters by bare file name, relative to /book/<id>/. Chapter
 * file names follow DemoCatalog's consecutive chapter ids.
 */
#include "demo/DemoPages.h"

#include <string>

#include "demo/DemoText.h"
#include "demo/DemoWords.h"
#include "net/RegexExtract.h"
#include "runtime/core/Gbk.h"

namespace novel::demo {
namespace {

// Pages are put together in UTF-8 and converted once at the end; the site
// serves GBK only.
constexpr std::string_view kSiteName = "澜舟演示书库";

std::string Num(long long n) { return std::to_string(n); }

// Sorts outside 1 to kSortCount give an empty name instead of reading past the list.
std::string SortName(int sort) {
    const auto names = SortNames();
    return sort >= 1 && sort <= kSortCount ? std::string(names[static_cast<std::size_t>(sort - 1)]) : "";
}

std::string Status(const DemoBook& book) { return book.complete ? "完成" : "连载"; }

// The author is converted to GBK before percent-encoding, because SearchPage reads keywords as
// GBK. The & is written as &amp; because the address is placed inside an href attribute.
std::string AuthorSearchAddress(std::string_view base, const DemoBook& book) {
    return std::string(base) +
           "/modules/article/search.php?searchkey=" + PercentEncode(Utf8ToGbk(book.author)) +
           "&amp;searchtype=author";
}

std::string Head(std::string_view base, const std::string& title) {
    std::string out;
    // The declared charset gbk matches the Utf8ToGbk conversion every page ends with.
    out += "<html>\r\n<head>\r\n<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gbk\" />\r\n";
    out += "<title>" + title + " - " + std::string(kSiteName) + "</title>\r\n";
    out +=
        "<style type=\"text/css\">body{font:14px/1.8 sans-serif;margin:0;background:#f4f1ea;color:#333}"
        ".header{background:#3b6e8f;color:#fff;padding:8px 16px}.logo{font-size:20px;font-weight:bold}"
        ".nav a{color:#fff;margin-right:12px}.main{width:960px;margin:12px auto;background:#fff;padding:12px}"
        ".grid{border-collapse:collapse}.grid td,.grid th{border-bottom:1px solid #ddd;padding:4px}"
        ".odd{background:#fff}.even{background:#f7f7f7}#content{font-size:18px;line-height:2}"
        ".list li{display:inline-block;width:30%}.footer{text-align:center;color:#888;padding:12px}"
        "</style>\r\n</head>\r\n<body>\r\n";
    out += "<div class=\"header\"><div class=\"logo\">" + std::string(kSiteName) +
           "</div>\r\n<div class=\"nav\">";
    // One link per sort, each to the first page of its list at /book/sort<n>/0/1.htm.
    for (int sort = 1; sort <= kSortCount; ++sort)
        out += "<a href=\"" + std::string(base) + "/book/sort" + Num(sort) + "/0/1.htm\">" + SortName(sort) +
               "</a>";
    out += "<a href=\"" + std::string(base) +
           "/modules/article/articlelist.php?fullflag=1\">全本小说</a></div>\r\n";
    // The form always sends searchtype=articlename, a title search; only the author links in list
    // rows search with searchtype=author.
    out += "<form action=\"" + std::string(base) +
           "/modules/article/search.php\" method=\"get\">"
           "<input type=\"text\" name=\"searchkey\" /><input type=\"hidden\" name=\"searchtype\" "
           "value=\"articlename\" />"
           "<input type=\"submit\" value=\"搜索\" /></form></div>\r\n";
    return out;
}

std::string Foot() {
    return "<div class=\"footer\">" + std::string(kSiteName) +
           "：书目与正文均由程序生成，仅供演示。</div>\r\n</body>\r\n</html>\r\n";
}

std::string LatestChapterTitle(const DemoBook& book) {
    return DemoCatalog::ChapterTitle(book, book.chapterCount);
}

std::string ListTable(std::string_view base, const std::vector<const DemoBook*>& books) {
    std::string out =
        "<table class=\"grid\" width=\"100%\" align=\"center\">\r\n<tr align=\"center\"><th>文章名称</th>"
        "<th>最新章节</th><th>作者</th><th>字数</th><th>更新</th><th>状态</th></tr>\r\n";
    for (const DemoBook* book : books) {
        const std::string contents = ContentsAddress(base, *book);
        // contents ends in "index.html", ten characters. Cutting them leaves the book's folder,
        // and the last chapter's file name is appended: <base>/book/1001/index.html becomes
        // <base>/book/1001/100200.html for a 200-chapter first book.
        const std::string latest =
            contents.substr(0, contents.size() - 10) + ChapterFileName(*book, book->chapterCount);
        // One row per line: the row pattern's wildcards never cross a line break.
        out += "<tr><td class=\"odd\"><a href=\"" + contents + "\">" + book->title + "</a></td> ";
        out += "<td class=\"even\"><a target=\"_blank\" href=\"" + contents + "\">[目录]</a> <a href=\"" +
               latest + "\" target=\"_blank\">" + LatestChapterTitle(*book) + "</a></td> ";
        out += "<td class=\"odd\"><a href=\"" + AuthorSearchAddress(base, *book) + "\">" + book->author +
               "</a></td> ";
        // Words are shown in thousands with a K suffix, e.g. 120K.
        out += "<td class=\"even\">" + Num(book->wordsK) + "K</td> ";
        out += "<td class=\"odd\" align=\"center\">" + book->updated + "</td> ";
        out += "<td class=\"even\" align=\"center\">" + Status(*book) + "</td></tr>\r\n";
    }
    out += "</table>\r\n";
    return out;
}

// Every list is one page; the pager text is fixed.
std::string ListPage(std::string_view base, const std::string& heading,
                     const std::vector<const DemoBook*>& books) {
    return Head(base, heading) + "<div class=\"main\"><h2>" + heading + " · 最近更新</h2>\r\n" +
           ListTable(base, books) + "<div class=\"pages\">第 1 页 共 1 页</div></div>\r\n" + Foot();
}

// Differs from ListTable: the latest-chapter cell links to the contents page, not the chapter, and
// the author is plain text. The keyword in the heading is escaped because it comes from the
// request.
std::string SearchTable(std::string_view base, const std::string& keyword,
                        const std::vector<const DemoBook*>& books) {
    std::string out =
        "<div class=\"main\"><h2>搜索“" + HtmlEscape(keyword) + "”，共找到 " +
        Num(static_cast<long long>(books.size())) +
        " 部小说</h2>\r\n<table class=\"grid\" width=\"100%\" align=\"center\">\r\n<tr align=\"center\">"
        "<th>文章名称</th><th>最新章节</th><th>作者</th><th>字数</th><th>更新</th><th>状态</th></tr>\r\n";
    for (const DemoBook* book : books) {
        const std::string contents = ContentsAddress(base, *book);
        out += "<tr><td class=\"odd\"><a href=\"" + contents + "\">" + book->title + "</a></td> ";
        out += "<td class=\"even\"><a href=\"" + contents + "\" target=\"_blank\">" +
               LatestChapterTitle(*book) + "</a></td> ";
        out += "<td class=\"odd\">" + book->author + "</td> ";
        out += "<td class=\"even\">" + Num(book->wordsK) + "K</td> ";
        out += "<td class=\"odd\" align=\"center\">" + book->updated + "</td> ";
        out += "<td class=\"even\" align=\"center\">" + Status(*book) + "</td></tr>\r\n";
    }
    out += "</table></div>\r\n";
    return out;
}

std::string BookPageUtf8(std::string_view base, const DemoBook& book) {
    const std::string contents = ContentsAddress(base, book);
    // Same folder-plus-file trick as in ListTable, giving the book's last chapter.
    const std::string latest =
        contents.substr(0, contents.size() - 10) + ChapterFileName(book, book.chapterCount);
    std::string out = Head(base, book.title);
    out += "<div class=\"main\"><div class=\"bookinfo\"><h1>" + book.title + "</h1>\r\n";
    out += "<p>作者：" + book.author + "　类别：" + SortName(book.sort) + "　状态：" + Status(book) +
           "　字数：" + Num(book.wordsK) + "K　更新：" + book.updated + "</p>\r\n";
    out += "<p>最新章节：<a href=\"" + latest + "\">" + LatestChapterTitle(book) + "</a></p>\r\n";
    // The intro is made from the hero's name and the chapter count, so it differs for each book.
    out += "<p class=\"intro\">简介：" + book.hero + "的故事，要从一个平常的早晨说起。共 " +
           Num(book.chapterCount) + " 章。</p>\r\n";
    out += "<p><a class=\"readbtn\" href=\"" + contents + "\" title=\"" + book.title +
           "\" target=\"_blank\">点击阅读</a></p></div></div>\r\n";
    return out + Foot();
}

}  // namespace

// `base` has no trailing slash, so the result reads <base>/book/1001/index.html.
Text ContentsAddress(std::string_view base, const DemoBook& book) {
    return std::string(base) + "/book/" + Num(book.id) + "/index.html";
}

// Chapter n lives in file firstChapterId + n - 1, summed in long long. For example, firstChapterId
// 100201 and chapter 3 give 100203.html.
Text ChapterFileName(const DemoBook& book, int chapter) {
    return Num(static_cast<long long>(book.firstChapterId) + chapter - 1) + ".html";
}

Text CategoryListPage(const DemoCatalog& catalog, std::string_view base, int sort) {
    return Utf8ToGbk(ListPage(base, SortName(sort), catalog.SortBooks(sort)));
}

Text FullListPage(const DemoCatalog& catalog, std::string_view base) {
    return Utf8ToGbk(ListPage(base, "全本小说", catalog.CompleteBooks()));
}

Text SearchPage(const DemoCatalog& catalog, std::string_view base, std::string_view keyword, bool byAuthor) {
    // The keyword arrives in GBK. It is searched and shown in UTF-8, and the whole page is
    // converted back at the end.
    const std::string keywordUtf8 = GbkToUtf8(keyword);
    const auto found = catalog.Search(keywordUtf8, byAuthor);
    // Exactly one hit answers with that book's page, already in GBK, instead of a result table.
    if (found.size() == 1) return BookPage(base, *found.front());
    std::string out = Head(base, "搜索结果");
    if (found.empty())
        out += "<div class=\"main\"><p class=\"notice\">没有找到与“" + HtmlEscape(keywordUtf8) +
               "”相关的小说，请换个关键字再试。</p></div>\r\n";
    else
        out += SearchTable(base, keywordUtf8, found);
    return Utf8ToGbk(out + Foot());
}

Text BookPage(std::string_view base, const DemoBook& book) { return Utf8ToGbk(BookPageUtf8(base, book)); }

Text ContentsPage(const DemoBook& book) {
    // With an empty base the navigation links become root-relative, and the chapter links below
    // are bare file names relative to this page.
    std::string out = Head("", book.title + " 目录");
    out += "<div class=\"main\"><div class=\"bookname\"><h1>" + book.title + "</h1><p>作者：" + book.author +
           "　最后更新：" + book.updated + "</p></div>\r\n<div class=\"list\">\r\n";
    for (int n = 1; n <= book.chapterCount; ++n) {
        // Volumes of 100 chapters: chapter 1 opens volume 1 and chapter 101 opens volume 2 (101 /
        // 100 + 1). Each list closes after chapter 100, 200 and so on, or after the last chapter.
        if (n % 100 == 1) out += "<h3>第" + ChineseNumber(n / 100 + 1) + "卷</h3>\r\n<ul>\r\n";
        out += "<li><a href=\"" + ChapterFileName(book, n) + "\">" + DemoCatalog::ChapterTitle(book, n) +
               "</a></li>\r\n";
        if (n % 100 == 0 || n == book.chapterCount) out += "</ul>\r\n";
    }
    out += "</div></div>\r\n";
    return Utf8ToGbk(out + Foot());
}

Text ChapterPage(const DemoBook& book, int chapter) {
    const std::string title = DemoCatalog::ChapterTitle(book, chapter);
    // The first chapter's previous link and the last chapter's next link both lead back to
    // index.html.
    const std::string prev = chapter > 1 ? ChapterFileName(book, chapter - 1) : "index.html";
    const std::string next = chapter < book.chapterCount ? ChapterFileName(book, chapter + 1) : "index.html";
    const std::string links = "<a href=\"" + prev +
                              "\">上一章</a> ← <a href=\"index.html\">返回目录</a> → <a href=\"" + next +
                              "\">下一章</a>";
    std::string out = Head("", title + " - " + book.title);
    out += "<div class=\"main\"><div class=\"bookname\"><h1>" + title + "</h1><div class=\"links\">" + links +
           "</div></div>\r\n";
    out += "<div id=\"content\">";
    const auto paragraphs = DemoCatalog::ChapterParagraphs(book, chapter);
    for (std::size_t p = 0; p < paragraphs.size(); ++p) {
        // Paragraphs are separated by two line breaks and indented by four non-breaking spaces,
        // with nothing before the first or after the last.
        if (p > 0) out += "<br />\r\n<br />\r\n";
        out += "&nbsp;&nbsp;&nbsp;&nbsp;" + paragraphs[p];
    }
    out += "</div>\r\n<center><div id=\"footlink\">" + links + "</div></center></div>\r\n";
    return Utf8ToGbk(out + Foot());
}

Text AdPage(int slot) {
    static constexpr std::string_view kBanners[] = {"澜舟演示书库 · 每日更新", "玄幻新书榜 · 本周上架",
                                                    "全本推荐 · 一口气读完", "武侠仙侠 · 经典重温"};
    static constexpr std::string_view kColours[] = {"#3b6e8f", "#8f3b3b", "#3b8f5a", "#6e3b8f"};
    // Slots 0 to 3 index both tables above; any other slot gives an empty text.
    if (slot < 0 || slot > 3) return {};
    const bool strip = slot == 0;
    // The text-ad strip shows only a 712 x 27 band of its pane, 5 pixels in
    // and 3 down: the strip's words sit in that band.
    std::string out =
        "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=gbk\" />"
        "<style "
        "type=\"text/css\">body{margin:0;overflow:hidden}.ad{box-sizing:border-box;width:100%;height:100vh;"
        "display:flex;align-items:center;justify-content:center;color:#fff;font:bold ";
    // For the strip, the first .ad rule is closed early and a second .ad rule follows. Coming
    // later, it overrides the full-pane size with the 712 x 27 box placed 3 pixels down and 5 in.
    out += strip ? "13px" : "16px";
    if (strip)
        out += " sans-serif}.ad{width:712px;height:27px;margin:3px 0 0 5px;border-radius:3px;font:bold 13px";
    out += " sans-serif;background:" + std::string(kColours[slot]) +
           ";border:2px solid #fff}</style></head>\r\n";
    out += "<body><div class=\"ad\">" + std::string(kBanners[slot]) + "</div></body></html>\r\n";
    return Utf8ToGbk(out);
}

// The same GBK charset declaration as every other page.
Text NotFoundPage() {
    return Utf8ToGbk(
        "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=gbk\" />"
        "<title>404</title></head>\r\n<body><h1>404 页面不存在</h1><p>" +
        std::string(kSiteName) + "没有这个页面。</p></body></html>\r\n");
}

}  // namespace novel::demo
