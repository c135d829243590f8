#include "app/BookshelfFlows.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QPushButton>
#include <functional>
#include <memory>
#include <optional>

#include "app/BookWork.h"
#include "app/KeptTextSearch.h"
#include "app/MainWindow.h"
#include "app/Program.h"
#include "app/ShelfCovers.h"
#include "library/Bookshelf.h"
#include "platform/PlatformWindow.h"
#include "runtime/core/Texts.h"
#include "runtime/gui/DisplayText.h"
#include "store/ReadingStore.h"

namespace novel::app {
namespace {

struct SelectedRecord {
    Text name;
    Text address;  // as listed
};

std::optional<SelectedRecord> Selected(const Program& program) {
    if (!program.mainWindow || !program.mainWindow->HasList()) return std::nullopt;
    const int selected = program.mainWindow->SelectedRow();
    const NovelRows& rows = program.state.ResultRows;
    if (selected < 0 || static_cast<std::size_t>(selected) >= rows.Rows()) return std::nullopt;
    const NovelRow& book = rows.Row(static_cast<std::size_t>(selected) + 1);
    return SelectedRecord{book.name, book.address};
}

bool OnShelf(const Program& program, const Text& address) {
    const std::optional<NovelRows> shelf = ReadBookshelf(BookshelfFile(program.state));
    const Text wanted = AbsoluteBookAddress(program.state, address);
    for (std::size_t r = 1; shelf && r <= shelf->Rows(); ++r)
        if (AbsoluteBookAddress(program.state, shelf->Row(r).address) == wanted) return true;
    return false;
}

void Remove(Program& program, const SelectedRecord& book, ShelfRemoval choice) {
    if (choice == ShelfRemoval::Cancel) return;
    const Text address = AbsoluteBookAddress(program.state, book.address);
    // Chapters a download or an export is writing are not pulled from under it.
    if (choice == ShelfRemoval::DeleteChapters && BookAtWork(program, address)) {
        ShowMessage(program, Text(texts::kBookWorkAlreadyRunning), false);
        return;
    }
    const bool written = EditBookshelf(BookshelfFile(program.state), [&](const NovelRow& record) {
        return AbsoluteBookAddress(program.state, record.address) == address ? RecordEdit::Drop
                                                                             : RecordEdit::Keep;
    });
    if (!written) {
        ShowMessage(program, Text(texts::kShelfRemoveFailed), false);
        return;
    }
    if (program.mainWindow && program.mainWindow->ShowsShelf()) LoadBookshelf(program);
    if (choice == ShelfRemoval::DeleteChapters) DeleteKeptChapters(program, book.name, address);
}

// Asks in a box that blocks only the main window; `answer` runs with the
// reader's choice once it is closed, unless the program has stopped.
void AskAboutRemoval(Program& program, const Text& name, bool canDeleteChapters,
                     std::function<void(ShelfRemoval)> answer) {
    if (program.confirmShelfRemoval) {
        answer(program.confirmShelfRemoval(name, canDeleteChapters));
        return;
    }
    QWidget* owner = program.mainWindow ? &program.mainWindow->Window() : nullptr;
    const Text question = Text(texts::kRemoveFromShelfPrefix) + Text(texts::kBookOpen) + name +
                          Text(texts::kBookClose) + Text(texts::kRemoveFromShelfSuffix);
    auto* box = new QMessageBox(QMessageBox::Question, gui::ToDisplay(texts::kProgramCaption),
                                gui::ToDisplay(question), QMessageBox::NoButton, owner);
    box->setTextFormat(Qt::PlainText);
    if (canDeleteChapters) box->setInformativeText(gui::ToDisplay(texts::kRemoveFromShelfChaptersNote));
    QAbstractButton* keep =
        box->addButton(gui::ToDisplay(texts::kRemoveKeepChapters), QMessageBox::AcceptRole);
    QAbstractButton* drop = canDeleteChapters ? box->addButton(gui::ToDisplay(texts::kRemoveDeleteChapters),
                                                               QMessageBox::DestructiveRole)
                                              : nullptr;
    QPushButton* cancel = box->addButton(gui::ToDisplay(texts::kRemoveCancel), QMessageBox::RejectRole);
    box->setDefaultButton(cancel);
    box->setEscapeButton(cancel);
    box->setWindowModality(Qt::WindowModal);
    box->setAttribute(Qt::WA_DeleteOnClose);
    auto chosen = std::make_shared<ShelfRemoval>(ShelfRemoval::Cancel);
    std::function<void()> whenClosed =
        program.workers.ToUi().Guard([chosen, answer = std::move(answer)] { answer(*chosen); });
    QObject::connect(box, &QDialog::finished, box, [box, keep, drop, chosen, whenClosed](int) {
        const QAbstractButton* clicked = box->clickedButton();
        *chosen = clicked == keep                      ? ShelfRemoval::Keep
                  : clicked == drop && drop != nullptr ? ShelfRemoval::DeleteChapters
                                                       : ShelfRemoval::Cancel;
        whenClosed();
    });
    box->open();
}

}  // namespace

void AddToBookshelf(Program& program) {
    const std::optional<SelectedRecord> book = Selected(program);
    if (!book) return;
    const std::size_t r = static_cast<std::size_t>(program.mainWindow->SelectedRow()) + 1;
    // A book already on the shelf is not added again.
    if (OnShelf(program, book->address)) {
        ShowMessage(program, "     " + book->name + Text(texts::kAlreadyOnShelfTail), true);
        return;
    }
    // The record goes out in one flushed append; a shelf that cannot be
    // written is said so instead of the success message.
    if (!AppendBookRecord(BookshelfFile(program.state), program.state.ResultRows.Row(r))) {
        ShowMessage(program, Text(texts::kShelfWriteFailed), false);
        return;
    }
    ShowMessage(program, "     " + book->name + Text(texts::kAddedToShelfTail), true);
}

void LoadBookshelf(Program& program) {
    // List mode, with the home tab shown unselected and the others as they are.
    if (!program.mainWindow) return;
    MainWindow& window = *program.mainWindow;
    window.UnselectHomeTab();
    window.EnterListMode();
    window.SetShowsShelf(true);
    OfferKeptTextSearch(program);
    // No file: the list stays empty and ResultRows keeps its rows.
    std::optional<NovelRows> records = ReadBookshelf(BookshelfFile(program.state));
    if (!records) return;
    program.state.ResultRows = std::move(*records);
    window.ShowRows(program.state.ResultRows);
    // The books a check for updates found new chapters of say how many.
    ShowShelfMarks(program);
    // The covers instead of the list, when the reader chose them last.
    ShowShelfView(program);
}

void RemoveSelectedFromShelf(Program& program) {
    if (!program.mainWindow || !program.mainWindow->ShowsShelf()) return;
    const std::optional<SelectedRecord> book = Selected(program);
    if (!book) return;
    const bool store = program.store && program.store->HasStore();
    AskAboutRemoval(program, book->name, store,
                    [&program, book = *book](ShelfRemoval choice) { Remove(program, book, choice); });
}

}  // namespace novel::app
