// source add FILE [--replace]: a source of the user's own, checked and
// copied into sources/ under the program folder.
#include <cstdio>
#include <filesystem>

#include "cli/CliArgs.h"
#include "cli/Commands.h"
#include "reader/SourceCatalog.h"
#include "reader/SourceFile.h"

namespace novel::cli {

int AddSource(CliContext& context, const std::vector<std::string>& rest) {
    CliArgs args;
    std::string error;
    if (!args.Parse(rest, {{"--replace", false}}, error)) return UsageError("source add: " + error);
    if (args.Positional().size() != 1) return UsageError("source add: needs one FILE");
    const Path& file = args.Positional()[0];
    const SourceLoad load = LoadSourceFile(file);
    if (!load.Ok()) return Fail("source add: " + load.error.Message());
    const Source& added = *load.source;
    const bool replace = args.Has("--replace");
    const Path folder = UserSourcesFolder(context.settings.programFolder);
    const Path target = JoinPath(folder, added.stem + ".json");

    // The sources of that name already there, and the file the copy would take.
    std::vector<Path> sameName;
    for (const Source& listed : context.Sources().sources)
        if (listed.name == added.name && !replace)
            return Fail("source add: a source named " + added.name + " is there already (" +
                            (listed.file.empty() ? std::string("built in") : listed.file) +
                            "); --replace puts this one in its place",
                        kExitNothingFound);
        else if (listed.name == added.name && !listed.file.empty() && listed.file.rfind(folder + "/", 0) == 0)
            sameName.push_back(listed.file);
    if (FileExists(target) && !replace)
        return Fail("source add: " + target + " is there already; --replace replaces it", kExitNothingFound);

    const std::optional<Text> bytes = ReadWholeFile(file);
    if (!bytes) return Fail("source add: cannot read " + file);
    if (!MakeFolders(folder)) return Fail("source add: cannot make the folder " + folder);
    const Path beside = target + ".new";
    if (!WriteWholeFile(beside, *bytes) || std::rename(beside.c_str(), target.c_str()) != 0) {
        std::remove(beside.c_str());
        return Fail("source add: cannot write " + target);
    }
    // A file of the user's that gave the same name goes, so the name means one source.
    for (const Path& old : sameName)
        if (old != target) std::remove(old.c_str());
    WriteOut(added.name + "\t" + target + "\n");
    return kExitOk;
}

}  // namespace novel::cli
