#include <QGuiApplication>
#include <QPointer>
#include <algorithm>

#include "demo/DemoNotice.h"
#include "runtime/core/Texts.h"
#include "runtime/gui/BrowserPane.h"
#include "tests/app/MainWindowFixture.h"

namespace novel::app::maintest {
namespace {

class NoticeTest : public MainWindowTest {
protected:
    // Serves the notice, starts the program and waits for the notice worker.
    void StartWithNotice(const demo::DemoNotice& notice) {
        site_.Serve("/1_2.txt", demo::NoticeDocument(notice, site_.Base(), kDefaultCipherKey));
        Start(true);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(WaitFor([this] { return P().workers.Running() == 0; }));
        QCoreApplication::processEvents();
    }
    Text Status() { return P().mainWindow->skin.statusLabel->GetText(); }
    std::vector<bool> PanesShown() {
        const auto& c = P().mainWindow->controls;
        return {c.adPanes[0]->Visible(), c.adPanes[1]->Visible(), c.adPanes[2]->Visible(),
                c.textAdStrip->Visible()};
    }
    void OnMessage(const Text& text, bool icon) override {
        MainWindowTest::OnMessage(text, icon);
        // What the window showed while the box was open.
        statusAtMessage_ = Status();
        panesAtMessage_ = PanesShown();
    }

    static demo::DemoNotice AllEmpty(const Text& version) {
        demo::DemoNotice notice;
        notice.latestVersion = version;
        notice.imageAds = {"flase", "flase", "flase"};
        notice.textAd = "flase";
        return notice;
    }

    Text statusAtMessage_;
    std::vector<bool> panesAtMessage_;
};

TEST_F(NoticeTest, TheCurrentVersionWithNothingElseOnlyChangesTheStatus) {
    StartWithNotice(AllEmpty("12"));
    EXPECT_EQ(Status(), texts::kUpToDate);
    EXPECT_TRUE(messages_.empty());
    EXPECT_EQ(PanesShown(), std::vector<bool>(4, false));
    EXPECT_EQ(P().state.notice.latestVersion, 12);
    // Home keeps the "flase" panes hidden.
    SelectCategory(P(), 2);
    SelectCategory(P(), 1);
    EXPECT_EQ(PanesShown(), std::vector<bool>(4, false));
}

TEST_F(NoticeTest, TheMessageComesFirstAndTheStatusOnlyAfterItIsClosed) {
    demo::DemoNotice notice = AllEmpty("13");
    notice.message = "hello reader";
    StartWithNotice(notice);
    EXPECT_EQ(messages_, (std::vector<Message>{{"hello reader", true}}));
    EXPECT_EQ(statusAtMessage_, texts::kStatusChecking);
    EXPECT_EQ(Status(), Text(texts::kLatestVersionPrefix) + "13" + Text(texts::kLatestVersionSuffix));
}

// The notice's box blocks no window: the tabs answer a real click while it
// is open, and the notice changes nothing else until the box is closed. A
// pane is not put over the list when the box is closed there; home shows it.
TEST_F(NoticeTest, TheMessageBoxBlocksNoWindowAndTheRestWaitsForIt) {
    site_.Serve("/ads/a2.html", "<html><title>A2</title><body>ad</body></html>");
    demo::DemoNotice notice = AllEmpty("13");
    notice.imageAds[1] = "/ads/a2.html";
    notice.message = "hello reader";
    site_.Serve("/1_2.txt", demo::NoticeDocument(notice, site_.Base(), kDefaultCipherKey));
    recordMessages_ = false;
    QMessageBox* box = OpenMessageBox([this] { Start(); });  // lists from the demo library
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), "hello reader");
    EXPECT_EQ(QGuiApplication::modalWindow(), nullptr);  // no window is held back
    EXPECT_EQ(box->parentWidget(), &Window());           // kept above the main window

    ClickTabAsTheUserWould(2);
    EXPECT_TRUE(WaitFor([this] { return InListMode(); }));
    EXPECT_EQ(Status(), texts::kStatusChecking);
    ClickTabAsTheUserWould(1);
    EXPECT_TRUE(WaitFor([this] { return P().mainWindow->skin.homePanel->IsVisible(); }));
    EXPECT_EQ(Status(), texts::kStatusChecking);
    EXPECT_FALSE(P().mainWindow->controls.adBrowsers[1]->HasView());  // no ad loaded yet

    ClickTabAsTheUserWould(2);
    ASSERT_TRUE(WaitFor([this] { return InListMode(); }));
    const QPointer<QMessageBox> closing = box;
    box->button(QMessageBox::Ok)->click();
    EXPECT_EQ(Status(), Text(texts::kLatestVersionPrefix) + "13" + Text(texts::kLatestVersionSuffix));
    EXPECT_EQ(PanesShown(), std::vector<bool>(4, false));
    EXPECT_TRUE(WaitFor([&] { return closing.isNull(); }));  // gone once closed
    ClickTabAsTheUserWould(1);
    EXPECT_TRUE(WaitFor([this] { return PanesShown() == std::vector<bool>{false, true, false, false}; }));
}

TEST_F(NoticeTest, OnlyTheFilledSlotShowsAndLoadsItsPane) {
    site_.Serve("/ads/a2.html", "<html><title>A2</title><body>ad</body></html>");
    demo::DemoNotice notice = AllEmpty("12");
    notice.imageAds[1] = "/ads/a2.html";
    notice.message = "box";
    StartWithNotice(notice);
    EXPECT_EQ(panesAtMessage_, std::vector<bool>(4, false));
    EXPECT_EQ(PanesShown(), (std::vector<bool>{false, true, false, false}));
    EXPECT_TRUE(P().mainWindow->controls.adBrowsers[1]->HasView());
    EXPECT_FALSE(P().mainWindow->controls.adBrowsers[0]->HasView());
    EXPECT_TRUE(WaitFor([this] {
        for (const auto& target : site_.Log())
            if (target == "/ads/a2.html") return true;
        return false;
    }));
}

// The ad panes ask the ad server for their pages and nothing more: no
// /favicon.ico for each of them at every start.
TEST_F(NoticeTest, ThePanesAskForNoIcon) {
    demo::DemoNotice notice = AllEmpty("12");
    for (std::size_t k = 0; k < 3; ++k) {
        notice.imageAds[k] = "/ads/a" + std::to_string(k) + ".html";
        site_.Serve(notice.imageAds[k],
                    "<html><title>A" + std::to_string(k) + "</title><body>ad</body></html>");
    }
    notice.textAd = "/ads/text.html";
    site_.Serve(notice.textAd, "<html><title>T</title><body>ad</body></html>");
    StartWithNotice(notice);
    ASSERT_FALSE(HasFatalFailure());
    const auto& c = P().mainWindow->controls;
    const std::vector<gui::BrowserPane*> panes = {c.adBrowsers[0], c.adBrowsers[1], c.adBrowsers[2],
                                                  c.textAdBrowser};
    ASSERT_TRUE(WaitFor(
        [&] {
            for (gui::BrowserPane* pane : panes)
                if (pane->View() == nullptr || pane->IsLoading()) return false;
            return true;
        },
        90000));
    // A page's icon is asked for once the page has loaded; give it time.
    QTest::qWait(3000);
    std::vector<std::string> asked = site_.Log();
    std::sort(asked.begin(), asked.end());
    EXPECT_EQ(asked, (std::vector<std::string>{"/1_2.txt", "/ads/a0.html", "/ads/a1.html", "/ads/a2.html",
                                               "/ads/text.html"}));
}

TEST_F(NoticeTest, AnAdPaneOpensOnlyWebAddresses) {
    demo::DemoNotice notice = AllEmpty("12");
    notice.textAd = "file:///etc/passwd";
    StartWithNotice(notice);
    // The slot is filled, so the strip shows its placeholder, but the
    // address is not opened.
    EXPECT_TRUE(P().mainWindow->controls.textAdStrip->Visible());
    EXPECT_FALSE(P().mainWindow->controls.textAdBrowser->HasView());
}

}  // namespace
}  // namespace novel::app::maintest
