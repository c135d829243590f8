#pragma once

#include <string>

#include "app/Program.h"
#include "runtime/core/Settings.h"

namespace novel::app {

// The program's start, which builds what the flows share and wires the main
// window's events to the flows: the one place that knows them all.

// Builds the state from the settings, starts the demo library when needed,
// writes the installed pages into the html folder when they are missing.
// False with `error` set when the program cannot run. An html folder that
// cannot be prepared does not stop it: the reason goes to stderr and the
// folder to unpreparedHtmlFolder, and each page that cannot be written is
// reported where reading it was tried.
bool PrepareProgram(Program& program, const Settings& settings, std::string& error);

// The main window's events, each wired to its flow.
MainWindowEvents MainWindowFlows(Program& program);

// Creates the main window with its controls and skin, its events wired to
// the flows, starts the notice
// worker and shows the window; once it is shown, a message box says so when
// the html folder is unprepared.
void CreateMainWindow(Program& program);

}  // namespace novel::app
