#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "convert/ScriptConverter.h"
#include "runtime/core/BookRows.h"
#include "runtime/core/Files.h"
#include "runtime/core/Text.h"

namespace novel::app {

// The reader's choice of characters (简繁转换): what the reader window and
// the main list show is converted as it is shown; the pages written, the
// store and the bookshelf file keep what the site sent. Off by default,
// when nothing is converted at all.
enum class ShownScript { Off, Traditional, Taiwan, HongKong, Simplified };
inline constexpr std::array kShownScripts = {ShownScript::Off, ShownScript::Traditional, ShownScript::Taiwan,
                                             ShownScript::HongKong, ShownScript::Simplified};

// s2t, s2tw, s2hk or t2s; nothing when off.
std::optional<ScriptMode> ModeOf(ShownScript script);
// As the settings panel shows it (a program text).
std::string_view ShownScriptName(ShownScript script);

// Read from and kept in settings.ini ("convert=s2t|s2tw|s2hk|t2s|off"); a
// missing or unknown value is off.
ShownScript ReadShownScript(const Path& programFolder);
bool KeepShownScript(const Path& programFolder, ShownScript script);

// The converter of the choice: null when off, or when OpenCC cannot open it
// (said once on standard error; the texts are then shown as they are).
const ScriptConverter* ShownConverter(ShownScript script);
// `text` (GB18030) as the reader reads it.
Text ShownText(ShownScript script, std::string_view text);
// The list's rows as the reader reads them: every field but the address.
NovelRows ShownRows(ShownScript script, const NovelRows& rows);

// Serves the html folder to the panes with every page in the characters
// `script` names at the moment the page is shown (the program's choice,
// which outlives the serving).
void ServeShownPages(const ShownScript& script, const Path& htmlFolder);

}  // namespace novel::app
