#include <gtest/gtest.h>

#include <cstdlib>

#include "BookFixture.h"

namespace novel::test {
namespace {

// The entries of a ZIP archive in their stored order, with their bytes.
struct Entry {
    std::string name;
    bool stored = false;
    std::string bytes;
};

std::vector<Entry> ReadZip(const std::string& path) {
    std::vector<Entry> entries;
    int code = 0;
    zip_t* zip = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!zip) return entries;
    for (zip_int64_t i = 0; i < zip_get_num_entries(zip, 0); ++i) {
        zip_stat_t stat;
        zip_stat_index(zip, static_cast<zip_uint64_t>(i), 0, &stat);
        Entry entry{stat.name, stat.comp_method == ZIP_CM_STORE, std::string(stat.size, '\0')};
        zip_file_t* file = zip_fopen_index(zip, static_cast<zip_uint64_t>(i), 0);
        if (file) {
            zip_fread(file, entry.bytes.data(), stat.size);
            zip_fclose(file);
        }
        entries.push_back(std::move(entry));
    }
    zip_close(zip);
    return entries;
}

const Entry* Find(const std::vector<Entry>& entries, const std::string& name) {
    for (const Entry& entry : entries)
        if (entry.name == name) return &entry;
    return nullptr;
}

ExportSummary ExportEpub(const std::string& out, std::int64_t modified) {
    ListedChapters chapters(SampleChapters());
    ExportOptions options;
    options.modified = modified;
    return ExportBook(SampleBook(), chapters, out, options);
}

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
    EXPECT_EQ(names,
              (std::vector<std::string>{"mimetype", "META-INF/container.xml", "OEBPS/content.opf",
                                        "OEBPS/c00001.xhtml", "OEBPS/c00002.xhtml", "OEBPS/c00003.xhtml",
                                        "OEBPS/c00004.xhtml", "OEBPS/nav.xhtml"}));
    ASSERT_FALSE(entries.empty());
    EXPECT_TRUE(entries[0].stored);
    EXPECT_EQ(entries[0].bytes, "application/epub+zip");

    const std::string first = Find(entries, "OEBPS/c00001.xhtml")->bytes;
    EXPECT_NE(first.find("<h2>第一章 &lt;开始&gt; &amp; &quot;引号&quot; &#39;单&#39;</h2>"),
              std::string::npos)
        << first;
    EXPECT_NE(first.find("<p>\u2003\u2003他说：&quot;1 &lt; 2 &amp;&amp; 3 &gt; 2&quot;。</p>\n"
                         "<p>\u2003\u2003𠮷野家。</p>"),
              std::string::npos)
        << first;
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

TEST(EpubExport, PassesEpubcheck) {
    if (std::string(NOVEL_EPUBCHECK).empty()) GTEST_SKIP() << "epubcheck is not installed";
    TempFolder folder;
    ASSERT_EQ(ExportEpub(folder.File("book.epub"), 0).outcome, ExportOutcome::Done);
    const std::string report = folder.File("report.txt");
    const std::string command = std::string(NOVEL_EPUBCHECK) + " --failonwarnings " +
                                folder.File("book.epub") + " >" + report + " 2>&1";
    const int status = std::system(command.c_str());
    const std::string said = ReadFile(report);
    EXPECT_EQ(status, 0) << said;
    EXPECT_EQ(said.find("WARNING"), std::string::npos) << said;
    EXPECT_EQ(said.find("ERROR"), std::string::npos) << said;
}

}  // namespace
}  // namespace novel::test
