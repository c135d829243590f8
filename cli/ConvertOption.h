#pragma once

#include <string>

#include "cli/CliArgs.h"
#include "convert/ScriptConverter.h"
#include "runtime/core/Files.h"

namespace novel::cli {

// "--convert s2t|s2tw|s2hk|t2s|tw2s|hk2s" of export and chapter.
inline const OptionSpec kConvertOption{"--convert"};

// The converter --convert names (null without the option); false with
// `error` set when the mode is unknown or OpenCC cannot open it.
bool ConverterFrom(const CliArgs& args, const ScriptConverter*& converter, std::string& error);

// Rewrites the chapter page of `programFolder` in the converter's script.
// A page that now holds a character GBK lacks, and says nothing of its
// encoding, is marked GB18030 so that a browser reads it right. False with
// `error` set when it cannot be read, converted or written.
bool ConvertChapterPage(const Path& programFolder, const ScriptConverter& converter, std::string& error);

}  // namespace novel::cli
