#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <vector>

#include "book/BookDownload.h"
#include "export/BookExport.h"
#include "runtime/core/Files.h"
#include "runtime/core/Text.h"

namespace novel::app {

// The whole-book jobs running (BookWork.h starts and shows them), and the
// answers the reader gives when a book is exported or taken off the shelf.
// Only names: the program keeps them, the flows change them.

// Where an export goes and, for a TXT, in which encoding: what the file
// dialog asks.
struct ExportTarget {
    Path file;  // empty: the dialog was cancelled
    TxtEncoding encoding = TxtEncoding::Utf8;
};

// What the reader chose when asked to take a book off the shelf.
enum class ShelfRemoval { Cancel, Keep, DeleteChapters };

// What one running job shows.
struct BookJob {
    enum class Kind { Download, Export, ShelfCheck };
    int id = 0;
    Kind kind = Kind::Download;
    Text name;     // the book's, GBK (empty for a shelf check)
    Text address;  // the book's absolute address (empty for a shelf check)
    bool contentsRead = false;
    // Its cancel link was clicked: the reader was told, and it has left the
    // strip; it stays among the jobs until its worker has ended.
    bool cancelling = false;
    DownloadProgress progress;
    // Export: chapters written of all, once writing has begun.
    std::size_t written = 0, toWrite = 0;
    std::size_t shelfBooks = 0;  // shelf check: books being checked
    std::shared_ptr<std::atomic<bool>> cancel = std::make_shared<std::atomic<bool>>(false);
};

// The jobs running, in the order they started (the strip's rows).
struct BookWork {
    static constexpr std::size_t kMostAtOnce = 3;
    std::vector<BookJob> jobs;
    int nextId = 1;
};

}  // namespace novel::app
