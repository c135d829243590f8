#pragma once

#include <QWidget>
#include <optional>
#include <string_view>

#include "reader/LinkNavigation.h"
#include "runtime/core/Text.h"

namespace novel {
class ReadingStore;
}

namespace novel::gui {
class BrowserPane;
}

namespace novel::app {

struct Program;

// The second top-level window: one browser pane (ReaderWindowResource)
// showing the contents page, the waiting page and the chapter page. Reading
// is driven by the links of those pages, which the pane reports before it
// follows them. Its keys: Left and Right step as "上一页" and "下一页" do
// (through the same interception), Backspace goes back to the contents as
// "返回目录" does, Space, Page Up, Page Down, Home and End scroll, Ctrl +
// plus / minus / 0 change the text size (kept in settings.ini), F5 fetches
// the chapter shown again. The window deletes itself when closed;
// Program::readerWindow turns null then.
class ReaderWindow : public QWidget {
    Q_OBJECT
public:
    explicit ReaderWindow(Program& program);
    ~ReaderWindow() override;

    gui::BrowserPane* Pane() const { return pane_; }

    // The pane's before-navigate handler: a chapter link, or a step to the
    // previous or next chapter, moves `currentChapter` and shows the chapter
    // or the contents; any other address is left to load.
    void LinkInterceptor(const Text& target);
    // The waiting page and a chapter worker, or the contents page.
    void ShowChapterOrContents(ReaderStep step);
    // Shows the page `name` of the html folder: the contents, the waiting
    // page, or what a chapter worker has written (the chapter's page, or the
    // page that says why it could not be fetched).
    void ShowPage(std::string_view name);
    // Fetches the chapter shown again, even when it is stored (F5 and the
    // window's refetch link). Nothing on the contents page.
    void RefetchChapter();
    // Once the chapter page next loads, the pane scrolls to `fraction` of it
    // (a saved reading position).
    void RestoreScrollOnNextChapter(double fraction) { restoreFraction_ = fraction; }
    // Whether the pane shows the chapter page (not the waiting, error or
    // contents page).
    bool ShowsChapter() const;
    // Whether the pane shows the contents page (or nothing yet).
    bool ShowsContents() const;
    // Changes the text size by `steps` tenths (0 goes back to 100%).
    void ChangeTextSize(int steps);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void StartChapterWorker(bool refetch = false);
    void AddKeys();
    void PageLoaded();

    Program& program_;
    // The address of the html folder's pages, read once: every link is
    // compared with it and every page shown is named under it.
    const Text localFolder_;
    // The store the book is read through (UsableStore), taken once: the
    // store and the book's source do not change while the window is open.
    // None: every chapter is fetched and no position is kept.
    ReadingStore* const store_;
    gui::BrowserPane* pane_ = nullptr;
    // The refetch link; only with a store, where a chapter is not fetched
    // anew each time it is shown.
    QWidget* refetchLink_ = nullptr;
    std::optional<double> restoreFraction_;
};

// Creates the reader window, shows it and loads the contents page.
ReaderWindow* OpenReaderWindow(Program& program);

}  // namespace novel::app
