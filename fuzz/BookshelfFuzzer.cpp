// Bookshelf reading over an arbitrary file, and the record line round trip:
// seven arbitrary fields written as a record read back as the same seven.
#include <unistd.h>

#include "FuzzInput.h"
#include "library/Bookshelf.h"

namespace {

const novel::Path& ShelfFile() {
    static const novel::Path file = [] {
        char folder[] = "/tmp/novel-fuzz-shelf-XXXXXX";
        return novel::JoinPath(mkdtemp(folder) ? folder : "/tmp", novel::kBookshelfFileName);
    }();
    return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace novel;
    const std::string_view input = fuzz::Bytes(data, size);

    fuzz::Require(WriteWholeFile(ShelfFile(), input));
    const auto rows = ReadBookshelf(ShelfFile());
    fuzz::Require(rows.has_value());

    const std::vector<Text> parts = fuzz::Parts(input, 7);
    NovelRow fields;
    std::size_t part = 0;
    ForEachField(fields, [&](Text& field) { field = part < parts.size() ? parts[part++] : Text(); });
    fuzz::Require(WriteWholeFile(ShelfFile(), BookRecordLine(fields) + "\r\n"));
    const auto back = ReadBookshelf(ShelfFile());
    fuzz::Require(back && back->Rows() == 1 && back->Row(1) == fields);
    return 0;
}
