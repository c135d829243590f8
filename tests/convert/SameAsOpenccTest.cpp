// The converter reads OpenCC's dictionaries into tables of its own and
// converts without OpenCC: these tests hold its output to OpenCC's, byte
// for byte, for the same configuration and text.
#include <gtest/gtest.h>
#include <opencc/opencc.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <opencc/Lexicon.hpp>
#include <opencc/MarisaDict.hpp>
#include <random>
#include <string>
#include <vector>

#include "convert/ScriptConverter.h"
#include "demo/DemoCatalog.h"
#include "tests/support/TestFolder.h"

namespace novel {
namespace {

constexpr ScriptMode kAllModes[] = {ScriptMode::S2t, ScriptMode::S2tw, ScriptMode::S2hk,
                                    ScriptMode::T2s, ScriptMode::Tw2s, ScriptMode::Hk2s};

// What OpenCC itself makes of `utf8` with the configuration at `config`.
class Reference {
public:
    explicit Reference(const std::string& config) : handle_(opencc_open(config.c_str())) {}
    ~Reference() {
        if (Opened()) opencc_close(handle_);
    }
    Reference(const Reference&) = delete;
    Reference& operator=(const Reference&) = delete;

    bool Opened() const { return handle_ != reinterpret_cast<opencc_t>(-1) && handle_ != nullptr; }

    std::string Convert(const std::string& utf8) const {
        char* converted = opencc_convert_utf8(handle_, utf8.data(), utf8.size());
        if (converted == nullptr) return "(OpenCC failed)";
        std::string out = converted;
        opencc_convert_utf8_free(converted);
        return out;
    }

private:
    opencc_t handle_;
};

// Where the texts first differ, with some context, for the failure message.
std::string FirstDifference(const std::string& expected, const std::string& actual) {
    const auto at = static_cast<std::size_t>(
        std::mismatch(expected.begin(), expected.end(), actual.begin(), actual.end()).first -
        expected.begin());
    const std::size_t from = at > 30 ? at - 30 : 0;
    return "at byte " + std::to_string(at) + ":\n  OpenCC: " + expected.substr(from, 90) +
           "\n  ours:   " + actual.substr(from, 90);
}

// OpenCC's converter of the mode, opened once for all the tests.
const Reference& ReferenceOf(ScriptMode mode) {
    static std::map<ScriptMode, std::unique_ptr<Reference>> opened;
    std::unique_ptr<Reference>& reference = opened[mode];
    if (!reference) reference = std::make_unique<Reference>(std::string(ScriptModeConfig(mode)));
    return *reference;
}

void ExpectSameAsOpencc(ScriptMode mode, const std::string& text) {
    const ScriptConverter* converter = SharedConverter(mode);
    ASSERT_NE(converter, nullptr);
    const Reference& reference = ReferenceOf(mode);
    ASSERT_TRUE(reference.Opened());
    const std::string expected = reference.Convert(text);
    const std::optional<std::string> actual = converter->ConvertUtf8(text);
    ASSERT_TRUE(actual);
    EXPECT_TRUE(expected == *actual) << ScriptModeName(mode) << " " << FirstDifference(expected, *actual);
}

// Every key and phrase of the dictionaries the modes use, shuffled and run
// together, now and then with a comma or a space between: each entry is
// met, after every kind of neighbour, where a lookup may run past it.
std::string DictionaryWords() {
    std::vector<std::string> words;
    for (const char* name :
         {"STPhrases", "STCharacters", "TSPhrases", "TSCharacters", "TWPhrases", "TWPhrasesRev", "TWVariants",
          "TWVariantsRev", "TWVariantsRevPhrases", "HKVariants", "HKVariantsRev", "HKVariantsRevPhrases"}) {
        const std::string path = std::string("/usr/share/opencc/") + name + ".ocd2";
        FILE* file = std::fopen(path.c_str(), "rb");
        if (file == nullptr) continue;
        const opencc::MarisaDictPtr dict = opencc::MarisaDict::NewFromFile(file);
        std::fclose(file);
        for (const std::unique_ptr<opencc::DictEntry>& entry : *dict->GetLexicon()) {
            words.push_back(entry->Key());
            for (const std::string& value : entry->Values()) words.push_back(value);
        }
    }
    std::mt19937 random(22);
    std::shuffle(words.begin(), words.end(), random);
    std::string text;
    for (const std::string& word : words) {
        text += word;
        const unsigned roll = random() % 10;
        if (roll == 0) text += "，";
        if (roll == 1) text += " ";
    }
    return text;
}

TEST(SameAsOpencc, EveryDictionaryEntryInEveryMode) {
    const std::string words = DictionaryWords();
    ASSERT_GT(words.size(), 500000u);
    for (const ScriptMode mode : kAllModes) ExpectSameAsOpencc(mode, words);
}

// The demo library's chapters as the reader shows them, in simplified
// characters and in each traditional form, through every mode.
TEST(SameAsOpencc, ChapterTextsInEveryScript) {
    const demo::DemoCatalog catalog;
    std::string chapters;
    for (std::size_t b = 0; b < catalog.Books().size(); b += 20) {
        const demo::DemoBook& book = catalog.Books()[b];
        chapters += book.title + "\n" + book.author + "\n";
        for (int chapter = 1; chapter <= std::min(book.chapterCount, 2); ++chapter) {
            chapters += "<h1>" + demo::DemoCatalog::ChapterTitle(book, chapter) + "</h1>\n";
            for (const std::string& paragraph : demo::DemoCatalog::ChapterParagraphs(book, chapter))
                chapters += "&emsp;&emsp;" + paragraph + "<br /><br />\n";
        }
    }
    std::vector<std::string> texts = {chapters};
    for (const ScriptMode mode : {ScriptMode::S2t, ScriptMode::S2tw, ScriptMode::S2hk})
        texts.push_back(*SharedConverter(mode)->ConvertUtf8(chapters));
    for (const ScriptMode mode : kAllModes)
        for (const std::string& text : texts) ExpectSameAsOpencc(mode, text);
}

// Texts at the edges: phrases cut by the end of the text, keys that start
// inside a longer match, characters no dictionary knows (four-byte ones
// too), markup, and the words the Taiwan and Hong Kong tables change.
TEST(SameAsOpencc, TextsAtTheEdges) {
    const std::string texts[] = {
        "",
        "头",
        "发",
        "一头发",
        "头发发展发展中国家",
        "他们说的是：“干什么？”——乾隆年间，皇后的后面。",
        "𠮷野家的𩸽鱼和发𠮷",
        "ABC abc 123 <a href=\"x.html\">软件</a>&nbsp;&emsp;",
        "鼠标、内存、软件、硬件、网络、程序、打印机、信息、质量、出租车、冰淇淋",
        "著名的着陆，着想着急，积极着手",
        "滑鼠、記憶體、軟體、硬體、網路、程式、印表機、資訊、計程車",
        "裏面的裡面，綫和線，衞生和衛生，着和著",
        "了解了，瞭解，於是于是",
        "ｆｕｌｌｗｉｄｔｈ　全角，①②③",
    };
    for (const ScriptMode mode : kAllModes)
        for (const std::string& text : texts) {
            SCOPED_TRACE(text);
            ExpectSameAsOpencc(mode, text);
        }
}

// A group of dictionaries answers with the first one that knows a prefix
// of the text, even when a later one knows a longer prefix: a table that
// merged them and took the longest key would convert 头发 whole.
TEST(SameAsOpencc, FirstDictionaryOfAGroupWins) {
    test::TestFolder folder("convert-group");
    ASSERT_TRUE(folder.Made());
    std::ofstream(folder.File("Short.txt")) << "头\t首\n";
    std::ofstream(folder.File("Long.txt")) << "头发\t頭髮\n发\t發\n";
    std::ofstream(folder.File("Words.txt")) << "头发\t头发\n";
    std::ofstream(folder.File("s2t.json"))
        << R"({"name":"x","segmentation":{"type":"mmseg","dict":{"type":"text","file":"Words.txt"}},)"
        << R"("conversion_chain":[{"dict":{"type":"group","dicts":[)"
        << R"({"type":"text","file":"Short.txt"},{"type":"text","file":"Long.txt"}]}}]})";
    OpenedConverter opened = OpenScriptConverter(ScriptMode::S2t, folder.path);
    ASSERT_TRUE(opened) << opened.error;
    const Reference reference(folder.File("s2t.json"));
    ASSERT_TRUE(reference.Opened());
    for (const std::string text : {"头发", "头发头", "发头发"}) {
        EXPECT_EQ(opened.converter->ConvertUtf8(text), reference.Convert(text)) << text;
    }
    EXPECT_EQ(opened.converter->ConvertUtf8("头发"), "首發");
}

}  // namespace
}  // namespace novel
