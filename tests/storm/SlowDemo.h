#pragma once

#include "demo/DemoServer.h"

namespace novel::storm {

// The demo library answering every request after 0 to 60 ms, drawn with a
// fixed seed: slow enough that many requests are in flight at once and finish
// out of the order they were asked in.
inline demo::DemoSiteOptions SlowDemoOptions() {
    demo::DemoSiteOptions options;
    options.delay = {0, 60, 20240229};
    return options;
}

}  // namespace novel::storm
