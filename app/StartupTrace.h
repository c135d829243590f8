#pragma once

class QWidget;

namespace novel::app {

// With NOVEL_STARTUP_TRACE set in the environment, prints to stderr how many
// milliseconds after the first mark (the start of main) each stage of the
// start-up ended: "startup 12.3 ms application". Nothing otherwise. For
// finding where the time before the first frame goes.
void MarkStartupStage(const char* stage);

// When tracing, marks the first paint of `window` ("first frame drawn").
void MarkFirstPaint(QWidget& window);

}  // namespace novel::app
