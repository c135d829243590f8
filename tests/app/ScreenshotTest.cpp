#include <QCoreApplication>
#include <QTimer>
#include <cstdlib>

#include "app/Screenshot.h"
#include "tests/app/MainWindowFixture.h"

namespace novel::app::maintest {
namespace {

class ScreenshotTest : public MainWindowTest {
protected:
    void TearDown() override {
        unsetenv("NOVEL_SCRIPT");
        MainWindowTest::TearDown();
    }
};

// A flow whose site never answers cannot reach its window: after the give-up
// the run ends with an error instead of stepping on into a window that was
// never made.
TEST_F(ScreenshotTest, AFlowThatCannotGoOnEndsWithAnError) {
    for (const char* flow : {"contents", "chapter"}) {
        SCOPED_TRACE(flow);
        setenv("NOVEL_SCRIPT", flow, 1);
        Settings settings;
        settings.programFolder = Folder();
        settings.siteBase = "http://127.0.0.1:1";
        settings.noticeHost = "127.0.0.1";
        settings.noticePort = site_.Port();
        settings.storeEnabled = false;
        settings.prefetch = 0;
        program_ = std::make_unique<Program>();
        program_->showMessage = [this](const Text& text, bool icon) { OnMessage(text, icon); };
        std::string error;
        ASSERT_TRUE(PrepareProgram(*program_, settings, error)) << error;
        CreateMainWindow(*program_);

        const std::string file = Folder() + "/shot.png";
        ASSERT_TRUE(SaveScreenshotWhenSettled(*program_, file, std::chrono::seconds(3)));
        // A guard against a run that never ends.
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(99); });
        guard.start(60000);
        EXPECT_EQ(QCoreApplication::exec(), 1);
        EXPECT_FALSE(FileExists(file));
        program_.reset();
        skin::WindowRegistry::Instance().Clear();
    }
}

}  // namespace
}  // namespace novel::app::maintest
