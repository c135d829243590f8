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
    // A chapter worker has written its page (the chapter's, or the page that
    // says why it could not be fetched): show the page `name`.
    void ShowPage(std::string_view name);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void StartChapterWorker();

    Program& program_;
    gui::BrowserPane* pane_ = nullptr;
};

// Creates the reader window, shows it and loads the contents page.
ReaderWindow* OpenReaderWindow(Program& program);

}  // namespace novel::app
