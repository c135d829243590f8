#include "app/BookshelfFlows.h"

#include "app/BookWork.h"
#include "app/MainWindow.h"
#include "app/Program.h"
#include "library/Bookshelf.h"
#include "runtime/core/Texts.h"

namespace novel::app {
namespace {

Path BookshelfFile(const Program& program) {
    return JoinPath(program.state.settings.programFolder, kBookshelfFileName);
}

}  // namespace

void AddToBookshelf(Program& program) {
    if (!program.mainWindow || program.mainWindow->controls.resultList == nullptr) return;
    const int selected = program.mainWindow->SelectedRow();
    const TextTable& rows = program.state.ResultRows;
    if (selected < 0 || static_cast<std::size_t>(selected) >= rows.Rows() || rows.Columns() < 7) return;
    const std::size_t r = static_cast<std::size_t>(selected) + 1;
    std::vector<Text> fields = rows.Row(r);
    fields.resize(7);
    // The record goes out in one flushed append; a shelf that cannot be
    // written is said so instead of the success message.
    if (!AppendBookRecord(BookshelfFile(program), fields)) {
        ShowMessage(program, Text(texts::kShelfWriteFailed), false);
        return;
    }
    ShowMessage(program, "     " + rows.At(r, 1) + Text(texts::kAddedToShelfTail), true);
}

void LoadBookshelf(Program& program) {
    // List mode, with the home tab shown unselected and the others as they are.
    if (!program.mainWindow) return;
    MainWindow& window = *program.mainWindow;
    window.UnselectHomeTab();
    window.EnterListMode();
    window.SetShowsShelf(true);
    // No file: the list stays empty and ResultRows keeps its rows.
    std::optional<TextTable> records = ReadBookshelf(BookshelfFile(program));
    if (!records) return;
    program.state.ResultRows = std::move(*records);
    window.ShowRows(program.state.ResultRows);
    // The books a check for updates found new chapters of say how many.
    ShowShelfMarks(program);
}

}  // namespace novel::app
