#include <gtest/gtest.h>

#include "runtime/core/Escape.h"

namespace novel {
namespace {

TEST(Escape, EachRuleSetWritesItsSpecialsAndKeepsTheRest) {
    using enum EscapeRules;
    struct Case {
        EscapeRules rules;
        std::string_view text;
        std::string_view expected;
    };
    const Case cases[] = {
        // The generated pages: angle brackets only; a site's own entities,
        // quotes and GBK bytes stay as they are.
        {PageText, "<b>a&amp;\"b\"</b>", "&lt;b&gt;a&amp;\"b\"&lt;/b&gt;"},
        {PageText, "\xB5\xDA\xD2\xBB\xD5\xC2 'x'\r\n", "\xB5\xDA\xD2\xBB\xD5\xC2 'x'\r\n"},
        {PageText, "", ""},
        // HTML text and attribute values.
        {HtmlAttribute, "a & b <i>\"q\"</i> 'x'", "a &amp; b &lt;i&gt;&quot;q&quot;&lt;/i&gt; 'x'"},
        {HtmlAttribute, "&amp;", "&amp;amp;"},
        {HtmlAttribute, "\x01\r\n", "\x01\r\n"},
        // XML 1.0: the five specials, control characters but tab and line
        // feed dropped, U+FFFE and U+FFFF dropped, other characters kept.
        {Xml10, "<a href=\"x\">'&'</a>", "&lt;a href=&quot;x&quot;&gt;&#39;&amp;&#39;&lt;/a&gt;"},
        {Xml10, "a\x01\x1F\r\tb\nc", "a\tb\nc"},
        {Xml10, "x\xEF\xBF\xBEy\xEF\xBF\xBFz", "xyz"},
        {Xml10, "\xEF\xBF\xBD \xEF\xBC\x81",
         "\xEF\xBF\xBD \xEF\xBC\x81"},                    // U+FFFD and a full-width "!" stay
        {Xml10, "\xEF\xBF", "\xEF\xBF"},                  // cut short: kept
        {Xml10, "\xF0\xA0\xAE\xB7", "\xF0\xA0\xAE\xB7"},  // 𠮷
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.text)));
        EXPECT_EQ(Escaped(c.text, c.rules), c.expected);
        std::string out = "head ";
        AppendEscaped(out, c.text, c.rules);
        EXPECT_EQ(out, "head " + std::string(c.expected));
    }
}

}  // namespace
}  // namespace novel
