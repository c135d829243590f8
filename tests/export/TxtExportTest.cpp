#include <gtest/gtest.h>

#include "BookFixture.h"

namespace novel::test {
namespace {

ExportSummary ExportTxt(const std::string& out, TxtEncoding encoding) {
    ListedChapters chapters(SampleChapters());
    ExportOptions options;
    options.format = ExportFormat::Txt;
    options.encoding = encoding;
    return ExportBook(SampleBook(), chapters, out, options);
}

TEST(TxtExport, Utf8HasTitleAuthorAndEachChapterBeforeItsText) {
    TempFolder folder;
    const ExportSummary summary = ExportTxt(folder.File("book.txt"), TxtEncoding::Utf8);
    ASSERT_EQ(summary.outcome, ExportOutcome::Done) << summary.error;
    EXPECT_EQ(ReadFile(folder.File("book.txt")),
              "测试之书 <𠮷>\r\n作者：作者 & 某\r\n"
              "\r\n\r\n第一章 <开始> & \"引号\" '单'\r\n\r\n"
              "\u2003\u2003他说：\"1 < 2 && 3 > 2\"。\r\n\r\n\u2003\u2003𠮷野家。\r\n"
              "\r\n\r\n第二章 空\r\n\r\n"
              "\r\n\r\n第三章 缺\r\n\r\n【本章缺失：网站返回错误 404】\r\n"
              "\r\n\r\n第4章\r\n\r\n无题的一章。\r\n");
    EXPECT_EQ(summary.written, 3u);
    ASSERT_EQ(summary.missing.size(), 1u);
    EXPECT_EQ(summary.missing[0].number, 3u);
    EXPECT_EQ(summary.missing[0].reason, Utf8ToGb18030("网站返回错误 404"));
    EXPECT_EQ(summary.unmappable, 0u);
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"book.txt"});
}

// GBK lacks 𠮷 (once in the name, once in a chapter) and the em space,
// which becomes the ideographic space that GBK texts indent with.
TEST(TxtExport, GbkCountsWhatItCannotHold) {
    TempFolder folder;
    const ExportSummary summary = ExportTxt(folder.File("book.txt"), TxtEncoding::Gbk);
    ASSERT_EQ(summary.outcome, ExportOutcome::Done) << summary.error;
    EXPECT_EQ(summary.unmappable, 2u);
    const std::string text = GbkToUtf8(ReadFile(folder.File("book.txt")));
    EXPECT_NE(text.find("测试之书 <?>\r\n"), std::string::npos);
    EXPECT_NE(text.find("\u3000\u3000?野家。\r\n"), std::string::npos);
    const std::string said = GbkToUtf8(ExportSummaryText(summary));
    EXPECT_NE(said.find("有 2 个字符"), std::string::npos) << said;
    EXPECT_NE(said.find("缺失 1 章"), std::string::npos) << said;
    EXPECT_NE(said.find("第三章 缺\t网站返回错误 404"), std::string::npos) << said;
}

}  // namespace
}  // namespace novel::test
