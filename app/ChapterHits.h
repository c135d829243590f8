#pragma once

#include <QString>

#include "runtime/core/Text.h"

namespace novel::app {

// Scripts the reader window runs in its own world over a chapter page to
// show where searched words stand: every occurrence of the words in the
// page's text marked, the first one current and scrolled to the middle of
// the pane. Only the page shown changes, never its file.
QString MarkHitsScript(const Text& words);
// The next marked occurrence made current and scrolled to (after the last,
// the first again); nothing on a page without marks.
QString NextHitScript();

}  // namespace novel::app
