#pragma once

#include "export/BookExport.h"
#include "export/ChapterFeed.h"

namespace novel {

// Writes the book as plain text to `path`: the title and the author at the
// top, then each chapter's title before its text, each paragraph indented
// by two ideographic spaces, lines ending in CR LF.
// In GBK, the wide spaces GBK lacks become the ideographic space or a plain
// space, and any other character it lacks becomes "?" and is counted in
// `summary.unmappable`. False with `summary.error` set on a write failure;
// false alone when the feed was cancelled.
bool WriteTxt(const BookInfo& book, ChapterFeed& feed, const Path& path, TxtEncoding encoding,
              ExportSummary& summary);

}  // namespace novel
