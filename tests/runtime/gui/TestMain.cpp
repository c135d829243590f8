/*
 * Prepares the environment, builds the single GuiRuntime that every GUI test shares, and runs all
 * tests while TestRuntime hands that runtime out.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>

#include "runtime/gui/GuiRuntime.h"
#include "tests/runtime/gui/GuiTestEnvironment.h"

namespace {
novel::gui::GuiRuntime* runtime = nullptr;
}

// Dereferences runtime, so it can only be called after main has set it and while gui is still
// alive.
novel::gui::GuiRuntime& TestRuntime() { return *runtime; }

int main(int argc, char** argv) {
    // No display is needed; as root the browser's sandbox cannot start.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // A last argument of 0 keeps any value the caller already set.
    if (geteuid() == 0) setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
    testing::InitGoogleTest(&argc, argv);
    novel::gui::GuiRuntime gui(argc, argv);
    runtime = &gui;
    const int result = RUN_ALL_TESTS();
    return gui.EndProgram(result);
}
