#pragma once

#include "runtime/core/Text.h"

namespace novel::platform {

// Name of the environment variable that names the program opening web
// addresses; unset or empty means the desktop's own opener, xdg-open.
inline constexpr const char* kUrlOpenerVariable = "NOVEL_URL_OPENER";

// Opens a web address in the user's default browser and returns at once.
// An empty address opens nothing. An address whose first seven bytes are
// not exactly "http://" gets that prefix, in `address` itself, so it is added
// once. The opener program is started directly with the address as its one
// argument (never through a shell, so no address can run a command) and
// detached, so nothing waits for it and no zombie is left behind. When the
// desktop's opener cannot be started the address goes to Qt's desktop
// services instead. Failures are silent.
void OpenUrl(Text& address);

}  // namespace novel::platform
