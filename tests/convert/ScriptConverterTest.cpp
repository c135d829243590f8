#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "convert/ScriptConverter.h"
#include "runtime/core/Gbk.h"
#include "tests/support/TestFolder.h"

namespace novel {
namespace {

struct Case {
    const char* mode;
    const char* in;   // UTF-8
    const char* out;  // UTF-8
};

// Phrases where a character-by-character conversion goes wrong (发 is 發
// or 髮, 软件 is 軟體 in Taiwan), and the way back.
const Case kCases[] = {
    {"s2t", "头发和发展", "頭髮和發展"},
    {"s2t", "剑来", "劍來"},
    {"s2tw", "软件和头发", "軟體和頭髮"},
    {"s2hk", "头发", "頭髮"},
    {"t2s", "頭髮和發展", "头发和发展"},
    {"t2s", "劍來", "剑来"},
    {"tw2s", "軟體", "软件"},
    {"hk2s", "頭髮", "头发"},
};

TEST(ScriptConverter, ConvertsPhrasesInEveryMode) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.mode) + " " + c.in);
        const std::optional<ScriptMode> mode = ScriptModeNamed(c.mode);
        ASSERT_TRUE(mode);
        EXPECT_EQ(ScriptModeName(*mode), c.mode);
        std::string error;
        const ScriptConverter* converter = SharedConverter(*mode, &error);
        ASSERT_NE(converter, nullptr) << error;
        EXPECT_EQ(converter->ConvertUtf8(c.in), std::string(c.out));
        // The program's own bytes: GB18030 in, GB18030 out.
        EXPECT_EQ(converter->Convert(Utf8ToGb18030(c.in)), Utf8ToGb18030(c.out));
        // Made once per mode.
        EXPECT_EQ(SharedConverter(*mode), converter);
    }
    EXPECT_FALSE(ScriptModeNamed("S2T"));
    EXPECT_FALSE(ScriptModeNamed("s2twp"));
    EXPECT_FALSE(ScriptModeNamed(""));
}

TEST(ScriptConverter, KeepsMarkupNulsAndCharactersGbkLacks) {
    const ScriptConverter* s2t = SharedConverter(ScriptMode::S2t);
    ASSERT_NE(s2t, nullptr);
    // Markup and addresses pass as they are; a NUL does not end the text.
    EXPECT_EQ(s2t->ConvertUtf8(std::string("<p class=\"a\">头发</p>\0后来", 31)),
              std::string("<p class=\"a\">頭髮</p>\0後來", 31));
    EXPECT_EQ(s2t->Convert("<a href=\"1.html\">x</a>"), "<a href=\"1.html\">x</a>");
    // 𠮷 is no GBK character: it stays a four-byte GB18030 sequence.
    const Text lacking = Utf8ToGb18030("𠮷发");
    ASSERT_EQ(lacking.size(), 6u);
    EXPECT_EQ(Gb18030ToUtf8(s2t->Shown(lacking)), "𠮷發");
    EXPECT_TRUE(ToSimplified(ScriptMode::Hk2s));
    EXPECT_FALSE(ToSimplified(ScriptMode::S2hk));
}

TEST(ScriptConverter, MissingConfigurationIsReportedNotThrown) {
    test::TestFolder folder("convert");
    ASSERT_TRUE(folder.Made());
    // No file at all.
    OpenedConverter none = OpenScriptConverter(ScriptMode::S2t, folder.path);
    EXPECT_FALSE(none);
    EXPECT_NE(none.error.find(folder.File("s2t.json")), std::string::npos) << none.error;
    // A configuration whose dictionary is not there, and one that is no JSON.
    std::ofstream(folder.File("t2s.json"))
        << R"({"name":"x","segmentation":{"type":"mmseg","dict":{"type":"ocd2","file":"Gone.ocd2"}},)"
        << R"("conversion_chain":[{"dict":{"type":"ocd2","file":"Gone.ocd2"}}]})";
    std::ofstream(folder.File("hk2s.json")) << "{ not json";
    // A dictionary that is no dictionary, and one whose words are no UTF-8.
    std::ofstream(folder.File("Broken.ocd2")) << "OPENCC_MARISA_0.2.5 and then nothing of a trie";
    std::ofstream(folder.File("Bad.txt")) << "\xE5\xA4\tx\n\xFF\xFE\ty\n";
    const auto config = [&](const char* name, const char* type, const char* file) {
        std::ofstream(folder.File(name))
            << R"({"name":"x","segmentation":{"type":"mmseg","dict":{"type":")" << type << R"(","file":")"
            << file << R"("}},"conversion_chain":[]})";
    };
    config("tw2s.json", "ocd2", "Broken.ocd2");
    config("s2hk.json", "text", "Bad.txt");
    for (const ScriptMode mode : {ScriptMode::T2s, ScriptMode::Hk2s, ScriptMode::Tw2s, ScriptMode::S2hk}) {
        OpenedConverter broken = OpenScriptConverter(mode, folder.path);
        EXPECT_FALSE(broken);
        EXPECT_NE(broken.error.find("cannot open the conversion " + std::string(ScriptModeName(mode))),
                  std::string::npos)
            << broken.error;
    }
}

}  // namespace
}  // namespace novel
