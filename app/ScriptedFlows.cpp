#include "app/ScriptedFlows.h"

#include "app/BookshelfFlows.h"
#include "app/Browsing.h"
#include "app/MainWindow.h"
#include "app/Program.h"
#include "app/ReaderWindow.h"
#include "app/Reading.h"
#include "platform/PlatformWindow.h"
#include "reader/PageBuilders.h"
#include "runtime/gui/BrowserPane.h"
#include "runtime/gui/ListView.h"
#include "runtime/gui/LocalPages.h"

namespace novel::app {
namespace {

// The category pictured by the list flows: "玄幻魔法".
constexpr std::int32_t kPicturedTab = 2;
constexpr int kShelfBooks = 3;

bool NoWorkerRunning(const Program& program) { return program.workers.Running() == 0; }

bool ListFilled(const Program& program) {
    const gui::ListView* list = program.mainWindow ? program.mainWindow->controls.resultList : nullptr;
    return NoWorkerRunning(program) && list != nullptr && list->RowCount() > 0 &&
           static_cast<std::size_t>(list->RowCount()) == program.state.ResultRows.Rows();
}

// The reader window shows `page` and has taken its title.
bool ReaderShows(const Program& program, std::string_view page) {
    const ReaderWindow* reader = program.readerWindow.data();
    if (reader == nullptr || !reader->Pane()->HasView() || reader->windowTitle().isEmpty()) return false;
    const gui::BrowserPane& pane = *reader->Pane();
    return !pane.IsLoading() && pane.Url().path().endsWith(QString::fromUtf8(page.data(), page.size()));
}

void AddCategorySteps(Program& program, std::vector<ScriptStep>& steps) {
    steps.push_back({[&program] { return NoWorkerRunning(program); },
                     [&program] { SelectCategory(program, kPicturedTab); }});
}

void AddContentsSteps(Program& program, std::vector<ScriptStep>& steps) {
    AddCategorySteps(program, steps);
    steps.push_back({[&program] { return ListFilled(program); },
                     [&program] {
                         program.mainWindow->controls.resultList->SetSelectedRow(0);
                         OpenSelectedBook(program);
                     }});
    steps.push_back({[&program] { return ReaderShows(program, kTocPageName); }, [] {}});
}

}  // namespace

ScriptedFlow MakeScriptedFlow(Program& program, std::string_view name) {
    ScriptedFlow flow;
    auto mainWindow = [&program]() -> QWidget* {
        return program.mainWindow ? &program.mainWindow->Window() : nullptr;
    };
    auto readerWindow = [&program]() -> QWidget* { return program.readerWindow.data(); };

    if (name == "home") {
        flow.window = mainWindow;
    } else if (name == "category") {
        AddCategorySteps(program, flow.steps);
        flow.steps.push_back({[&program] { return ListFilled(program); }, [] {}});
        flow.window = mainWindow;
    } else if (name == "bookshelf") {
        // The confirmations of the adds are not part of the picture.
        program.showMessage = [](const Text&, bool) {};
        AddCategorySteps(program, flow.steps);
        flow.steps.push_back({[&program] { return ListFilled(program); },
                              [&program] {
                                  for (int row = 0; row < kShelfBooks &&
                                                    row < program.mainWindow->controls.resultList->RowCount();
                                       ++row) {
                                      program.mainWindow->controls.resultList->SetSelectedRow(row);
                                      AddToBookshelf(program);
                                  }
                                  LoadBookshelf(program);
                              }});
        flow.steps.push_back({[&program] { return ListFilled(program); }, [] {}});
        flow.window = mainWindow;
    } else if (name == "contents") {
        AddContentsSteps(program, flow.steps);
        flow.window = readerWindow;
    } else if (name == "chapter") {
        AddContentsSteps(program, flow.steps);
        // The address a click on the first chapter link asks the pane for.
        flow.steps.back().act = [&program] {
            if (program.readerWindow.isNull()) return;
            program.readerWindow->Pane()->Navigate(gui::LocalFolderAddress() + "12345678" +
                                                   Text(kChapterLinkMarker) + "1");
        };
        flow.steps.push_back({[&program] { return ReaderShows(program, kChapterPageName); }, [] {}});
        flow.window = readerWindow;
    }
    return flow;
}

}  // namespace novel::app
