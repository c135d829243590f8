#pragma once

#include <string>
#include <vector>

#include "runtime/core/Settings.h"

namespace novel::app {

// The reader's command line, read before the GUI run time starts, so that
// a bad option is told without a display.
struct CommandLine {
    SettingsOverrides settings;
    std::string screenshotFile;  // --screenshot FILE
    bool help = false;
    bool version = false;
    // What Qt reads itself (its single-dash options, such as "-platform
    // offscreen"), handed on to the GUI run time.
    std::vector<std::string> qtArguments;
    std::string error;  // a bad or unknown option; the program ends with exit 2
};

CommandLine ReadCommandLine(const std::vector<std::string>& args);

// Every option the reader takes ("--site", ..., "--help"): what its help
// and manual page list.
std::vector<std::string> ReaderOptionNames();

// The first line of --help and of a usage error.
const char* ReaderUsage();
// The rest of --help: what the window offers, then every option.
const char* ReaderHelp();

}  // namespace novel::app
