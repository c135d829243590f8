// The windows on a real X screen: run under xvfb-run (the build does that),
// with a window manager this program starts. Without a display every test
// is skipped; without the window manager the tests that need one are.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "runtime/gui/GuiRuntime.h"
#include "tests/screen/ScreenEnvironment.h"

// Last: Xlib's macros (Bool, Status, None) would break the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

extern char** environ;

namespace novel::screentest {
namespace {

bool haveScreen = false;
bool haveWindowManager = false;

// True once a window manager has announced itself on the root window.
bool WindowManagerRuns(Display* display) {
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const int status = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW,
                                          &type, &format, &count, &after, &data);
    if (data != nullptr) XFree(data);
    return status == Success && type == XA_WINDOW && count == 1;
}

// Openbox, started for this run and stopped at its end.
class WindowManager {
public:
    bool Start(Display* display) {
        char name[] = "openbox";
        char noSession[] = "--sm-disable";
        char* args[] = {name, noSession, nullptr};
        if (posix_spawnp(&pid_, name, nullptr, nullptr, args, environ) != 0) {
            pid_ = 0;
            return false;
        }
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < deadline) {
            if (WindowManagerRuns(display)) return true;
            if (waitpid(pid_, nullptr, WNOHANG) == pid_) {  // it could not start (openbox missing)
                pid_ = 0;
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }
    ~WindowManager() {
        if (pid_ == 0) return;
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }

private:
    pid_t pid_ = 0;
};

}  // namespace

bool HaveScreen() { return haveScreen; }
bool HaveWindowManager() { return haveWindowManager; }

}  // namespace novel::screentest

int main(int argc, char** argv) {
    using namespace novel::screentest;
    testing::InitGoogleTest(&argc, argv);
    Display* display = std::getenv("DISPLAY") != nullptr ? XOpenDisplay(nullptr) : nullptr;
    haveScreen = display != nullptr;
    // Off screen when there is no display, so the program still starts and
    // every test can skip itself.
    setenv("QT_QPA_PLATFORM", haveScreen ? "xcb" : "offscreen", 1);
    if (geteuid() == 0) setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
    WindowManager manager;
    if (haveScreen) haveWindowManager = manager.Start(display);
    int result = 0;
    {
        novel::gui::GuiRuntime gui(argc, argv);
        result = gui.EndProgram(RUN_ALL_TESTS());
    }
    if (display != nullptr) XCloseDisplay(display);
    return result;
}
