#pragma once

#include <QPointer>
#include <functional>
#include <memory>
#include <vector>

#include "runtime/gui/ExitRoutines.h"

class QApplication;
class QWidget;

namespace novel::gui {

// The GUI run time of one program run: the application object, the message
// loop and the exit routines. Made once by the entry, before any window.
class GuiRuntime {
public:
    // Registers what must be known before the application object exists
    // (the local page scheme, shared graphics contexts for the browser
    // panes, one render process per site) and creates it.
    GuiRuntime(int& argc, char** argv);
    // Runs the exit routines if EndProgram has not, then releases the
    // application object.
    ~GuiRuntime();
    GuiRuntime(const GuiRuntime&) = delete;
    GuiRuntime& operator=(const GuiRuntime&) = delete;

    // Routines run once, at the end, in the order they were added.
    void AddExitRoutine(std::function<void()> routine);
    // Routines run each time the loop is asked to end, at once, even while
    // the UI thread is inside a nested wait (a fetch that handles events).
    void AddQuitRoutine(std::function<void()> routine);

    // Runs the message loop until `startupWindow` is closed or destroyed
    // (hiding it does not end the loop) or QuitMessageLoop is called.
    // Returns the loop's exit code.
    int RunMessageLoop(QWidget& startupWindow);
    void QuitMessageLoop(int code = 0);

    // Ends the program: runs the exit routines (once) and returns the code
    // for the entry to return.
    int EndProgram(int code = 0);

private:
    std::unique_ptr<QApplication> app_;
    ExitRoutines exitRoutines_;
    std::vector<std::function<void()>> quitRoutines_;
};

}  // namespace novel::gui
