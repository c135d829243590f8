#include <QHelpEvent>
#include <QToolTip>

#include "app/Problems.h"
#include "runtime/core/Texts.h"
#include "runtime/gui/DisplayText.h"
#include "tests/app/MainWindowFixture.h"

// The status strip at the bottom of the main window: one line, and a
// failure that stays until a fetch of its own kind works.
namespace novel::app::maintest {
namespace {

class StatusStripTest : public MainWindowTest {
protected:
    void SetUp() override {
        Start(true);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(WaitForWorkers());
    }
    Text Shown() { return P().mainWindow->skin.statusLabel->GetText(); }
    // Hovers over the strip and gives the tooltip shown, empty for none.
    QString TipOverStrip() {
        const QPoint at(20, Window().height() - 10);
        QHelpEvent hover(QEvent::ToolTip, at, Window().mapToGlobal(at));
        QCoreApplication::sendEvent(&Window(), &hover);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    }
};

// A short text shows whole, with no tooltip; a text longer than the strip
// shows its start and "…", whole in the tooltip; so does a text of several
// lines.
TEST_F(StatusStripTest, TheStripHoldsOneLineAndTheTooltipTheWholeText) {
    P().mainWindow->ShowStatus(Text(texts::kStatusChecking));
    EXPECT_EQ(Shown(), texts::kStatusChecking);
    EXPECT_EQ(TipOverStrip(), QString());
    const Text longText = Text(texts::kHostPausedPrefix) + Text(texts::kHostPausedPrefix) + "127.0.0.1:8080";
    for (const Text& text : {longText, Text(texts::kStatusChecking) + "\n" + Text(texts::kStatusChecking)}) {
        P().mainWindow->ShowStatus(text);
        const Text shown = Shown();
        ASSERT_GT(shown.size(), texts::kEllipsis.size());
        EXPECT_TRUE(shown.ends_with(texts::kEllipsis)) << shown;
        EXPECT_EQ(text.rfind(shown.substr(0, shown.size() - texts::kEllipsis.size()), 0), 0u);
        EXPECT_EQ(shown.find('\n'), Text::npos);
        EXPECT_EQ(TipOverStrip(), gui::ToDisplay(text));
    }
}

// A failure leaves the strip when a fetch of its own kind works, not when
// another kind does; a paused site's when a fetch from that site works.
TEST_F(StatusStripTest, AFailureClearsWhenTheSameKindOfFetchWorks) {
    FetchResult refused;
    refused.outcome = FetchOutcome::Refused;
    const std::string site = "http://127.0.0.1:4000/book/1/";
    const Text paused = Text(texts::kHostPausedPrefix) + "127.0.0.1:4000";
    struct Case {
        const char* name;
        std::function<void()> report;
        std::string_view clearedBy;  // kind
        std::string address;
        bool cleared;
    };
    const Case cases[] = {
        {"list, then a book opens", [&] { ReportFetchProblem(P(), texts::kListFailedPrefix, site, refused); },
         texts::kOpenBookFailedPrefix, site, false},
        {"list, then a list", [&] { ReportFetchProblem(P(), texts::kListFailedPrefix, site, refused); },
         texts::kListFailedPrefix, site, true},
        {"book, then a list", [&] { ReportFetchProblem(P(), texts::kOpenBookFailedPrefix, site, refused); },
         texts::kListFailedPrefix, site, false},
        {"book, then a book", [&] { ReportFetchProblem(P(), texts::kOpenBookFailedPrefix, site, refused); },
         texts::kOpenBookFailedPrefix, "http://elsewhere/", true},
        {"paused, then another site", [&] { ReportHostPaused(P(), paused, "paused", "127.0.0.1:4000"); },
         texts::kListFailedPrefix, "http://127.0.0.1:4001/", false},
        {"paused, then that site", [&] { ReportHostPaused(P(), paused, "paused", "127.0.0.1:4000"); },
         texts::kOpenBookFailedPrefix, site, true},
        {"anything else, then any fetch", [&] { ReportProblem(P(), "x", "x"); }, texts::kListFailedPrefix,
         site, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.report();
        const Text failure = P().state.StatusText();
        ASSERT_NE(failure, P().state.versionStatus);
        ClearProblem(P(), c.clearedBy, c.address);
        EXPECT_EQ(P().state.StatusText(), c.cleared ? P().state.versionStatus : failure);
        // Back to the verdict for the next case.
        ReportProblem(P(), "reset", "reset");
        ClearProblem(P(), texts::kListFailedPrefix, "");
    }
}

}  // namespace
}  // namespace novel::app::maintest
