#pragma once

#include <QWidget>
#include <string_view>

#include "reader/LinkNavigation.h"
#include "runtime/core/Text.h"

namespace novel::gui {
class BrowserPane;
}

namespace novel::app {

struct Program;

// The second top-level window: one browser pane (ReaderWindowResource)
// showing the contents page, the waiting page and the chapter page. Reading
// is driven by the links of those pages, which the pane reports before it
// follows them; the window's own input (keys, say) belongs here too. The
// window deletes itself when closed; Program::readerWindow turns null then.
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

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void StartChapterWorker();

    Program& program_;
    // The address of the html folder's pages, read once: every link is
    // compared with it and every page shown is named under it.
    const Text localFolder_;
    gui::BrowserPane* pane_ = nullptr;
};

// Creates the reader window, shows it and loads the contents page.
ReaderWindow* OpenReaderWindow(Program& program);

}  // namespace novel::app
