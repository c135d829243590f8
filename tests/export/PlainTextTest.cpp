#include <gtest/gtest.h>

#include "export/PlainText.h"
#include "runtime/core/Gbk.h"

namespace novel {
namespace {

struct PlainCase {
    const char* name;
    const char* html;  // UTF-8 here; given to the function in GB18030
    const char* text;
};

const PlainCase kCases[] = {
    {"br forms", "一<br>二<br/>三<BR />四", "一\n二\n三\n四"},
    {"site paragraphs", "&emsp;&emsp;甲。<br />\r\n<br />\r\n&emsp;&emsp;乙。<br />\r\n",
     "\u2003\u2003甲。\n\n\u2003\u2003乙。"},
    {"p and div", "<p>一</p><p>二</p><div>三</div>", "一\n\n二\n\n三"},
    {"blank runs collapse, ends trimmed", "<br><br>一<br><br><br><br>&nbsp;&emsp;<br>二<br><br>", "一\n\n二"},
    {"other tags dropped", "<span class=\"x\">一</span><a href='a>b'>二</a><b>三</b>", "一二三"},
    {"script and style dropped", "一<script>var a='<br>';</script><style>p{}</style>二", "一二"},
    {"comments dropped", "一<!-- <br> -->二", "一二"},
    {"named entities", "&quot;&amp;&lt;&gt;&apos;&hellip;", "\"&<>'…"},
    {"nbsp keeps its kind", "&nbsp;&nbsp;一", "\u00A0\u00A0一"},
    {"legacy without semicolon", "&nbsp一&amp二", "\u00A0一&二"},
    {"numeric references", "&#20013;&#x6587;&#X4E2D;&#134071;", "中文中𠮷"},
    {"invalid references", "&#0;&#xD800;&#99999999;", "\uFFFD\uFFFD\uFFFD"},
    {"control characters dropped", "一&#1;二&#9;三", "一二 三"},
    {"unknown entity stays", "&foo; & b &", "&foo; & b &"},
    {"stray angle brackets stay", "1 < 2 > 0 <", "1 < 2 > 0 <"},
    {"spaces and raw breaks collapse", "  a \r\n  b\t c  <br>  d  ", "a b c\nd"},
    {"empty", "", ""},
    {"only markup", "<br><p></p>&emsp;", ""},
};

TEST(PlainText, Cases) {
    for (const PlainCase& c : kCases) EXPECT_EQ(ChapterPlainText(Utf8ToGb18030(c.html)), c.text) << c.name;
}

// GB18030 bytes come through whole: a four-byte character, and GBK trail
// bytes that equal ASCII letters of tag names.
TEST(PlainText, KeepsMultiByteCharacters) {
    const std::string html = Utf8ToGb18030("𠮷<br>") + "\x81\x30\x84\x32" + Utf8ToGb18030("表能");  // U+00A0
    EXPECT_EQ(ChapterPlainText(html), "𠮷\n\u00A0表能");
    EXPECT_EQ(ChapterPlainText("\x81<br>"), "\uFFFD");  // a broken lead byte does not swallow the tag
}

}  // namespace
}  // namespace novel
