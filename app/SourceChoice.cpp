#include "app/SourceChoice.h"

#include <QAction>
#include <cstdio>
#include <map>
#include <vector>

#include "app/MainWindow.h"
#include "app/Problems.h"
#include "app/Program.h"
#include "demo/DemoServer.h"
#include "platform/PlatformWindow.h"
#include "reader/SourceCatalog.h"
#include "reader/SourceUses.h"
#include "runtime/core/Gbk.h"
#include "runtime/core/Settings.h"
#include "runtime/core/Texts.h"
#include "runtime/gui/PopupMenu.h"

namespace novel::app {
namespace {

// The name the sources' pop-up menu is found by among the window's children.
constexpr const char* kSourceMenuName = "sourceMenu";

// How the reader is told of a source that could not be used: the English
// reason on stderr at once, and a line of the message box.
void NoteUnread(Program& program, const std::string& reason) {
    std::fprintf(stderr, "novel-reader: source skipped: %s\n", reason.c_str());
    program.unreadSources += "\r\n" + reason;
}

// Names are unique in the catalog; the chosen source may have been read
// from another copy of its file.
bool SameSource(const Source& a, const Source& b) { return a.name == b.name; }

}  // namespace

void LoadSources(Program& program, const Path& installedFolder) {
    ProgramState& state = program.state;
    state.sources = LoadSourceCatalog({UserSourcesFolder(state.settings.programFolder), installedFolder});
    for (const SourceError& error : state.sources.errors) NoteUnread(program, error.Message());
    std::string error;
    state.source = ChooseSource(state.sources, state.settings.source, error);
    if (!error.empty()) NoteUnread(program, error + "; reading the built-in source instead");
    state.siteBase = BaseOf(program, state.source);
    // The chosen source reads where the settings or the demo library say:
    // its headers go there.
    if (!state.siteBase.empty()) state.source.base = state.siteBase;
}

std::array<Text, 9> TabCaptions(const Source& source) {
    std::array<Text, 9> captions;
    captions[0] = Text(texts::kCaptionHome);
    for (std::size_t i = 0; i < source.categories.size() && i + 1 < captions.size(); ++i)
        captions[i + 1] = source.categories[i].caption;
    return captions;
}

Text SourceLinkText(const Source& source) { return Text(texts::kSourceLinkPrefix) + source.name; }

Text BaseOf(const Program& program, const Source& source) {
    const bool chosen = SameSource(source, program.state.source);
    return SourceBase(source, chosen, program.state.settings.siteBase, [&program](int site) {
        if (!program.demo) return Text();
        return Text(site == 2 ? program.demo->SecondBaseAddress() : program.demo->BaseAddress());
    });
}

const Source& SourceForBook(const Program& program, std::string_view address) {
    const ProgramState& state = program.state;
    // The bases the flows fetch from, so that a demo site's book (its
    // address on this run's port) finds its source.
    std::vector<Source> candidates;
    for (const Source& source : state.sources.sources) {
        candidates.push_back(source);
        candidates.back().base = BaseOf(program, source);
    }
    Source chosen = state.source;
    chosen.base = state.siteBase;
    const Source& found = SourceForAddress(candidates, address, chosen);
    if (&found == &chosen) return state.source;
    // Read whole on its first use; one that cannot be read leaves the book
    // to the chosen source.
    const SourceLoad& load = state.sources.Load(static_cast<std::size_t>(&found - candidates.data()));
    if (load.Ok()) return *load.source;
    std::fprintf(stderr, "novel-reader: source skipped: %s\n", load.error.Message().c_str());
    return state.source;
}

void ShowSourceMenu(Program& program, QPoint at) {
    if (!program.mainWindow) return;
    QWidget& window = program.mainWindow->Window();
    // One menu, filled anew each time: the catalog does not change during a
    // run, but the checked source does.
    auto* menu = window.findChild<gui::PopupMenu*>(QString::fromLatin1(kSourceMenuName));
    if (menu == nullptr) {
        menu = new gui::PopupMenu(&window);
        menu->setObjectName(QString::fromLatin1(kSourceMenuName));
        menu->onItemClicked = [&program](int item) { SwitchSource(program, static_cast<std::size_t>(item)); };
    }
    menu->clear();
    // A source whose last use (a check, a move) failed is marked, with why in its tip.
    const std::map<Text, SourceUse> uses =
        ReadSourceUses(SourceUsesFile(program.state.settings.programFolder));
    for (const Source& source : program.state.sources.sources) {
        const auto use = uses.find(source.name);
        const bool failed = use != uses.end() && use->second.failed;
        const int item =
            menu->AddItem(failed ? source.name + Text(texts::kSourceLastUseFailed) : source.name);
        if (failed) menu->actions().at(item)->setToolTip(QString::fromStdString(use->second.reason));
        QAction* action = menu->actions().at(item);
        action->setCheckable(true);
        action->setChecked(SameSource(source, program.state.source));
    }
    menu->PopupAt(at);
}

void SwitchSource(Program& program, std::size_t index) {
    ProgramState& state = program.state;
    if (index >= state.sources.sources.size() || !program.mainWindow) return;
    // Read whole on its first use; one that cannot be read is told and the
    // current source stays.
    const SourceLoad& load = state.sources.Load(index);
    if (!load.Ok()) {
        std::fprintf(stderr, "novel-reader: source skipped: %s\n", load.error.Message().c_str());
        ShowMessage(program, Text(texts::kSourcesNotRead) + "\r\n" + load.error.Message(), false);
        return;
    }
    const Source& chosen = *load.source;
    state.source = chosen;
    state.siteBase = BaseOf(program, state.source);
    // The chosen source reads where the settings or the demo library say:
    // its headers go there.
    if (!state.siteBase.empty()) state.source.base = state.siteBase;
    MainWindow& window = *program.mainWindow;
    state.categoryCaptions = TabCaptions(state.source);
    window.ShowSourceCaptions(state.categoryCaptions, SourceLinkText(state.source));
    window.ShowCategoryFace(1);
    // A file the user chose is named by its stem, as `--source` takes it;
    // one built into the program by its name (UTF-8, as settings.ini is).
    const std::string setting = !chosen.stem.empty() ? chosen.stem : Gb18030ToUtf8(chosen.name);
    if (!WriteSetting(state.settings.programFolder, "source", setting))
        ReportProblem(program, Text(texts::kSourceNotSaved),
                      "cannot write source=" + setting + " to " +
                          JoinPath(state.settings.programFolder, kSettingsFileName));
}

}  // namespace novel::app
