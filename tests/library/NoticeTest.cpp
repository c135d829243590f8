/*
 * Tests the remote notice path from its wire form to a verdict. Hex text becomes bytes, a keyed
 * cipher that is its own inverse deciphers them, and the plain document is parsed into a version,
 * a message, three image ad slots and a text ad. DecodeNoticeDocument runs these steps in that
 * order, and VersionVerdict turns the parsed version into the text shown.
 */
#include <gtest/gtest.h>

#include "library/RemoteNotice.h"
#include "runtime/core/Gbk.h"

namespace novel {
namespace {

Text Document(const std::string& utf8) { return Utf8ToGbk(utf8); }

TEST(HexToBytes, AcceptsBothLetterCasesAndAFinalSingleDigit) {
    EXPECT_EQ(HexToBytes("48656C6c6F"), "Hello");
    // A lone final digit becomes a byte of its own: "f" gives 0x0F, so five digits give three
    // bytes.
    EXPECT_EQ(HexToBytes("4142f"), std::string("AB\x0F", 3));
    EXPECT_EQ(HexToBytes(""), "");
    EXPECT_EQ(BytesToHex("\x01\xAB"), "01AB");
}

TEST(NoticeCipher, KnownAnswersAndItsOwnInverse) {
    // Worked out independently of this code from the cipher's definition; the
    // published RC4 gives EB9F7781B734CA72 for the second case.
    EXPECT_EQ(BytesToHex(NoticeCipher(std::string(8, '\0'), "Key")), "AD9227B889C66478");
    EXPECT_EQ(BytesToHex(NoticeCipher("Hello, notice!", "WaveBoat")), "CB6A0D0306EC1C9B8BC05B9449D4");

    std::string data;
    // Multiplying by 7 wraps past 255, and since 7 and 256 share no factor, the first 256 bytes
    // take every byte value.
    for (int i = 0; i < 1000; ++i) data.push_back(static_cast<char>(i * 7));
    EXPECT_EQ(NoticeCipher(NoticeCipher(data, "WaveBoat"), "WaveBoat"), data);
    EXPECT_EQ(NoticeCipher("", "WaveBoat"), "");
}

TEST(ParseNotice, ReadsTheSixKeyedLines) {
    const Text doc = Document(
        "澜舟公告\r\n最新版本:13 (2013-05-01)\r\n提示信息:新版上线\r\n"
        "图片广告位A1:flase\r\n图片广告位A2:http://ads.example/a2\r\n"
        "图片广告位A3:flase-no\r\n文字广告位:http://ads.example/t");
    const auto notice = ParseNotice(doc);
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->latestVersion, 13);
    EXPECT_EQ(notice->message, Utf8ToGbk("新版上线"));
    EXPECT_EQ(notice->imageAds[0], "flase");
    EXPECT_EQ(notice->imageAds[1], "http://ads.example/a2");
    EXPECT_EQ(notice->imageAds[2], "flase");  // begins with "flase"
    EXPECT_EQ(notice->textAd, "http://ads.example/t");
}

TEST(ParseNotice, LineFeedsEmptyVersionAndMismatch) {
    // Bare line feeds split lines too, an empty version reads as 0, and a message of "flase" is
    // kept as it is.
    const auto lf = ParseNotice(Document(
        "x\n最新版本:\n提示信息:flase\n图片广告位A1:a\n图片广告位A2:b\n图片广告位A3:c\n文字广告位:d\n"));
    ASSERT_TRUE(lf);
    EXPECT_EQ(lf->latestVersion, 0);
    EXPECT_EQ(lf->message, "flase");
    EXPECT_EQ(lf->textAd, "d");

    EXPECT_FALSE(ParseNotice(""));
    // A document without all six keyed lines gives no notice.
    EXPECT_FALSE(ParseNotice(Document("最新版本:12\n提示信息:flase\n")));
}

TEST(DecodeNoticeDocument, HexOfTheEncipheredDocumentInEitherCase) {
    const Text plain = Document(
        "公告\r\n最新版本:12\r\n提示信息:flase\r\n图片广告位A1:flase\r\n"
        "图片广告位A2:flase\r\n图片广告位A3:flase\r\n文字广告位:flase\r\n");
    const Text hex = BytesToHex(NoticeCipher(plain, "WaveBoat"));
    // Both the upper-case hex from BytesToHex and its lower-case copy decode to the same notice.
    for (const Text& document : {hex, ToLowerAscii(hex)}) {
        const auto notice = DecodeNoticeDocument(document, "WaveBoat");
        ASSERT_TRUE(notice);
        EXPECT_EQ(notice->latestVersion, 12);
        EXPECT_EQ(VersionVerdict(notice->latestVersion), Utf8ToGbk("已是最新版本"));
    }
    EXPECT_FALSE(DecodeNoticeDocument(hex, "WrongKey"));
}

// 12 is the only version judged up to date; higher and lower versions, and 0 from an empty version
// line, all get the message naming that number.
TEST(VersionVerdict, OnlyEqualityIsUpToDate) {
    EXPECT_EQ(VersionVerdict(12), Utf8ToGbk("已是最新版本"));
    EXPECT_EQ(VersionVerdict(13), Utf8ToGbk("最新版本：13 请到作者Qzone下载"));
    EXPECT_EQ(VersionVerdict(11), Utf8ToGbk("最新版本：11 请到作者Qzone下载"));
    EXPECT_EQ(VersionVerdict(0), Utf8ToGbk("最新版本：0 请到作者Qzone下载"));
}

}  // namespace
}  // namespace novel
