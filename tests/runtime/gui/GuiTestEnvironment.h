#pragma once

namespace novel::gui {
class GuiRuntime;
}

// The run time the test program made in main(); the message loop tests use it.
novel::gui::GuiRuntime& TestRuntime();
