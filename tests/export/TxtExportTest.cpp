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
              "\u3000\u3000他说：\"1 < 2 && 3 > 2\"。\r\n\r\n\u3000\u3000𠮷野家。\r\n"
              "\r\n\r\n第二章 空\r\n\r\n"
              "\r\n\r\n第三章 缺\r\n\r\n\u3000\u3000【本章缺失：网站返回错误 404】\r\n"
              "\r\n\r\n第4章\r\n\r\n\u3000\u3000无题的一章。\r\n");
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

// Every paragraph starts with two ideographic spaces, whatever indent the
// site wrote, and the same in GBK; a book without a name still starts with
// its title line, never a blank one.
TEST(TxtExport, ParagraphsAreIndentedAlikeInBothEncodings) {
    ListedChapters::Chapter chapter{"章", "&nbsp;&nbsp;&nbsp;&nbsp;甲<br />　　乙<br/><br/>\t &ensp;丙", ""};
    for (const TxtEncoding encoding : {TxtEncoding::Utf8, TxtEncoding::Gbk}) {
        TempFolder folder;
        ListedChapters chapters({chapter});
        ExportOptions options;
        options.format = ExportFormat::Txt;
        options.encoding = encoding;
        ASSERT_EQ(ExportBook(BookInfo{}, chapters, folder.File("book.txt"), options).outcome,
                  ExportOutcome::Done);
        std::string text = ReadFile(folder.File("book.txt"));
        if (encoding == TxtEncoding::Gbk) text = GbkToUtf8(text);
        EXPECT_EQ(text,
                  "未命名\r\n\r\n\r\n章\r\n\r\n\u3000\u3000甲\r\n\u3000\u3000乙\r\n\r\n\u3000\u3000丙\r\n")
            << (encoding == TxtEncoding::Gbk ? "gbk" : "utf-8");
    }
}

}  // namespace
}  // namespace novel::test
