#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "reader/Source.h"
#include "runtime/core/Files.h"

namespace novel {

// What the program needs of a source file before the source is used: the
// top-level fields (name, base, encoding, demoSite, links, headers and
// categories), held to the same rules ParseSource holds them to, plus the
// file and its stem. List, search, contents and chapter are left empty and
// no pattern is compiled: ParseSource reads those when the source is first
// used (SourceCatalog::Load).
//
// The file is read by a scanner of its own that checks the whole file's
// JSON syntax but keeps only these fields; it takes a fraction of the time
// the JSON library takes to build the whole tree. Nothing when the file is
// not valid JSON or one of these fields is not as ParseSource wants it (or
// is written in a way the scanner leaves to the library, such as a null):
// ParseSource then says what is wrong.
std::optional<Source> ReadSourceSummary(std::string_view json, const Path& file);

// A source file's text and the file it was read from.
struct SourceText {
    std::string_view json;
    Path file;
};

// ReadSourceSummary for each of `files`, in order; their names and captions
// are converted to program texts in one go (starting the converter takes
// longer than converting a file's texts).
std::vector<std::optional<Source>> ReadSourceSummaries(const std::vector<SourceText>& files);

// The file's name without its folder and ".json": a name the user may
// choose the source by.
Text SourceStem(std::string_view file);

// The rules of the top-level fields, shared with ParseSource.
// "gbk", "gb18030", "utf-8" (or "utf8"), and "auto" where `allowAuto`; any case.
std::optional<SourceEncoding> SourceEncodingNamed(std::string_view name, bool allowAuto);
// A path of the site: "/..." on the base, or a whole http(s) address.
bool IsSourcePath(std::string_view path);
// An http(s) address a request can go to: a host and a port from 1 to 65535.
bool IsSourceBase(std::string_view base);
// One "Name: value" request line, without its line end: the name a token
// (no blank, no control byte), the value without control bytes but tabs.
bool IsHeaderLine(std::string_view line);

}  // namespace novel
