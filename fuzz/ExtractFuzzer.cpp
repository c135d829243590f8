// Extraction with one of the program's patterns over an arbitrary page: it
// must end, every cell must be a piece of the page, and the table must have
// the pattern's shape.
#include "FuzzInput.h"
#include "library/Bookshelf.h"
#include "library/RemoteNotice.h"
#include "net/RegexExtract.h"
#include "reader/SitePatterns.h"

namespace {

novel::Text Pattern() {
    switch (NOVEL_FUZZ_PATTERN) {
        case 0:
            return novel::Text(novel::kCategoryRowPattern);
        case 1:
            return novel::Text(novel::kSearchRowPattern);
        case 2:
            return novel::SingleNovelPattern();
        case 3:
            return novel::Text(novel::kContentsItemPattern);
        case 4:
            return novel::Text(novel::kBookRecordPattern);
        default:
            return novel::NoticePattern();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace novel;
    static const Regex pattern(Pattern());
    const std::string_view page = fuzz::Bytes(data, size);
    TextTable table;
    const ScanStatus status = ExtractWithStatus(page, pattern, table);
    fuzz::Require(status != ScanStatus::Error);
    if (table.IsEmpty()) return 0;
    fuzz::Require(table.Columns() == static_cast<std::size_t>(pattern.GroupCount()));
    std::size_t total = 0;
    for (std::size_t row = 1; row <= table.Rows(); ++row)
        for (std::size_t column = 1; column <= table.Columns(); ++column) {
            fuzz::Require(page.find(table.At(row, column)) != std::string_view::npos);
            total += table.At(row, column).size();
        }
    // Matches never overlap, so their groups together are no longer than the page.
    fuzz::Require(total <= page.size());
    return 0;
}
