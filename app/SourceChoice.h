#pragma once

#include <QPoint>
#include <array>
#include <cstddef>
#include <string_view>

#include "reader/Source.h"
#include "runtime/core/Files.h"
#include "runtime/core/Text.h"

namespace novel::app {

struct Program;

// The site sources in the window: which one the lists and the search read,
// which one a book is read with, and the reader's choice of source.
// UI thread.

// Reads the sources (sources/ in the program folder, then those in
// `installedFolder`, then the built-in ones) and takes the one the settings
// name. Only the chosen source is read whole now; the others are listed by
// their summaries and read whole when first used. Files that cannot be
// listed, and a setting that names no usable source (or one that cannot be
// read whole), are told on stderr now and in one message box once the main
// window is shown (Program::unreadSources); the program goes on with the
// other sources, and with the built-in source in place of a chosen one it
// cannot use.
void LoadSources(Program& program, const Path& installedFolder);

// The nine tab captions for `source`: home, then its categories in order
// (empty past its last one).
std::array<Text, 9> TabCaptions(const Source& source);

// What the source link beside the bookshelf link says: ">书源：" and the name.
Text SourceLinkText(const Source& source);

// The address `source`'s paths are appended to: --site for the chosen
// source when set, the demo library's site for a demo source, else its base.
Text BaseOf(const Program& program, const Source& source);

// The source a book at `address` is read with: the one whose base (as
// BaseOf gives it) has the address's host and port (read whole), else the
// chosen one, which also stands in for one that cannot be read whole.
const Source& SourceForBook(const Program& program, std::string_view address);

// Pops up the installed sources at `at` (global), the chosen one checked;
// picking one switches to it (SwitchSource).
void ShowSourceMenu(Program& program, QPoint at);

// Makes source `index` of the catalog the chosen one: the tabs show its
// captions, the source link its name, the window returns to the home page,
// and "source=" in settings.ini names it (a failed write goes to the status
// strip; the choice holds for this run all the same). A source that cannot
// be read whole is told in a message box and the current one stays.
void SwitchSource(Program& program, std::size_t index);

}  // namespace novel::app
