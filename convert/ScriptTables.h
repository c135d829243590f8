#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "convert/PhraseTable.h"

namespace novel {

// Which table a lookup reads, and how many of its first dictionaries.
struct TableUse {
    std::size_t table = 0;
    unsigned dictionaries = 0;
};

// A conversion configuration of OpenCC read into our own tables: the
// segmentation's dictionary and each step of the conversion chain. A text is
// cut into segments by maximum forward matching against the segmentation's
// phrases (the characters between two matches form one segment), and each
// segment goes through the steps in order, each step again matching the
// longest key at each place of the segment, so that the result is the one
// OpenCC gives for the same text.
struct ScriptTables {
    // One table per distinct group of dictionaries; the segmentation's
    // phrases are usually the first dictionary of the first step's group,
    // and share its table.
    std::vector<PhraseTable> tables;
    TableUse segmentation;
    std::vector<TableUse> steps;

    // `utf8` (valid UTF-8) converted, appended to `out`.
    void Convert(std::string_view utf8, std::string& out) const;
    std::size_t Bytes() const;
};

// The tables, or why there are none (OpenCC's message).
struct LoadedTables {
    std::unique_ptr<const ScriptTables> tables;
    std::string error;
};

// Reads the configuration `config` (a path, or a file name OpenCC finds in
// its data folder) and every dictionary it names, through OpenCC itself.
LoadedTables LoadScriptTables(const std::string& config);

}  // namespace novel
