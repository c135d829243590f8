/*
 * Tests the helpers for the program's own "localpage" pages. It covers decoding navigation
 * addresses to GBK text, the web-address check, page addresses, keeping page paths inside one
 * folder, and the content type each page kind is served with.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "runtime/core/Files.h"
#include "runtime/gui/LocalPages.h"
#include "runtime/gui/NavigationAddress.h"

namespace novel::gui {
namespace {

TEST(NavigationAddressTest, DecodesPathAsUtf8AndKeepsQueryBytes) {
    struct Case {
        const char* encoded;
        std::string expected;
    };
    // Only the query keeps its decoded bytes unchanged. Escapes in the path, and in the fragment
    // as the fourth case shows, are read as UTF-8 and turned into GBK. A trailing "%" without hex
    // digits stays as written.
    const Case cases[] = {
        {"localpage://html/12345678id:5", "localpage://html/12345678id:5"},
        // 上一页 escaped as UTF-8 becomes its GBK bytes.
        {"localpage://html/%E4%B8%8A%E4%B8%80%E9%A1%B5", "localpage://html/\xC9\xCF\xD2\xBB\xD2\xB3"},
        // A query is escaped in the page's charset (GBK here) and stays as it is.
        {"http://a.b/s.php?k=%C9%CF&t=1", "http://a.b/s.php?k=\xC9\xCF&t=1"},
        {"http://a.b/%E7%9B%AE?q=%41#%E5%BD%95", "http://a.b/\xC4\xBF?q=A#\xC2\xBC"},
        {"http://a.b/100%", "http://a.b/100%"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DecodeNavigationAddress(QByteArray(c.encoded)), c.expected) << c.encoded;
}

TEST(NavigationAddressTest, WebAddresses) {
    EXPECT_TRUE(IsWebAddress("http://x.cn/ad.html"));
    EXPECT_TRUE(IsWebAddress("HTTPS://x.cn"));
    for (const char* refused : {"javascript:alert(1)", "file:///etc/passwd", "localpage://html/zebko.html",
                                "http://", "www.x.cn", "", " http://x.cn"})
        EXPECT_FALSE(IsWebAddress(refused)) << refused;
}

TEST(LocalPagesTest, AddressesOfPages) {
    EXPECT_EQ(LocalFolderAddress(), "localpage://html/");
    EXPECT_EQ(LocalPageAddress("zebko.html"), "localpage://html/zebko.html");
}

class ResolveLocalPagePathTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        // Pages live in an "html" subfolder, so secret.txt sits just outside the root and can be
        // reached only by escaping it.
        root_ = (dir_.path() + "/html").toStdString();
        ASSERT_TRUE(MakeFolders(root_ + "/sub"));
        ASSERT_TRUE(WriteWholeFile(root_ + "/zebko.html", "<html>"));
        ASSERT_TRUE(WriteWholeFile(root_ + "/sub/page.css", "b{}"));
        ASSERT_TRUE(WriteWholeFile(dir_.path().toStdString() + "/secret.txt", "no"));
        // A symbolic link inside the root points at the outside file, to check that a link
        // resolving outside the folder is refused.
        ASSERT_TRUE(QFile::link(dir_.path() + "/secret.txt", QString::fromStdString(root_ + "/link.txt")));
    }

    QTemporaryDir dir_;
    Path root_;
};

TEST_F(ResolveLocalPagePathTest, FindsFilesInsideTheFolderOnly) {
    // Results are compared against the canonical root because the resolver returns canonical
    // paths.
    const QString canonicalRoot = QDir(QString::fromStdString(root_)).canonicalPath();
    EXPECT_EQ(ResolveLocalPagePath(root_, "/zebko.html"), (canonicalRoot + "/zebko.html").toStdString());
    EXPECT_EQ(ResolveLocalPagePath(root_, "/sub/page.css"), (canonicalRoot + "/sub/page.css").toStdString());

    // The refused inputs cover parent steps, "." and empty segments, backslashes, paths without a
    // leading slash, the root itself, a folder, a missing file, a reader link name that is no
    // file, and the outward symbolic link.
    for (const char* refused :
         {"/../secret.txt", "/sub/../../secret.txt", "/./zebko.html", "/sub//page.css", "/..\\secret.txt",
          "zebko.html", "/", "", "/sub", "/missing.html", "/12345678id:5", "/link.txt"})
        EXPECT_FALSE(ResolveLocalPagePath(root_, refused).has_value()) << refused;
}

TEST(LocalPagesTest, TextKindsAreServedAsGb18030) {
    // Extensions match regardless of letter case, as "MULU.CSS" shows, and an unknown extension
    // falls back to a generic binary type.
    EXPECT_STREQ(LocalPageContentType("zebko.html"), "text/html;charset=gb18030");
    EXPECT_STREQ(LocalPageContentType("/x/MULU.CSS"), "text/css;charset=gb18030");
    EXPECT_STREQ(LocalPageContentType("a.png"), "image/png");
    EXPECT_STREQ(LocalPageContentType("a.bin"), "application/octet-stream");
}

}  // namespace
}  // namespace novel::gui
