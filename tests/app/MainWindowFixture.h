#pragma once

#include <gtest/gtest.h>
#include <httplib.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "app/BookshelfFlows.h"
#include "app/Browsing.h"
#include "app/MainWindow.h"
#include "app/Reading.h"
#include "app/Search.h"
#include "app/Startup.h"
#include "platform/Messages.h"
#include "platform/PlatformWindow.h"
#include "platform/Window.h"
#include "runtime/gui/EditBox.h"
#include "runtime/gui/ListView.h"
#include "runtime/gui/PictureBox.h"
#include "runtime/gui/PopupMenu.h"
#include "skin/WindowRegistry.h"
#include "tests/support/CountingSite.h"

// The main window's flows end to end: a real program with its real widgets
// (off-screen), against the embedded demo library or a hand-made site on
// loopback that also serves the notice document.
namespace novel::app::maintest {

// A loopback site: fixed answers by request target ("/path?query"), a log
// of the targets asked for, and answers that can be held back until
// released.
class HandMadeSite : public test::CountingSite {
public:
    HandMadeSite() {
        Server().Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
            std::string body;
            bool found = false;
            {
                std::lock_guard lock(mutex_);
                log_.push_back(request.target);
                auto it = pages_.find(request.target);
                if (it != pages_.end()) {
                    body = it->second;
                    found = true;
                }
            }
            WaitWhile([this] { return held_.load(); });
            if (!found) {
                response.status = 404;
                return;
            }
            response.set_content(body, "text/html");
        });
        Listen();
    }
    ~HandMadeSite() { Stop(); }  // before the pages and the log go

    void Serve(const std::string& target, std::string body) {
        std::lock_guard lock(mutex_);
        pages_[target] = std::move(body);
    }
    std::vector<std::string> Log() {
        std::lock_guard lock(mutex_);
        return log_;
    }
    // While held, every answer waits.
    void Hold(bool held) { held_ = held; }

private:
    std::mutex mutex_;
    std::map<std::string, std::string> pages_;
    std::vector<std::string> log_;
    std::atomic<bool> held_{false};
};

// One row of a category list page, in the site's format.
inline std::string CategoryRowHtml(const std::vector<std::string>& f) {
    return "<tr><td class=\"odd\"><a href=\"/info/1.htm\">" + f[0] +
           "</a></td> <td class=\"even\"><a target=\"_blank\" href=\"" + f[1] +
           "\">read</a> <a href=\"/last/1.htm\" target=\"_blank\">" + f[2] +
           "</a></td> <td class=\"odd\"><a href=\"/author/1.htm\">" + f[3] + "</a></td> <td class=\"even\">" +
           f[4] + "</td> <td class=\"odd\">" + f[5] + "</td> <td class=\"even\" align=\"center\">" + f[6] +
           "</td></tr>\n";
}

inline std::string CategoryPage(const std::vector<std::vector<std::string>>& rows) {
    std::string page = "<html><body><table>\n";
    for (const auto& row : rows) page += CategoryRowHtml(row);
    return page + "</table></body></html>";
}

struct Message {
    Text text;
    bool informationIcon = false;
    bool operator==(const Message&) const = default;
};

class MainWindowTest : public ::testing::Test {
protected:
    // Builds the program; the notice comes from the hand-made site, and the
    // novel site is the demo library unless `handMadeSite` is set.
    void Start(bool handMadeSite = false) {
        ASSERT_TRUE(folder_.isValid());
        Settings settings;
        settings.programFolder = programFolder_.empty() ? folder_.path().toStdString() : programFolder_;
        if (handMadeSite) settings.siteBase = site_.Base();
        // Every chapter fetched as it is shown: no store, nothing fetched ahead.
        settings.storeEnabled = false;
        settings.prefetch = 0;
        settings.noticeHost = "127.0.0.1";
        settings.noticePort = site_.Port();
        program_ = std::make_unique<Program>();
        program_->searchClock = [this] { return std::int64_t{now_.load()}; };
        if (recordMessages_)
            program_->showMessage = [this](const Text& text, bool icon) { OnMessage(text, icon); };
        std::string error;
        ASSERT_TRUE(PrepareProgram(*program_, settings, error)) << error;
        CreateMainWindow(*program_);
    }

    void TearDown() override {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (qobject_cast<QMessageBox*>(top) != nullptr) delete top;
        program_.reset();
        skin::WindowRegistry::Instance().Clear();
    }

    virtual void OnMessage(const Text& text, bool icon) { messages_.push_back({text, icon}); }

    Program& P() { return *program_; }
    gui::ListView& List() { return *program_->mainWindow->controls.resultList; }
    gui::EditBox& SearchBox() { return *program_->mainWindow->controls.searchBox; }
    platform::PlatformWindow& Window() { return program_->mainWindow->Window(); }
    std::string Folder() const { return folder_.path().toStdString(); }

    // A left click at a point of the window, through its procedure.
    void ClickAt(int x, int y) {
        const platform::LPARAM at = platform::MAKELPARAM(x, y);
        platform::SendMessage(&Window(), platform::WM_MOUSEMOVE, 0, at);
        platform::SendMessage(&Window(), platform::WM_LBUTTONDOWN, platform::MK_LBUTTON, at);
        platform::SendMessage(&Window(), platform::WM_LBUTTONUP, 0, at);
        // Move away, so the next click on the same spot enters afresh.
        platform::SendMessage(&Window(), platform::WM_MOUSEMOVE, 0, platform::MAKELPARAM(700, 300));
    }
    void ClickTab(int i) { ClickAt(79 * i - 78 + 40, 49 + 17); }
    // The same through the window system, which holds back input from a
    // window that a modal box blocks.
    void ClickTabAsTheUserWould(int i) {
        const QPoint at(79 * i - 78 + 40, 49 + 17);
        QTest::mouseMove(Window().windowHandle(), at);
        QTest::mouseClick(Window().windowHandle(), Qt::LeftButton, {}, at);
        QTest::mouseMove(Window().windowHandle(), QPoint(700, 300));
    }

    // With recordMessages_ off, the program shows real message boxes. Runs
    // `action` and returns the box that opens (null when none does by the
    // deadline). A box that ran a loop of its own would keep `action` or the
    // wait from returning: such a box is closed after a while, so the test
    // fails instead of hanging.
    QMessageBox* OpenMessageBox(const std::function<void()>& action) {
        auto open = [] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* box = qobject_cast<QMessageBox*>(top); box != nullptr && box->isVisible())
                    return box;
            return static_cast<QMessageBox*>(nullptr);
        };
        QTimer unblock;
        unblock.setSingleShot(true);
        QObject::connect(&unblock, &QTimer::timeout, [&] {
            if (QMessageBox* box = open()) box->button(QMessageBox::Ok)->click();
        });
        unblock.start(10000);
        action();
        WaitFor([&] { return open() != nullptr; }, 20000);
        return open();
    }

    // Handles events until `done` holds or a generous deadline passes.
    template <class Done>
    bool WaitFor(Done done, int deadlineMs = 30000) {
        return QTest::qWaitFor(done, deadlineMs);
    }
    bool WaitForWorkers() {
        return WaitFor(
            [this] { return program_->workers.Running() == 0 && program_->state.listWorkersInFlight == 0; });
    }

    // The list's cells, row by row.
    std::vector<std::vector<Text>> ListCells() {
        std::vector<std::vector<Text>> cells;
        for (int r = 0; r < List().RowCount(); ++r) {
            std::vector<Text> row;
            for (int c = 0; c < 7; ++c) row.push_back(List().CellText(r, c));
            cells.push_back(row);
        }
        return cells;
    }
    // What the list must show for ResultRows.
    std::vector<std::vector<Text>> ExpectedCells(const NovelRows& rows) {
        std::vector<std::vector<Text>> cells;
        for (std::size_t r = 1; r <= rows.Rows(); ++r)
            cells.push_back({std::to_string(r), rows.Row(r).name, rows.Row(r).latestChapter,
                             rows.Row(r).author, rows.Row(r).words, rows.Row(r).updated, rows.Row(r).status});
        return cells;
    }
    bool ListShowsResultRows() { return ListCells() == ExpectedCells(program_->state.ResultRows); }

    bool InListMode() {
        const auto& c = program_->mainWindow->controls;
        bool panesHidden = !c.textAdStrip->Visible();
        for (auto* pane : c.adPanes) panesHidden = panesHidden && !pane->Visible();
        return c.resultList->Visible() && !c.searchBox->Visible() &&
               !P().mainWindow->skin.homePanel->IsVisible() && panesHidden;
    }

    QTemporaryDir folder_;
    std::string programFolder_;  // when set, the program folder in place of folder_
    HandMadeSite site_;
    std::unique_ptr<Program> program_;
    bool recordMessages_ = true;
    std::vector<Message> messages_;
    std::atomic<std::uint32_t> now_{1000};
};

}  // namespace novel::app::maintest
