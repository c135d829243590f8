#include <gtest/gtest.h>

#include <cstdlib>

#include "BookFixture.h"
#include "export/EpubDocuments.h"
#include "tests/support/ZipEntries.h"

namespace novel::test {
namespace {

using Entry = ZipEntry;

ExportSummary ExportEpub(const std::string& out, std::int64_t modified, std::string cover = {}) {
    ListedChapters chapters(SampleChapters());
    ExportOptions options;
    options.modified = modified;
    BookInfo book = SampleBook();
    book.cover = std::move(cover);
    return ExportBook(book, chapters, out, options);
}

const std::string& kPng = kSmallPng;

TEST(EpubExport, LaysOutTheBookInContentsOrder) {
    TempFolder folder;
    const ExportSummary summary = ExportEpub(folder.File("book.epub"), 1765670400);
    ASSERT_EQ(summary.outcome, ExportOutcome::Done) << summary.error;
    EXPECT_EQ(summary.written, 3u);
    ASSERT_EQ(summary.missing.size(), 1u);
    EXPECT_EQ(summary.missing[0].number, 3u);

    const std::vector<Entry> entries = ReadZip(folder.File("book.epub"));
    std::vector<std::string> names;
    for (const Entry& entry : entries) names.push_back(entry.name);
    EXPECT_EQ(names, (std::vector<std::string>{
                         "mimetype", "META-INF/container.xml", "OEBPS/content.opf", "OEBPS/style.css",
                         "OEBPS/cover.svg", "OEBPS/cover.xhtml", "OEBPS/c00001.xhtml", "OEBPS/c00002.xhtml",
                         "OEBPS/c00003.xhtml", "OEBPS/c00004.xhtml", "OEBPS/nav.xhtml", "OEBPS/toc.ncx"}));
    ASSERT_FALSE(entries.empty());
    EXPECT_TRUE(entries[0].stored);
    EXPECT_EQ(entries[0].bytes, "application/epub+zip");

    const std::string first = Find(entries, "OEBPS/c00001.xhtml")->bytes;
    EXPECT_NE(first.find("<h2>第一章 &lt;开始&gt; &amp; &quot;引号&quot; &#39;单&#39;</h2>"),
              std::string::npos)
        << first;
    // The site's em-space indent gives way to the style sheet's.
    EXPECT_NE(first.find("<p>他说：&quot;1 &lt; 2 &amp;&amp; 3 &gt; 2&quot;。</p>\n"
                         "<p>𠮷野家。</p>"),
              std::string::npos)
        << first;
    EXPECT_NE(first.find("<link rel=\"stylesheet\" type=\"text/css\" href=\"style.css\"/>"),
              std::string::npos);
    EXPECT_NE(Find(entries, "OEBPS/style.css")->bytes.find("p { text-indent: 2em;"), std::string::npos);
    EXPECT_NE(Find(entries, "OEBPS/c00003.xhtml")->bytes.find("<p>【本章缺失：网站返回错误 404】</p>"),
              std::string::npos);
    const std::string opf = Find(entries, "OEBPS/content.opf")->bytes;
    EXPECT_NE(opf.find("<dc:title>测试之书 &lt;𠮷&gt;</dc:title>"), std::string::npos) << opf;
    EXPECT_NE(opf.find("<dc:creator>作者 &amp; 某</dc:creator>"), std::string::npos);
    EXPECT_NE(opf.find("<dc:language>zh</dc:language>"), std::string::npos);
    EXPECT_NE(opf.find("2025-12-14T00:00:00Z"), std::string::npos);
    const std::string nav = Find(entries, "OEBPS/nav.xhtml")->bytes;
    EXPECT_LT(nav.find("c00001.xhtml"), nav.find("c00004.xhtml"));
    EXPECT_NE(nav.find(">第4章</a>"), std::string::npos) << nav;

    // EPUB 2 readers: the NCX in the spine's toc, its points in reading order.
    EXPECT_NE(opf.find("<spine toc=\"ncx\">\n<itemref idref=\"cover\"/>\n<itemref idref=\"c00001\"/>"),
              std::string::npos)
        << opf;
    const std::string ncx = Find(entries, "OEBPS/toc.ncx")->bytes;
    EXPECT_NE(ncx.find("<docTitle><text>测试之书 &lt;𠮷&gt;</text></docTitle>"), std::string::npos) << ncx;
    EXPECT_NE(ncx.find("playOrder=\"1\"><navLabel><text>第一章 &lt;开始&gt;"), std::string::npos) << ncx;
    EXPECT_NE(
        ncx.find("playOrder=\"4\"><navLabel><text>第4章</text></navLabel><content src=\"c00004.xhtml\"/>"),
        std::string::npos)
        << ncx;
    // Without a picture from the site, a cover drawn from the title and author.
    EXPECT_NE(opf.find("href=\"cover.svg\" media-type=\"image/svg+xml\" properties=\"cover-image\""),
              std::string::npos)
        << opf;
    const std::string cover = Find(entries, "OEBPS/cover.svg")->bytes;
    EXPECT_NE(cover.find(">测试之书 &lt;𠮷&gt;</tspan>"), std::string::npos) << cover;
    EXPECT_NE(cover.find(">作者 &amp; 某</text>"), std::string::npos) << cover;
    EXPECT_NE(Find(entries, "OEBPS/cover.xhtml")->bytes.find("<img src=\"cover.svg\""), std::string::npos);
}

// The site's picture is the cover as it came; anything that is not a
// picture the book can carry gives way to the drawn cover.
TEST(EpubExport, TheSitesCoverPictureIsUsedWhenItIsOne) {
    TempFolder folder;
    ASSERT_EQ(ExportEpub(folder.File("png.epub"), 0, kPng).outcome, ExportOutcome::Done);
    std::vector<Entry> entries = ReadZip(folder.File("png.epub"));
    ASSERT_NE(Find(entries, "OEBPS/cover.png"), nullptr);
    EXPECT_EQ(Find(entries, "OEBPS/cover.png")->bytes, kPng);
    EXPECT_EQ(Find(entries, "OEBPS/cover.svg"), nullptr);
    EXPECT_NE(Find(entries, "OEBPS/content.opf")
                  ->bytes.find("href=\"cover.png\" media-type=\"image/png\" properties=\"cover-image\""),
              std::string::npos);

    ASSERT_EQ(ExportEpub(folder.File("html.epub"), 0, "<html>not found</html>").outcome, ExportOutcome::Done);
    entries = ReadZip(folder.File("html.epub"));
    EXPECT_NE(Find(entries, "OEBPS/cover.svg"), nullptr);
}

// A long title is broken over lines on the drawn cover, and one too long
// for it ends in "…".
TEST(EpubExport, ADrawnCoverBreaksALongTitle) {
    const std::string cover =
        MakeCover(std::string(5 * 8, 'a') +
                      "一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十",
                  "", "")
            .bytes;
    std::size_t lines = 0;
    for (std::size_t at = cover.find("<tspan"); at != std::string::npos; at = cover.find("<tspan", at + 1))
        ++lines;
    EXPECT_EQ(lines, 5u);
    EXPECT_NE(cover.find("\u2026</tspan></text>"), std::string::npos) << cover;
}

// The identifier comes from the address; chapter files are the same bytes
// whenever the book is exported, and the whole file too with the same stamp.
TEST(EpubExport, SameBookGivesTheSameFiles) {
    TempFolder folder;
    ASSERT_EQ(ExportEpub(folder.File("a.epub"), 1000000000).outcome, ExportOutcome::Done);
    ASSERT_EQ(ExportEpub(folder.File("b.epub"), 1000000000).outcome, ExportOutcome::Done);
    ASSERT_EQ(ExportEpub(folder.File("c.epub"), 1700000000).outcome, ExportOutcome::Done);
    EXPECT_EQ(ReadFile(folder.File("a.epub")), ReadFile(folder.File("b.epub")));
    const std::vector<Entry> a = ReadZip(folder.File("a.epub"));
    const std::vector<Entry> c = ReadZip(folder.File("c.epub"));
    ASSERT_EQ(a.size(), c.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].name == "OEBPS/content.opf") continue;  // holds the stamp
        EXPECT_EQ(a[i].bytes, c[i].bytes) << a[i].name;
    }
    const std::string id = Find(a, "OEBPS/content.opf")->bytes;
    EXPECT_NE(id.find("urn:uuid:"), std::string::npos);
    EXPECT_EQ(id.substr(id.find("urn:uuid:"), 45),
              Find(c, "OEBPS/content.opf")->bytes.substr(id.find("urn:uuid:"), 45));
}

// No local header carries an extra field (a ZIP64 one would be there for an
// entry of unknown size): the EPUB rules forbid it for the mimetype, and
// some readers refuse ZIP64 anywhere.
TEST(EpubExport, NoEntryHasAnExtraField) {
    TempFolder folder;
    ASSERT_EQ(ExportEpub(folder.File("book.epub"), 0).outcome, ExportOutcome::Done);
    const std::string bytes = ReadFile(folder.File("book.epub"));
    const auto u16 = [&](std::size_t at) {
        return static_cast<std::size_t>(static_cast<unsigned char>(bytes[at]) |
                                        static_cast<unsigned char>(bytes[at + 1]) << 8);
    };
    const auto u32 = [&](std::size_t at) { return u16(at) | u16(at + 2) << 16; };
    std::size_t at = 0;
    int entries = 0;
    while (bytes.compare(at, 4, "PK\x03\x04") == 0) {
        EXPECT_EQ(u16(at + 6) & 8, 0u) << "data descriptor in entry " << entries;
        EXPECT_EQ(u16(at + 28), 0u) << "extra field in entry " << entries;
        at += 30 + u16(at + 26) + u16(at + 28) + u32(at + 18);
        ++entries;
    }
    EXPECT_EQ(entries, 12);
}

// The archive is written while the chapters are fed: by the time the last
// one is asked for, the ones before it are already on disk.
TEST(EpubExport, WritesChaptersAsTheyAreFed) {
    TempFolder folder;
    class Watched : public ListedChapters {
    public:
        Watched(const TempFolder& folder, std::vector<Chapter> chapters)
            : ListedChapters(std::move(chapters)), folder_(folder) {}
        ExportChapter Next() override {
            if (Asked() + 1 == Count()) {
                for (const std::string& name : folder_.Names())
                    bytesBeforeLast += std::filesystem::file_size(folder_.File(name));
            }
            return ListedChapters::Next();
        }
        std::uintmax_t bytesBeforeLast = 0;

    private:
        const TempFolder& folder_;
    };
    std::vector<ListedChapters::Chapter> chapters;
    for (int i = 0; i < 100; ++i) {
        std::string text;  // 4 KB that deflate cannot shrink much
        for (unsigned n = static_cast<unsigned>(i) * 7919u + 1; text.size() < 4000;
             n = n * 1103515245u + 12345u)
            text += std::to_string(n % 100000) + "<br>";
        chapters.push_back({"第" + std::to_string(i) + "章", text, ""});
    }
    Watched book(folder, std::move(chapters));
    ExportOptions options;
    ASSERT_EQ(ExportBook(SampleBook(), book, folder.File("book.epub"), options).outcome, ExportOutcome::Done);
    EXPECT_GT(book.bytesBeforeLast, 100u * 1000u);
}

// With the drawn cover and with the site's picture.
TEST(EpubExport, PassesEpubcheck) {
    if (std::string(NOVEL_EPUBCHECK).empty()) GTEST_SKIP() << "epubcheck is not installed";
    TempFolder folder;
    for (const std::string& picture : {std::string(), kPng}) {
        ASSERT_EQ(ExportEpub(folder.File("book.epub"), 0, picture).outcome, ExportOutcome::Done);
        const std::string report = folder.File("report.txt");
        const std::string command = std::string(NOVEL_EPUBCHECK) + " --failonwarnings " +
                                    folder.File("book.epub") + " >" + report + " 2>&1";
        const int status = std::system(command.c_str());
        const std::string said = ReadFile(report);
        EXPECT_EQ(status, 0) << said;
        EXPECT_EQ(said.find("WARNING"), std::string::npos) << said;
        EXPECT_EQ(said.find("ERROR"), std::string::npos) << said;
    }
}

}  // namespace
}  // namespace novel::test
