/*
 * Keeps how each source was last used as one tab-separated line per source name. ReadSourceUses
 * parses the file into a map by name; RecordSourceUse reads that map, sets one entry and writes
 * every entry back through a file beside it, so each record rewrites the whole file.
 */
#include "reader/SourceUses.h"

#include <cstdio>

namespace novel {
namespace {

// A field of a line: no TAB or line break may cut the line short.
std::string Field(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c == '\t' || c == '\n' || c == '\r') c = ' ';
    return out;
}

}  // namespace

Path SourceUsesFile(const Path& programFolder) { return JoinPath(programFolder, kSourceUsesFileName); }

std::map<Text, SourceUse> ReadSourceUses(const Path& file) {
    std::map<Text, SourceUse> uses;
    const std::optional<Text> text = ReadWholeFile(file);
    if (!text) return uses;
    std::size_t from = 0;
    while (from < text->size()) {
        std::size_t end = text->find('\n', from);
        if (end == Text::npos) end = text->size();
        const std::string_view line(text->data() + from, end - from);
        from = end + 1;
        // NAME TAB ok|failed TAB SECONDS TAB REASON
        const std::size_t a = line.find('\t');
        // Each search starts past the tab before it, and npos carries through, so a line with
        // fewer than three tabs is passed over.
        const std::size_t b = a == std::string_view::npos ? a : line.find('\t', a + 1);
        const std::size_t c = b == std::string_view::npos ? b : line.find('\t', b + 1);
        if (c == std::string_view::npos || a == 0) continue;
        // For "x\tok\t5\twhy": a is 1, b is 4 and c is 6, so state is "ok", at is 5 and reason is
        // "why".
        const std::string_view state = line.substr(a + 1, b - a - 1);
        if (state != "ok" && state != "failed") continue;
        SourceUse use;
        use.failed = state == "failed";
        use.at = std::strtoll(std::string(line.substr(b + 1, c - b - 1)).c_str(), nullptr, 10);
        use.reason = line.substr(c + 1);
        // A later line for the same name replaces an earlier one.
        uses[Text(line.substr(0, a))] = std::move(use);
    }
    return uses;
}

bool RecordSourceUse(const Path& file, const Text& name, const SourceUse& use) {
    std::map<Text, SourceUse> uses = ReadSourceUses(file);
    uses[Field(name)] = use;
    Text text;
    for (const auto& [each, kept] : uses)
        text += each + "\t" + (kept.failed ? "failed" : "ok") + "\t" + std::to_string(kept.at) + "\t" +
                Field(kept.reason) + "\n";
    const Path beside = file + ".new";
    if (!WriteWholeFile(beside, text)) return false;
    return std::rename(beside.c_str(), file.c_str()) == 0;
}

}  // namespace novel
