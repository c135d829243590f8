#include "reader/SourceCatalog.h"

#include <mutex>

#include "net/AddressResolve.h"
#include "reader/SourceSummary.h"
#include "runtime/core/BuildInfo.h"
#include "runtime/core/Gbk.h"

namespace novel {
namespace {

// A file found, and how it is read whole when its source is first used.
struct Found {
    SourceText text;
    bool builtIn = false;  // listed without its file
    std::function<SourceLoad()> read;
};

// Lists the source of a file found by its summary (nothing when the file's
// summary could not be read). Such a file is read whole now: for its error,
// or for the source where the JSON library reads the file more leniently
// than the summary's scanner.
void Add(SourceCatalog& catalog, Found found, std::optional<Source> summary) {
    if (!summary) {
        SourceLoad load = ParseSource(found.text.json, found.text.file);
        if (!load.Ok()) {
            catalog.errors.push_back(std::move(load.error));
            return;
        }
        if (found.builtIn) load.source->file.clear();
        summary = *load.source;
        found.read = [load = std::move(load)] { return load; };
    }
    if (found.builtIn) summary->file.clear();
    catalog.Add(std::move(*summary), std::move(found.read));
}

// A source built into the program, read whole as a file of its own name
// would be (without the file).
SourceLoad ReadBuiltIn(std::string_view json, const Path& name) {
    SourceLoad load = ParseSource(json, name);
    if (load.Ok()) load.source->file.clear();
    return load;
}

}  // namespace

struct SourceCatalog::Whole {
    std::function<SourceLoad()> read;
    std::once_flag once;
    SourceLoad load;
};

void SourceCatalog::Add(Source summary, std::function<SourceLoad()> read) {
    for (std::size_t i = 0; i < sources.size(); ++i) {
        if (sources[i].name != summary.name) continue;
        // The first of two sources with the same name stands if it can be
        // used: it is read whole now to know. One that cannot gives way to
        // the later one, which is listed last, where it was found.
        const SourceLoad& earlier = Load(i);
        if (earlier.Ok()) return;
        errors.push_back(earlier.error);
        sources.erase(sources.begin() + static_cast<std::ptrdiff_t>(i));
        wholes_.erase(wholes_.begin() + static_cast<std::ptrdiff_t>(i));
        break;
    }
    sources.push_back(std::move(summary));
    auto whole = std::make_shared<Whole>();
    whole->read = std::move(read);
    wholes_.push_back(std::move(whole));
}

const SourceLoad& SourceCatalog::Load(std::size_t index) const {
    if (index >= wholes_.size() || index >= sources.size()) {
        static const SourceLoad kNone{std::nullopt, {"", "", "not a source of the catalog"}};
        return kNone;
    }
    Whole& whole = *wholes_[index];
    std::call_once(whole.once, [&whole] {
        whole.load = whole.read();
        whole.read = nullptr;
    });
    return whole.load;
}

const SourceLoad& SourceCatalog::Load(const Source& listed) const {
    for (std::size_t i = 0; i < sources.size(); ++i)
        if (&sources[i] == &listed) return Load(i);
    return Load(sources.size());
}

const Source* SourceCatalog::Find(std::string_view nameOrFile) const {
    for (const Source& source : sources)
        if (source.name == nameOrFile || GbkToUtf8(source.name) == nameOrFile ||
            (!source.stem.empty() && source.stem == nameOrFile))
            return &source;
    return nullptr;
}

Path InstalledSourcesFolder(const Path& executableFolder) {
    return JoinPath(JoinPath(executableFolder, kInstalledDataFolder), "sources");
}

Path UserSourcesFolder(const Path& programFolder) { return JoinPath(programFolder, "sources"); }

SourceCatalog LoadSourceCatalog(const std::vector<Path>& folders) {
    SourceCatalog catalog;
    std::vector<Found> found;
    for (const Path& folder : folders)
        for (const Path& file : FilesEndingIn(folder, ".json")) {
            SourceError error;
            std::optional<Text> json = ReadSourceText(file, error);
            if (!json) {
                catalog.errors.push_back(std::move(error));
                continue;
            }
            // The text is kept for the source's whole reading, so that it
            // reads the file as it was when it was listed.
            auto text = std::make_shared<const Text>(std::move(*json));
            found.push_back({{*text, file}, false, [text, file] { return ParseSource(*text, file); }});
        }
    found.push_back({{BuiltInSourceJson(), "builtin.json"}, true, [] {
                         return SourceLoad{BuiltInSource(), {}};
                     }});
    found.push_back({{SecondDemoSourceJson(), "yunge.json"}, true, [] {
                         return ReadBuiltIn(SecondDemoSourceJson(), "yunge.json");
                     }});
    std::vector<SourceText> texts;
    for (const Found& each : found) texts.push_back(each.text);
    std::vector<std::optional<Source>> summaries = ReadSourceSummaries(texts);
    for (std::size_t i = 0; i < found.size(); ++i) Add(catalog, std::move(found[i]), std::move(summaries[i]));
    return catalog;
}

Source ChooseSource(const SourceCatalog& catalog, std::string_view setting, std::string& error) {
    error.clear();
    if (setting.empty()) return BuiltInSource();
    const bool isFile = setting.find('/') != std::string_view::npos ||
                        (setting.size() > 5 && setting.substr(setting.size() - 5) == ".json");
    if (isFile) {
        SourceLoad load = LoadSourceFile(Path(setting));
        if (load.Ok()) return std::move(*load.source);
        error = load.error.Message();
        return BuiltInSource();
    }
    if (const Source* found = catalog.Find(setting)) {
        const SourceLoad& load = catalog.Load(*found);
        if (load.Ok()) return *load.source;
        error = load.error.Message();
        return BuiltInSource();
    }
    error = "no source named " + std::string(setting);
    return BuiltInSource();
}

Text SourceBase(const Source& source, bool chosen, std::string_view siteSetting,
                const std::function<Text(int demoSite)>& demoBase) {
    if (chosen && !siteSetting.empty()) return Text(siteSetting);
    if (source.demoSite != 0 && demoBase) return demoBase(source.demoSite);
    return source.base;
}

const Source& SourceForAddress(const std::vector<Source>& sources, std::string_view address,
                               const Source& chosen) {
    const Text authority = AuthorityOf(address);
    if (authority.empty() || AuthorityOf(chosen.base) == authority) return chosen;
    for (const Source& source : sources)
        if (AuthorityOf(source.base) == authority) return source;
    return chosen;
}

}  // namespace novel
