#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/core/Text.h"

namespace novel {

// Paths are UTF-8 byte strings with "/" separators.
using Path = std::string;

bool FileExists(const Path& path);

// The whole file as bytes; nothing when it cannot be read.
std::optional<Text> ReadWholeFile(const Path& path);
// The same, reading no more than `most` + 1 bytes: a result longer than
// `most` means the file is larger (it was not read whole).
std::optional<Text> ReadWholeFile(const Path& path, std::size_t most);

// Replaces the file with `bytes`. The new content is written beside it and
// renamed over it, so a reader never sees a half-written file.
bool WriteWholeFile(const Path& path, std::string_view bytes);

// Appends `line` followed by CR LF in a single write to a file opened for
// appending (created when missing), then flushes it to disk. A line is never
// torn by a crash of this process.
bool AppendLine(const Path& path, std::string_view line);

// Creates the folder and its parents when missing.
bool MakeFolders(const Path& path);

// The folder that holds the running executable (no trailing separator).
Path ExecutableFolder();

// The regular files directly in `folder` whose names end in `suffix`,
// sorted by name; empty when the folder is missing or cannot be read.
std::vector<Path> FilesEndingIn(const Path& folder, std::string_view suffix);

// `folder` + "/" + `name`, without doubling the separator.
Path JoinPath(std::string_view folder, std::string_view name);

}  // namespace novel
