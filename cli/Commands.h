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
// source add FILE [--replace], its arguments after "add".
int AddSource(CliContext& context, const std::vector<std::string>& rest);
int RunStoredExport(CliContext& context);
int RunUpdates(CliContext& context);
int RunSync(CliContext& context);
// The reader's place in a book, and a book moved to another source.
int RunPosition(CliContext& context);
int RunMove(CliContext& context);
int RunCover(CliContext& context);
int RunFind(CliContext& context);
int RunImport(CliContext& context);

// The text of --help.
const char* UsageText();

}  // namespace novel::cli
