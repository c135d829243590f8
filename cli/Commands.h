#pragma once

#include "cli/CliContext.h"

namespace novel::cli {

int RunFetch(CliContext& context);
int RunExtract(CliContext& context);
int RunEncode(CliContext& context);
int RunNotice(CliContext& context);
int RunDemoSite(CliContext& context);
int RunList(CliContext& context);
int RunSearch(CliContext& context);
int RunToc(CliContext& context);
int RunChapter(CliContext& context);
int RunShelf(CliContext& context);
// The same through the chapter store (--store FILE).
int RunStoredChapter(CliContext& context);
int RunStoredToc(CliContext& context);
int RunStore(CliContext& context);
int RunDownload(CliContext& context);
int RunSource(CliContext& context);
int RunStoredExport(CliContext& context);
int RunUpdates(CliContext& context);
int RunFind(CliContext& context);
int RunImport(CliContext& context);

// The text of --help.
const char* UsageText();

}  // namespace novel::cli
