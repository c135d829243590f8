#pragma once

#include "export/BookExport.h"
#include "export/ChapterFeed.h"

namespace novel {

// Writes the book as an EPUB 3 to `path`: the mimetype entry first and
// stored, the container, the package document, one XHTML file per chapter
// in contents order and the navigation document, each chapter taken from
// the feed only when the archive writes it. False with `summary.error` set
// on a write failure; false alone when the feed was cancelled.
bool WriteEpub(const BookInfo& book, ChapterFeed& feed, const Path& path, std::int64_t modified,
               ExportSummary& summary);

}  // namespace novel
