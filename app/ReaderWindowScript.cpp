// The reader window's choice of characters (简繁转换).
#include "app/BookWork.h"
#include "app/MainWindow.h"
#include "app/Program.h"
#include "app/ReaderWindow.h"
#include "runtime/core/Texts.h"
#include "runtime/gui/BrowserPane.h"
#include "runtime/gui/ListView.h"
#include "runtime/gui/LocalPages.h"

namespace novel::app {

void ServeShownPages(Program& program, const Path& htmlFolder) {
    gui::ServeLocalPages(htmlFolder, [&program](std::string_view bytes) {
        // Off: the page's bytes as they are, not even looked at.
        if (program.state.shownScript == ShownScript::Off) return Text(bytes);
        return ShownText(program.state.shownScript, bytes);
    });
}

void ReaderWindow::SetShownScript(ShownScript script) {
    ProgramState& state = program_.state;
    if (script == state.shownScript) return;
    state.shownScript = script;
    if (!KeepShownScript(state.settings.programFolder, script)) Tell(texts::kSettingsNotSaved);
    // The rows the main list shows, for when the reader goes back to it (the
    // shelf's marks of new chapters with them).
    MainWindow* main = program_.mainWindow.get();
    if (main != nullptr && main->controls.resultList != nullptr &&
        static_cast<std::size_t>(main->controls.resultList->RowCount()) == state.ResultRows.Rows()) {
        main->ShowRows(state.ResultRows);
        ShowShelfMarks(program_);
    }
    // The page shown is served again in the new characters, at its place.
    const QString shown = pane_->Url().fileName();
    if (shown.isEmpty()) return;
    if (ShowsChapter()) restoreFraction_ = pane_->ScrollState().fraction;
    ShowPage(shown.toStdString());
}

}  // namespace novel::app
