#include "convert/ScriptTables.h"

namespace novel {
namespace {

// One step over one segment: the longest key at each place becomes its
// phrase; a character no key starts is kept.
void ConvertStep(const PhraseTable& table, unsigned dictionaries, std::string_view in, std::string& out) {
    std::size_t kept = 0;  // where the characters kept as they are begin
    std::size_t at = 0;
    while (at < in.size()) {
        const PhraseTable::Match match = table.Longest(in.substr(at), dictionaries);
        if (match.length == 0) {
            at += Utf8Length(static_cast<unsigned char>(in[at]));
            continue;
        }
        out.append(in, kept, at - kept);
        out += match.value;
        at += match.length;
        kept = at;
    }
    out.append(in, kept, in.size() - kept);
}

// Scratch space of the steps before the last.
struct StepBuffers {
    std::string buffers[2];
};

void ConvertSegment(const ScriptTables& tables, std::string_view segment, std::string& out,
                    StepBuffers& scratch) {
    if (tables.steps.empty()) {
        out += segment;
        return;
    }
    std::string_view in = segment;
    for (std::size_t i = 0; i < tables.steps.size(); ++i) {
        const TableUse& step = tables.steps[i];
        const bool last = i + 1 == tables.steps.size();
        std::string& next = last ? out : scratch.buffers[i & 1];
        if (!last) next.clear();
        ConvertStep(tables.tables[step.table], step.dictionaries, in, next);
        in = next;
    }
}

}  // namespace

void ScriptTables::Convert(std::string_view utf8, std::string& out) const {
    const PhraseTable& phrases = tables[segmentation.table];
    StepBuffers scratch;
    std::size_t unmatched = 0;  // where the characters between two matches begin
    std::size_t at = 0;
    while (at < utf8.size()) {
        const PhraseTable::Match match = phrases.Longest(utf8.substr(at), segmentation.dictionaries);
        if (match.length == 0) {
            at += Utf8Length(static_cast<unsigned char>(utf8[at]));
            continue;
        }
        if (at > unmatched) ConvertSegment(*this, utf8.substr(unmatched, at - unmatched), out, scratch);
        ConvertSegment(*this, utf8.substr(at, match.length), out, scratch);
        at += match.length;
        unmatched = at;
    }
    if (at > unmatched) ConvertSegment(*this, utf8.substr(unmatched), out, scratch);
}

std::size_t ScriptTables::Bytes() const {
    std::size_t bytes = 0;
    for (const PhraseTable& table : tables) bytes += table.Bytes();
    return bytes;
}

}  // namespace novel
