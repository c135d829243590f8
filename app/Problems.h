#pragma once

#include <string_view>

#include "net/FetchResult.h"
#include "runtime/core/Text.h"

namespace novel::app {

struct Program;

// Failures the reader must see. The main window's status strip shows the
// message in place of the version verdict until a later fetch of the same
// kind works, and the reason goes to stderr as well. UI thread.

// `what` (GBK) says what failed ("打开书籍失败："), and is the kind of
// fetch; `address` where.
void ReportFetchProblem(Program& program, std::string_view what, std::string_view address,
                        const FetchResult& fetch);
// A site (`host`, "name:port") paused for background work: `message` (GBK)
// in the strip until a fetch from that site works.
void ReportHostPaused(Program& program, std::string_view message, std::string_view detail,
                      std::string_view host);
// Any other failure: `message` (GBK) in the strip, `detail` (English) on
// stderr; the next fetch that works, of any kind, clears it.
void ReportProblem(Program& program, std::string_view message, std::string_view detail);
// A fetch of kind `what` from `address` worked: a failure of that kind, or
// the pause of that site, leaves the strip, which shows the version verdict
// again.
void ClearProblem(Program& program, std::string_view what, std::string_view address);
// The version verdict changed (the notice arrived): shown unless a problem is.
void SetVersionStatus(Program& program, const Text& verdict);

}  // namespace novel::app
