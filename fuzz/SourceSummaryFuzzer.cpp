// The start-up summary of a source file against the whole reading of the
// same text: a summary is only ever given for a file whose top-level fields
// the whole reading accepts, and it holds exactly what that reading holds.
#include <string_view>

#include "FuzzInput.h"
#include "reader/SourceFile.h"
#include "reader/SourceSummary.h"

namespace {

// Whether a field the whole reading complained about lies below the top
// level: list, search, contents and chapter are read only on first use.
bool IsLaterField(std::string_view field) {
    for (const std::string_view later : {"list", "search", "contents", "chapter"})
        if (field.substr(0, later.size()) == later &&
            (field.size() == later.size() || field[later.size()] == '.' || field[later.size()] == '['))
            return true;
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace novel;
    const std::string_view json = fuzz::Bytes(data, size);
    const std::optional<Source> summary = ReadSourceSummary(json, "/s/one.json");
    if (!summary) return 0;
    const SourceLoad whole = ParseSource(json, "/s/one.json");
    if (!whole.Ok()) {
        fuzz::Require(IsLaterField(whole.error.field));
        return 0;
    }
    const Source& full = *whole.source;
    fuzz::Require(summary->name == full.name && summary->base == full.base &&
                  summary->encoding == full.encoding && summary->headers == full.headers &&
                  summary->demoSite == full.demoSite && summary->bookLinks == full.bookLinks &&
                  summary->script == full.script && summary->pace == full.pace &&
                  summary->categories.size() == full.categories.size());
    for (std::size_t i = 0; i < full.categories.size(); ++i)
        fuzz::Require(summary->categories[i].caption == full.categories[i].caption &&
                      summary->categories[i].path == full.categories[i].path);
    return 0;
}
