#pragma once

#include <string>

#include "runtime/core/Files.h"
#include "runtime/core/Text.h"

namespace novel::bench {

// The pages the benchmarks work on, generated once by the demo library and
// kept for the whole run.

// Category list of about 1 MB: 3,000 rows, one book each.
const Text& ListPage();
// Contents page of a book of 10,000 chapters.
const Text& ContentsPage10k();
// A chapter page whose chapter text is about 50 KB.
const Text& ChapterPage50k();
// `megabytes` MB of page-like text without a zero byte.
Text Filler(std::size_t megabytes);

// A folder under $TMPDIR (default /tmp) with its html folder, removed at
// the end of the run.
class BenchFolder {
public:
    BenchFolder();
    ~BenchFolder();
    BenchFolder(const BenchFolder&) = delete;
    BenchFolder& operator=(const BenchFolder&) = delete;
    const Path& path() const { return path_; }

private:
    Path path_;
};

}  // namespace novel::bench
