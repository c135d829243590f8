#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "reader/Source.h"
#include "reader/SourceFile.h"
#include "runtime/core/Files.h"

namespace novel {

// The sources a user can choose from, read once at start-up: the *.json
// files of sources/ in the program folder, then those installed with the
// program, then the ones built into the program (the built-in source and
// the demo library's second site). Of two sources with the same name the
// first found is kept, so a user's own file stands in for an installed one.
struct SourceCatalog {
    std::vector<Source> sources;
    std::vector<SourceError> errors;  // files that could not be used, in the order read

    // The source named `nameOrFile`: a file's stem or a source's name (in
    // the program's encoding or in UTF-8); nothing when none matches.
    const Source* Find(std::string_view nameOrFile) const;
};

// The folder of installed sources, relative to the executables' folder.
Path InstalledSourcesFolder(const Path& executableFolder);
// sources/ in the program folder.
Path UserSourcesFolder(const Path& programFolder);

// Reads every source in `folders` (in order) and adds the built-in ones.
SourceCatalog LoadSourceCatalog(const std::vector<Path>& folders);

// The built-in sources, as files are read: the built-in source and the
// demo library's second site.
std::string_view SecondDemoSourceJson();

// The source a setting (`--source NAME|FILE`, NOVEL_SOURCE, source=) names:
// a path to a JSON file (it has a "/" or ends in ".json"), else a name the
// catalog knows. An empty setting chooses the built-in source. When the
// setting names nothing usable, `error` says why and the built-in source is
// returned.
Source ChooseSource(const SourceCatalog& catalog, std::string_view setting, std::string& error);

// The address a source's pages are fetched from: `siteSetting` (--site) for
// the chosen source when set; the embedded demo library's site for a demo
// source (`demoBase(site)`, which starts the library when asked); else the
// file's base.
Text SourceBase(const Source& source, bool chosen, std::string_view siteSetting,
                const std::function<Text(int demoSite)>& demoBase);

// The source of a book at `address`: the first of `sources` whose base has
// the same host and port, else `chosen`. The bases are those the flows use
// (after SourceBase).
const Source& SourceForAddress(const std::vector<Source>& sources, std::string_view address,
                               const Source& chosen);

}  // namespace novel
