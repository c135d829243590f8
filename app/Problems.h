#pragma once

#include <string_view>

#include "net/FetchResult.h"
#include "runtime/core/Text.h"

namespace novel::app {

struct Program;

// Failures the reader must see. The main window's status strip shows the
// message in place of the version verdict until the next fetch that works,
// and the reason goes to stderr as well. UI thread.

// `what` (GBK) says what failed ("打开书籍失败："), `address` where.
void ReportFetchProblem(Program& program, std::string_view what, std::string_view address,
                        const FetchResult& fetch);
// Any other failure: `message` (GBK) in the strip, `detail` (English) on stderr.
void ReportProblem(Program& program, std::string_view message, std::string_view detail);
// A fetch worked: the strip shows the version verdict again.
void ClearProblem(Program& program);
// The version verdict changed (the notice arrived): shown unless a problem is.
void SetVersionStatus(Program& program, const Text& verdict);

// The stderr line for a fetch that failed: "novel-reader: ADDRESS: REASON".
void PrintFetchFailure(std::string_view address, const FetchResult& fetch);

}  // namespace novel::app
