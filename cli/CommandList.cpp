/*
 * Holds the single table of commands and their options, finds which entry the leading arguments
 * name, and lists the global options. CommandList builds the table once and returns a reference to
 * it. FindCommand walks that table, comparing each entry's space-separated words with the first
 * arguments, and keeps the entry with the most words matched, so a two-word command wins over a
 * shorter one.
 */
#include "cli/CommandList.h"

#include "runtime/core/Settings.h"

namespace novel::cli {

const std::vector<CommandEntry>& CommandList() {
    using K = ArgumentKind;
    // Built once, on first call. An option given by name alone takes a value and is read as bytes,
    // a false second field makes it a flag, and the third field of an entry sets how its
    // positional arguments are read.
    static const std::vector<CommandEntry> commands = {
        {"fetch",
         {{"--method"}, {"--header"}, {"--body"}, {"--proxy"}, {"--sent-headers"}, {"--response-headers"}}},
        {"extract", {}},
        {"encode", {}, K::Text},
        {"notice", {{"--url"}, {"--file"}, {"--encipher"}}},
        {"list", {}},
        {"search", {{"--all", false}, {"--author", false}}, K::Text},
        {"toc", {{"--offline", false}}, K::Text},
        {"chapter", {{"--book"}, {"--convert"}, {"--refetch", false}}, K::Text},
        {"download",
         {{"--name", true, K::Text},
          {"--author", true, K::Text},
          {"--from"},
          {"--to"},
          {"--jobs"},
          {"--gap"}}},
        {"export",
         {{"--format"},
          {"--encoding"},
          {"--name", true, K::Text},
          {"--author", true, K::Text},
          {"--convert"},
          {"--out"}}},
        {"updates", {{"--jobs"}, {"--gap"}}},
        {"store stats", {}},
        {"shelf add", {}, K::Text},
        {"shelf list", {{"--long", false}, {"--sort"}}},
        {"shelf remove", {}},
        {"source list", {}},
        {"source check", {{"--keyword", true, K::Text}, {"--all", false}}, K::NameOrFile},
        {"source add", {{"--replace", false}}},
        {"demo-site", {{"--port"}, {"--chapters"}, {"--rows"}}},
        {"sync", {{"--url"}, {"--user"}, {"--remote-folder"}}},
        {"position", {}},
        {"move", {{"--to", true, K::NameOrFile}, {"--address"}}},
        {"shelf group", {}, K::Text},
        {"cover", {{"--out"}}},
        {"find", {{"--book"}, {"--limit"}}, K::Text},
        {"import", {{"--name", true, K::Text}, {"--author", true, K::Text}, {"--pattern", true, K::Text}}},
    };
    return commands;
}

const CommandEntry* FindCommand(const std::vector<std::string>& args) {
    const CommandEntry* found = nullptr;
    std::size_t foundWords = 0;
    for (const CommandEntry& entry : CommandList()) {
        std::size_t word = 0, from = 0;
        bool matches = true;
        // Compares one word of the entry per pass. For "source check" and the args {"source",
        // "check", "x"}, the first pass matches "source" and the second "check"; the loop then
        // ends with word at 2, because from has passed the end of words.
        while (matches && from < entry.words.size()) {
            const std::size_t end = std::min(entry.words.find(' ', from), entry.words.size());
            matches = word < args.size() && args[word] == entry.words.substr(from, end - from);
            ++word;
            from = end + 1;
        }
        // Only a strictly longer match replaces the one already found, so on a tie the earlier
        // entry in the list stays.
        if (matches && word > foundWords) {
            found = &entry;
            foundWords = word;
        }
    }
    return found;
}

std::vector<std::string> GlobalOptionNames() {
    std::vector<std::string> names = SettingsOptionNames();
    for (const char* own : {"--output-encoding", "--help", "--version"}) names.emplace_back(own);
    return names;
}

}  // namespace novel::cli
