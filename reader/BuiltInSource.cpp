#include <cstdio>
#include <cstdlib>

#include "reader/EmbeddedSources.h"
#include "reader/Source.h"
#include "reader/SourceCatalog.h"
#include "reader/SourceFile.h"

namespace novel {

std::string_view BuiltInSourceJson() { return {kEmbedded_builtin, sizeof kEmbedded_builtin}; }

std::string_view SecondDemoSourceJson() { return {kEmbedded_yunge, sizeof kEmbedded_yunge}; }

const Source& BuiltInSource() {
    // Read once, on first use, from the program's own copy of the file; the
    // tests keep that file valid, so a failure here is a broken build.
    static const Source source = [] {
        SourceLoad load = ParseSource(BuiltInSourceJson(), "builtin.json");
        if (!load.Ok()) {
            std::fprintf(stderr, "the built-in source is broken: %s\n", load.error.Message().c_str());
            std::abort();
        }
        load.source->file.clear();
        return std::move(*load.source);
    }();
    return source;
}

}  // namespace novel
