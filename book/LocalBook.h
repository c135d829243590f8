#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "book/TxtBook.h"
#include "runtime/core/BookRows.h"
#include "store/ChapterStore.h"

namespace novel {

// Books imported from the reader's own files live in the store under
// addresses of the scheme "local:", which no fetch ever follows.
inline constexpr std::string_view kLocalScheme = "local:";
bool IsLocalBookAddress(std::string_view address);

struct LocalImport {
    Text name;    // GB18030; empty: the file's name without its extension
    Text author;  // GB18030
    TxtReadOptions read;
};

struct LocalImportResult {
    bool ok = false;
    std::string error;  // why nothing was imported (English)
    Text address;       // the book's local address
    Text name;
    ChapterRows chapters;  // in order: local addresses and titles
    TxtFileEncoding encoding = TxtFileEncoding::Utf8;
};

// Imports the TXT book at `file` into `store`: every chapter stored as it is
// read (one short transaction each), then the book and its contents. A file
// that is refused, or a write that fails, leaves nothing of the book behind.
LocalImportResult ImportTxtBook(ChapterStore& store, const Path& file, const LocalImport& what,
                                const std::function<void(std::uint64_t bytesRead)>& onProgress = {});

}  // namespace novel
