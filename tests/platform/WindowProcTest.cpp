/*
 * Checks the window-procedure chain around PlatformWindow. A new window starts with DefWindowProc,
 * and SetWindowProc returns the procedure it replaces. A Recorder installed on top passes on each
 * message it does not answer, so the chain runs newest first. WM_CLOSE goes through the chain, and
 * the default closes the window by destroying it. After WM_DESTROY the handle stops being a
 * window, and calls on it or on null fail with zero, false or null. Further tests cover GBK
 * titles, the window rectangle, the small icon, WM_GETMINMAXINFO and queued show commands.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <memory>

#include "Recorder.h"
#include "platform/Messages.h"
#include "platform/PlatformWindow.h"
#include "platform/Window.h"

namespace novel::platform {
namespace {

using testing::Recorder;

TEST(WindowProc, ReplacedProcedureSeesMessagesAndPassesThemToTheOldOne) {
    Recorder old;
    Recorder skin;
    PlatformWindow window;
    EXPECT_EQ(GetWindowProc(&window), &DefWindowProc);

    old.Install(&window);
    old.react = [](const testing::Message& m) -> std::optional<LRESULT> {
        if (m.message == WM_USER + 7) return 77;
        return std::nullopt;
    };
    skin.Install(&window);
    const WNDPROC skinProcedure = GetWindowProc(&window);
    // The installed procedure is skin's bound entry; what it replaced is old's entry, not the
    // default.
    EXPECT_NE(skinProcedure, skin.replaced);

    // The message runs through skin, which does not answer it, and then reaches old, which answers
    // 77; the answer comes back through skin to SendMessage.
    EXPECT_EQ(SendMessage(&window, WM_USER + 7, 3, 4), 77);
    ASSERT_EQ(skin.messages.size(), 1u);
    ASSERT_EQ(old.messages.size(), 1u);
    EXPECT_EQ(old.messages[0].window, &window);
    EXPECT_EQ(old.messages[0].wParam, 3u);
    EXPECT_EQ(old.messages[0].lParam, 4);

    // A procedure that answers a message itself keeps it from the old one.
    skin.react = [](const testing::Message& m) -> std::optional<LRESULT> {
        // Only WM_NCCALCSIZE with wParam 1 is answered here; with wParam 0 the message still
        // reaches old.
        if (m.message == WM_NCCALCSIZE && m.wParam == 1) return 1;
        return std::nullopt;
    };
    EXPECT_EQ(SendMessage(&window, WM_NCCALCSIZE, 1, 0), 1);
    EXPECT_EQ(old.messages.size(), 1u);
    SendMessage(&window, WM_NCCALCSIZE, 0, 0);
    EXPECT_EQ(old.messages.size(), 2u);

    // With the old procedure given back, messages reach it alone.
    EXPECT_EQ(SetWindowProc(&window, skin.replaced), skinProcedure);
    SendMessage(&window, WM_USER, 0, 0);
    EXPECT_EQ(skin.messages.size(), 3u);
    EXPECT_EQ(old.messages.size(), 3u);
}

TEST(WindowProc, CloseGoesThroughTheProcedureAndItsDefaultDestroysTheWindow) {
    Recorder recorder;
    PlatformWindow window;
    window.show();
    recorder.Install(&window);
    bool keepOpen = true;
    recorder.react = [&](const testing::Message& m) -> std::optional<LRESULT> {
        // Returning 0 for WM_CLOSE stops the message before the default procedure, which is the
        // one that would destroy the window.
        if (m.message == WM_CLOSE && keepOpen) return 0;
        return std::nullopt;
    };

    // A procedure that keeps WM_CLOSE to itself keeps the window.
    window.close();
    EXPECT_EQ(recorder.Of(WM_CLOSE).size(), 1u);
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(IsWindow(&window));

    // Passed on, the default destroys it: WM_DESTROY once, then it is gone.
    keepOpen = false;
    window.close();
    EXPECT_EQ(recorder.Of(WM_CLOSE).size(), 2u);
    EXPECT_EQ(recorder.Of(WM_DESTROY).size(), 1u);
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(IsWindow(&window));

    // A destroyed window takes no more messages or calls.
    const std::size_t seen = recorder.messages.size();
    // The message reaches no procedure, so the recorder's count stays at seen.
    EXPECT_EQ(SendMessage(&window, WM_USER, 0, 0), 0);
    EXPECT_EQ(GetDC(&window), nullptr);
    EXPECT_FALSE(DestroyWindow(&window));
    EXPECT_EQ(recorder.messages.size(), seen);
}

TEST(WindowProc, WindowReleasedByItsOwnerIsDestroyedFirst) {
    Recorder recorder;
    auto window = std::make_unique<PlatformWindow>();
    const HWND handle = window.get();
    recorder.Install(handle);
    // The procedure may still talk to its window while it goes away.
    recorder.react = [](const testing::Message& m) -> std::optional<LRESULT> {
        if (m.message == WM_DESTROY) {
            EXPECT_TRUE(IsWindow(m.window));
        }
        return std::nullopt;
    };
    // Destroying the object sends WM_DESTROY while the handle is still a window. Only afterwards
    // does IsWindow turn false.
    window.reset();
    EXPECT_EQ(recorder.Of(WM_DESTROY).size(), 1u);
    EXPECT_FALSE(IsWindow(handle));
    // Only the handle table is consulted; the object is never touched.
    EXPECT_EQ(GetWindowProc(handle), nullptr);
}

// Each call given a null handle returns its failure value instead of touching a window.
TEST(WindowProc, CallsOnNonWindowsFailQuietly) {
    EXPECT_FALSE(IsWindow(nullptr));
    EXPECT_EQ(SendMessage(nullptr, WM_USER, 0, 0), 0);
    EXPECT_EQ(SetWindowProc(nullptr, &DefWindowProc), nullptr);
    EXPECT_EQ(CallWindowProc(nullptr, nullptr, WM_USER, 0, 0), 0);
    RECT rect;
    EXPECT_FALSE(GetWindowRect(nullptr, rect));
    EXPECT_EQ(SetTimer(nullptr, 1, 10, nullptr), 0u);
}

TEST(WindowProc, TitleTravelsAsGbkAndRectIsTheGeometry) {
    PlatformWindow window;
    // The rectangle's right and bottom edges are left plus width and top plus height: 50 + 714 =
    // 764 and 60 + 527 = 587.
    window.setGeometry(50, 60, 714, 527);
    const Text title = "\xC0\xBD\xD6\xDB";  // 澜舟 in GBK
    EXPECT_TRUE(SetWindowText(&window, title));
    EXPECT_EQ(window.windowTitle(), QString::fromUtf8("澜舟"));
    // Reading the title back gives the same bytes that were set.
    EXPECT_EQ(GetWindowText(&window), title);
    RECT rect;
    ASSERT_TRUE(GetWindowRect(&window, rect));
    EXPECT_EQ(rect, (RECT{50, 60, 764, 587}));
}

TEST(WindowProc, DefaultAnswersTheSmallIcon) {
    PlatformWindow window;
    QImage picture(32, 32, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    window.setWindowIcon(QIcon(QPixmap::fromImage(picture)));
    // The icon comes back packed in the LRESULT. The default scales the 32 x 32 picture to 16 x
    // 16, and the centre pixel stays red.
    const auto icon = reinterpret_cast<HICON>(SendMessage(&window, WM_GETICON, ICON_SMALL, 0));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->image.size(), QSize(16, 16));
    EXPECT_EQ(icon->image.pixelColor(8, 8), QColor(Qt::red));
}

}  // namespace
}  // namespace novel::platform

namespace novel::platform {
namespace {

TEST(WindowProc, ShowCommandsAskForLimitsAndTakeEffectFromTheEventLoop) {
    Recorder recorder;
    PlatformWindow window;
    window.setGeometry(50, 50, 300, 200);
    recorder.Install(&window);
    // The reaction fills in the minimum tracking size, and the window takes it as its minimum size
    // when shown.
    recorder.react = [](const testing::Message& m) -> std::optional<LRESULT> {
        if (m.message != WM_GETMINMAXINFO) return std::nullopt;
        auto* info = reinterpret_cast<MINMAXINFO*>(m.lParam);
        info->ptMinTrackSize = POINT{100, 100};
        return 1;
    };
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_FALSE(recorder.Of(WM_GETMINMAXINFO).empty());
    EXPECT_EQ(window.minimumSize(), QSize(100, 100));

    // The command is only queued; it takes effect, and WM_SIZE with SIZE_MAXIMIZED arrives, on the
    // next pass of the event loop.
    ASSERT_TRUE(ShowWindowAsync(&window, SW_SHOWMAXIMIZED));
    EXPECT_FALSE(window.isMaximized());  // queued, not done yet
    QApplication::processEvents();
    EXPECT_TRUE(window.isMaximized());
    ASSERT_FALSE(recorder.Of(WM_SIZE).empty());
    EXPECT_EQ(recorder.Of(WM_SIZE).back().wParam, SIZE_MAXIMIZED);

    ShowWindowAsync(&window, SW_SHOWNORMAL);
    QApplication::processEvents();
    EXPECT_FALSE(window.isMaximized());

    // CloseWindow minimizes the window rather than destroying it.
    EXPECT_TRUE(CloseWindow(&window));
    EXPECT_TRUE(window.isMinimized());
}

}  // namespace
}  // namespace novel::platform
