#include "reader/SourceCatalog.h"

#include "net/AddressResolve.h"
#include "runtime/core/BuildInfo.h"
#include "runtime/core/Gbk.h"

namespace novel {
namespace {

bool HasName(const std::vector<Source>& sources, std::string_view name) {
    for (const Source& source : sources)
        if (source.name == name) return true;
    return false;
}

void Add(SourceCatalog& catalog, SourceLoad load) {
    if (!load.Ok()) {
        catalog.errors.push_back(std::move(load.error));
        return;
    }
    if (!HasName(catalog.sources, load.source->name)) catalog.sources.push_back(std::move(*load.source));
}

}  // namespace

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
    for (const Path& folder : folders)
        for (const Path& file : FilesEndingIn(folder, ".json")) Add(catalog, LoadSourceFile(file));
    if (!HasName(catalog.sources, BuiltInSource().name)) catalog.sources.push_back(BuiltInSource());
    SourceLoad second = ParseSource(SecondDemoSourceJson(), "yunge.json");
    if (second.Ok()) second.source->file.clear();
    Add(catalog, std::move(second));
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
    if (const Source* found = catalog.Find(setting)) return *found;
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
