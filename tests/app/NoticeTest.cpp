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
    Text Status() { return P().state.skin.statusLabel->GetText(); }
    std::vector<bool> PanesShown() {
        const auto& c = P().controls;
        return {c.adPanes[0]->Visible(), c.adPanes[1]->Visible(), c.adPanes[2]->Visible(), c.textAdStrip->Visible()};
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

TEST_F(NoticeTest, OnlyTheFilledSlotShowsAndLoadsItsPane) {
    site_.Serve("/ads/a2.html", "<html><title>A2</title><body>ad</body></html>");
    demo::DemoNotice notice = AllEmpty("12");
    notice.imageAds[1] = "/ads/a2.html";
    notice.message = "box";
    StartWithNotice(notice);
    EXPECT_EQ(panesAtMessage_, std::vector<bool>(4, false));
    EXPECT_EQ(PanesShown(), (std::vector<bool>{false, true, false, false}));
    EXPECT_TRUE(P().controls.adBrowsers[1]->HasView());
    EXPECT_FALSE(P().controls.adBrowsers[0]->HasView());
    EXPECT_TRUE(WaitFor([this] {
        for (const auto& target : site_.Log())
            if (target == "/ads/a2.html") return true;
        return false;
    }));
}

TEST_F(NoticeTest, AnAdPaneOpensOnlyWebAddresses) {
    demo::DemoNotice notice = AllEmpty("12");
    notice.textAd = "file:///etc/passwd";
    StartWithNotice(notice);
    // The slot is filled, so the strip shows its placeholder, but the
    // address is not opened.
    EXPECT_TRUE(P().controls.textAdStrip->Visible());
    EXPECT_FALSE(P().controls.textAdBrowser->HasView());
}

}  // namespace
}  // namespace novel::app::maintest
