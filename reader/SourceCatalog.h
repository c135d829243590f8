#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "reader/Source.h"
#include "reader/SourceFile.h"
#include "runtime/core/Files.h"

namespace novel {

// The sources a user can choose from, found once at start-up: the *.json
// files of sources/ in the program folder, then those installed with the
// program, then the ones built into the program (the built-in source and
// the demo library's second site). Of two sources with the same name the
// first found that can be used is kept, so a user's own file stands in for
// an installed one.
//
// Start-up reads only what the source menu, the tabs and the choice of a
// book's source need (ReadSourceSummary); a source is read whole, its
// patterns compiled, when it is first used (Load). A file whose summary
// cannot be read is left out, with its error, at once; one whose other
// fields are wrong gets its error from Load.
struct SourceCatalog {
    // Each source's summary: name, base, encoding, demoSite, links,
    // headers, categories, file and stem. Its list, search, contents and
    // chapter are empty: read a source with Load before fetching with it.
    std::vector<Source> sources;
    std::vector<SourceError> errors;  // files that could not be used, in the order read

    // The source named `nameOrFile`: a file's stem or a source's name (in
    // the program's encoding or in UTF-8); nothing when none matches.
    const Source* Find(std::string_view nameOrFile) const;

    // The whole of `sources[index]`, or why it cannot be used. Read on the
    // first call, once, on whichever thread asks first (others wait for it),
    // then kept: later calls and copies of the catalog share it and its
    // compiled patterns.
    const SourceLoad& Load(std::size_t index) const;
    // The same for `listed`, one of `sources`.
    const SourceLoad& Load(const Source& listed) const;

    // Lists `summary`; `read` reads it whole when Load first asks for it.
    // When a source of the same name is listed already, that one is read
    // whole: it stays if it can be used (and `summary` is dropped), else
    // its error is added to `errors` and `summary` takes its name.
    void Add(Source summary, std::function<SourceLoad()> read);

private:
    struct Whole;
    std::vector<std::shared_ptr<Whole>> wholes_;  // one for each of `sources`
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

// The source a setting (`--source NAME|FILE`, NOVEL_SOURCE, source=) names,
// read whole: a path to a JSON file (it has a "/" or ends in ".json"), else a
// name the catalog knows. An empty setting chooses the built-in source. When
// the setting names nothing usable, `error` says why (for a file, its file,
// field and reason) and the built-in source is returned.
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
