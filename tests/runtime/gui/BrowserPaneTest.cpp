#include <gtest/gtest.h>
#include <httplib.h>

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>
#include <algorithm>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "runtime/core/Files.h"
#include "runtime/gui/BrowserEngine.h"
#include "runtime/gui/BrowserPane.h"
#include "runtime/gui/LocalPages.h"
#include "runtime/gui/UiThread.h"
#include "tests/support/LoopbackSite.h"

namespace novel::gui {
namespace {

// GBK texts of the pages below.
const Text kContents = "\xC4\xBF\xC2\xBC";          // 目录: valid UTF-8 bytes too ("Ŀ¼")
const Text kPrevious = "\xC9\xCF\xD2\xBB\xD2\xB3";  // 上一页
const Text kWaiting = "\xB5\xC8\xB4\xFD";           // 等待

// Browser panes start processes of their own: allow them time.
constexpr int kDeadlineMs = 90000;

bool Contains(const std::vector<Text>& seen, const Text& what) {
    return std::find(seen.begin(), seen.end(), what) != seen.end();
}

class BrowserPaneTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        const Path html = dir_.path().toStdString();
        // Like the program's own pages: GBK, no charset declaration.
        ASSERT_TRUE(WriteWholeFile(
            JoinPath(html, "toc.html"),
            "<html><head><title>" + kContents + "</title></head><body>" + kContents + "</body></html>"));
        ASSERT_TRUE(WriteWholeFile(JoinPath(html, "wait.html"), "<html><title>" + kWaiting + "</title>"));
        ASSERT_TRUE(WriteWholeFile(
            JoinPath(html, "chapter.html"),
            "<html><title>c</title><meta http-equiv=\"refresh\" content=\"0;url=12345678id:5\">"));
        ASSERT_TRUE(WriteWholeFile(
            JoinPath(html, "next.html"),
            "<html><title>n</title><meta http-equiv=\"refresh\" content=\"0;url=" + kPrevious + "\">"));
        ServeLocalPages(html);

        window_.resize(400, 300);
        window_.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window_));
    }

    BrowserPane* MakePane(BrowserOptions options) {
        auto* pane = new BrowserPane(&window_, options);
        pane->Move(0, 0, 400, 300);
        pane->show();
        pane->onBeforeNavigate = [this](const Text& address) { addresses_.push_back(address); };
        pane->onTitleChanged = [this](const Text& title) { titles_.push_back(title); };
        return pane;
    }

    QTemporaryDir dir_;
    QWidget window_;
    std::vector<Text> addresses_;
    std::vector<Text> titles_;
};

TEST_F(BrowserPaneTest, LocalGbkPageShowsItsTitleAndTheViewComesOnlyWithIt) {
    BrowserPane* pane = MakePane({.javaScript = false, .contextMenu = false});
    EXPECT_FALSE(pane->HasView());
    EXPECT_FALSE(pane->Navigate(""));
    EXPECT_FALSE(pane->HasView());

    ASSERT_TRUE(pane->Navigate(LocalPageAddress("toc.html")));
    ASSERT_TRUE(pane->HasView());
    EXPECT_EQ(pane->View()->geometry(), QRect(0, 0, 400, 300));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Contains(titles_, kContents); }, kDeadlineMs));
    // The text of the page is read as GBK too.
    QString shown;
    pane->ToPlainText([&](const QString& text) { shown = text; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown == QString::fromUtf8("目录"); }, kDeadlineMs));
    // The program's own navigation passes before-navigate too.
    EXPECT_TRUE(Contains(addresses_, LocalPageAddress("toc.html")));

    // The view follows the pane's size.
    pane->Move(0, 0, 200, 100);
    EXPECT_EQ(pane->View()->size(), QSize(200, 100));
}

TEST_F(BrowserPaneTest, TheBrowserLoadsWithTheFirstPageAndNotBeforeItsWindowIsDrawn) {
    if (BrowserEngineLoaded()) GTEST_SKIP() << "an earlier test in this process loaded the browser";
    QWidget top;
    top.resize(300, 200);
    auto* pane = new BrowserPane(&top, {.javaScript = false});
    pane->Move(0, 0, 300, 200);
    pane->onTitleChanged = [this](const Text& title) { titles_.push_back(title); };
    top.show();
    const bool drawnAlready = top.windowHandle()->isExposed();

    // The local pages were served before the browser existed (SetUp).
    ASSERT_TRUE(pane->Navigate(LocalPageAddress("toc.html")));
    if (!drawnAlready) {
        EXPECT_FALSE(BrowserEngineLoaded());
        EXPECT_EQ(pane->View(), nullptr);
        EXPECT_TRUE(pane->HasView());
        EXPECT_TRUE(pane->IsLoading());
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return Contains(titles_, kContents); }, kDeadlineMs));
    EXPECT_TRUE(BrowserEngineLoaded());
    EXPECT_NE(pane->View(), nullptr);
}

TEST_F(BrowserPaneTest, RelativeLinksArriveDecodedAndCanBeRedirected) {
    BrowserPane* pane = MakePane({.javaScript = false, .contextMenu = false});
    // Like the reader: a chapter link is answered with a page of our own.
    pane->onBeforeNavigate = [&](const Text& address) {
        addresses_.push_back(address);
        if (address.find("id:") != Text::npos) pane->Navigate(LocalPageAddress("wait.html"));
    };

    ASSERT_TRUE(pane->Navigate(LocalPageAddress("chapter.html")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Contains(titles_, kWaiting); }, kDeadlineMs));
    EXPECT_TRUE(Contains(addresses_, LocalFolderAddress() + "12345678id:5"));
    // The link's own target was dropped for the page the handler chose.
    EXPECT_EQ(pane->Url(), QUrl(QString::fromStdString(LocalPageAddress("wait.html"))));

    // A link in Chinese reaches the handler as GBK text.
    ASSERT_TRUE(pane->Navigate(LocalPageAddress("next.html")));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return Contains(addresses_, LocalFolderAddress() + kPrevious); }, kDeadlineMs));
}

// A handler that starts a worker which is done at once: the worker's page
// is asked for before the browser gets to load the page the handler chose
// first. The newest navigation must be the one that stays.
TEST_F(BrowserPaneTest, TheNewestNavigationWinsOverAQueuedReplacement) {
    BrowserPane* pane = MakePane({.javaScript = false, .contextMenu = false});
    pane->onBeforeNavigate = [&](const Text& address) {
        addresses_.push_back(address);
        if (address.find("id:") == Text::npos) return;
        pane->Navigate(LocalPageAddress("wait.html"));
        PostToUiThread([pane] { pane->Navigate(LocalPageAddress("toc.html")); });
    };

    ASSERT_TRUE(pane->Navigate(LocalPageAddress("chapter.html")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Contains(titles_, kContents) || Contains(titles_, kWaiting); },
                                kDeadlineMs));
    // Long enough for a late load of the waiting page to show.
    QTest::qWait(1500);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !pane->IsLoading(); }, kDeadlineMs));
    EXPECT_EQ(pane->Url(), QUrl(QString::fromStdString(LocalPageAddress("toc.html"))));
    EXPECT_FALSE(Contains(titles_, kWaiting));
}

// A page of the program's (a chapter carries a site's text) tries every
// route to a local file. Each local file, if shown, would ask the program's
// pages for a picture named after its route; none may be asked for, and the
// pane stays on the program's page. The page's own picture shows it was shown.
TEST_F(BrowserPaneTest, NoPageReachesALocalFile) {
    std::mutex mutex;
    std::vector<std::string> hits;
    auto record = [&](const std::string& name) {
        std::lock_guard lock(mutex);
        hits.push_back(name);
    };
    auto hit = [&](const std::string& name) {
        std::lock_guard lock(mutex);
        return std::find(hits.begin(), hits.end(), name) != hits.end();
    };
    QTemporaryDir outside;
    ASSERT_TRUE(outside.isValid());
    const std::string local = "file://" + outside.path().toStdString() + "/";
    const char* routes[] = {"frame", "object", "embed", "refresh"};
    for (const char* route : routes)
        ASSERT_TRUE(
            WriteWholeFile(JoinPath(outside.path().toStdString(), std::string(route) + ".html"),
                           "<html><title>leak</title><img src=\"" + LocalPageAddress(route) + ".png\">"));
    const Path html = dir_.path().toStdString();
    ASSERT_TRUE(WriteWholeFile(
        JoinPath(html, "hostile.html"),
        "<html><title>hostile</title><img src=\"own.png\"><iframe src=\"" + local +
            "frame.html\"></iframe><object data=\"" + local + "object.html\"></object><embed src=\"" + local +
            "embed.html\"><meta http-equiv=\"refresh\" content=\"1;url=" + local + "refresh.html\">"));
    ASSERT_TRUE(WriteWholeFile(
        JoinPath(html, "listing.html"),
        "<html><title>listing</title><meta http-equiv=\"refresh\" content=\"0;url=" + local + "\">"));
    ASSERT_TRUE(WriteWholeFile(JoinPath(html, "own.png"), ""));
    // The program's pages, with a note of each asked for.
    ServeLocalPagesFrom([html, &record](const QUrl& url) -> std::optional<LocalPage> {
        record(url.path().toStdString());
        const std::optional<Text> bytes = ReadWholeFile(JoinPath(html, url.fileName().toStdString()));
        if (!bytes) return std::nullopt;
        return LocalPage{QByteArray::fromStdString(*bytes),
                         LocalPageContentType(url.fileName().toStdString())};
    });

    BrowserPane* pane = MakePane({.javaScript = false, .contextMenu = false});
    ASSERT_TRUE(pane->Navigate(LocalPageAddress("hostile.html")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return hit("/own.png"); }, kDeadlineMs));
    QTest::qWait(3000);  // past the refresh, and time for any frame to load
    for (const char* route : routes) EXPECT_FALSE(hit("/" + std::string(route) + ".png")) << route;
    EXPECT_EQ(pane->Url().scheme().toStdString(), std::string(kLocalPageScheme));

    ASSERT_TRUE(pane->Navigate(LocalPageAddress("listing.html")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Contains(titles_, "listing"); }, kDeadlineMs));
    QTest::qWait(2000);
    EXPECT_EQ(pane->Url().scheme().toStdString(), std::string(kLocalPageScheme));
    ServeLocalPages(html);
}

TEST_F(BrowserPaneTest, WebOnlyPaneRefusesOtherAddresses) {
    BrowserPane* pane = MakePane({.contextMenu = false, .webAddressesOnly = true});
    for (const char* refused : {"javascript:alert(1)", "file:///etc/passwd", "localpage://html/toc.html",
                                "data:text/html,<title>x</title>", "about:blank", "www.example.com"})
        EXPECT_FALSE(pane->Navigate(refused)) << refused;
    EXPECT_FALSE(pane->HasView());

    test::LoopbackSite site;
    site.Server().Get("/ad.html", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("<html><title>ad</title>", "text/html");
    });
    ASSERT_TRUE(site.Listen());
    ASSERT_GT(site.Port(), 0);

    EXPECT_TRUE(pane->Navigate(site.Url("/ad.html")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Contains(titles_, "ad"); }, kDeadlineMs));
}

}  // namespace
}  // namespace novel::gui
