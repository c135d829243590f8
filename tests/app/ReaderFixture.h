#pragma once

#include <gtest/gtest.h>
#include <httplib.h>

#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <optional>
#include <string>

#include "app/MainWindow.h"
#include "app/ReaderWindow.h"
#include "app/Reading.h"
#include "app/ReadingMemory.h"
#include "app/Startup.h"
#include "platform/PlatformWindow.h"
#include "reader/PageBuilders.h"
#include "reader/SiteReader.h"
#include "runtime/core/Files.h"
#include "runtime/gui/BrowserPane.h"
#include "runtime/gui/ListView.h"
#include "runtime/gui/LocalPages.h"
#include "tests/support/CountingSite.h"

namespace novel::app::testing {

// Browser panes start processes of their own: allow them plenty of time.
inline constexpr int kDeadlineMs = 90000;
inline constexpr const char* kWaitingTitle = "waiting";

// A hand-made novel site on loopback: books whose contents pages hold 7, 3
// or no chapter items, chapter pages with the two markers, and a chapter
// that is held back until the test lets it go. It counts what it served.
class TestSite : public test::CountingSite {
public:
    TestSite() {
        for (int count : {0, 3, 7}) {
            const std::string book = "/b" + std::to_string(count) + "/";
            Server().Get(book + "index.html",
                         [this, count](const httplib::Request& request, httplib::Response& response) {
                             Count(request.path);
                             response.set_content(ContentsPage(count), "text/html");
                         });
        }
        // An address that holds "index.html" twice.
        Server().Get("/twice/index.html/x/index.html",
                     [this](const httplib::Request& request, httplib::Response& response) {
                         Count(request.path);
                         response.set_content(ContentsPage(2), "text/html");
                     });
        Server().Get(R"(/(b\d|twice/index.html/x)/(\d+)\.html)",
                     [this](const httplib::Request& request, httplib::Response& response) {
                         Count(request.path);
                         response.set_content(ChapterSitePage(std::stoi(request.matches[2])), "text/html");
                     });
        Server().Get("/held/index.html",
                     [this](const httplib::Request& request, httplib::Response& response) {
                         Count(request.path);
                         response.set_content("<li><a href=\"1.html\">held</a></li>", "text/html");
                     });
        Server().Get("/heldbook/index.html",
                     [this](const httplib::Request& request, httplib::Response& response) {
                         Count(request.path);
                         WaitForRelease();
                         response.set_content(ContentsPage(3), "text/html");
                     });
        Server().Get("/held/1.html", [this](const httplib::Request& request, httplib::Response& response) {
            Count(request.path);
            WaitForRelease();
            response.set_content(ChapterSitePage(99), "text/html");
        });
        Listen();
    }

    static std::string ChapterTitle(int i) { return "Chapter " + std::to_string(i); }
    static std::string ChapterText(int i) {
        return "<div id=\"content\">Text of chapter " + std::to_string(i) + "</div>";
    }

    static std::string ContentsPage(int count) {
        std::string page = "<html><body><div class=\"list\">";
        for (int i = 1; i <= count; ++i)
            page += "<li><a href=\"" + std::to_string(i) + ".html\">" + ChapterTitle(i) + "</a></li>\n";
        return page + "</div></body></html>";
    }
    static std::string ChapterSitePage(int i) {
        return "<html><title>site</title><body>" + ChapterText(i) +
               "<center><div id=\"footer\"></div></center>";
    }

    // A chapter page of `lines` numbered lines, long enough to scroll; its
    // first line is LineMarker(i).
    static std::string LongChapterPage(int i, int lines) {
        std::string text;
        for (int line = 0; line < lines; ++line)
            text += "Line " + std::to_string(line) + " of chapter " + std::to_string(i) + ".<br>";
        return "<html><title>site</title><body><div id=\"content\">" + text +
               "</div><center><div id=\"footer\"></div></center>";
    }
    static std::string LineMarker(int i) { return "Line 0 of chapter " + std::to_string(i) + "."; }
};

// What `script` gives in the program's own world of the page `pane` shows;
// an invalid value when no answer comes. The answer may come after the wait
// has given up, so it goes to a place of its own.
inline QVariant AskPage(gui::BrowserPane& pane, const QString& script) {
    auto answer = std::make_shared<std::optional<QVariant>>();
    pane.RunScript(script, [answer](const QVariant& value) { *answer = value; });
    if (!QTest::qWaitFor([&] { return answer->has_value(); }, kDeadlineMs)) return {};
    return **answer;
}

// A program with a shown main window holding its ordinary controls, a
// program folder of its own whose html folder the panes are served from,
// and the test site.
class ReaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        folder_ = dir_.path().toStdString();
        const Path html = HtmlFolder(folder_);
        ASSERT_TRUE(MakeFolders(html));
        ASSERT_TRUE(WriteWholeFile(JoinPath(html, kWaitingPageName),
                                   std::string("<html><title>") + kWaitingTitle + "</title>"));
        gui::ServeLocalPages(html);

        program_.state.settings.programFolder = folder_;
        // Every chapter fetched as it is shown: no store, nothing fetched ahead.
        program_.state.settings.storeEnabled = false;
        program_.state.settings.prefetch = 0;
        program_.state.siteBase = site_.Base();
        program_.showMessage = [this](const Text& text, bool) { messages_.push_back(text); };
        program_.mainWindow = std::make_unique<MainWindow>(program_.state.notice, MainWindowFlows(program_));
        program_.mainWindow->Window().setGeometry(50, 50, 714, 527);
        program_.mainWindow->controls.resultList->setVisible(true);
        program_.mainWindow->Window().show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&program_.mainWindow->Window()));
    }

    void TearDown() override {
        delete program_.readerWindow.data();
        program_.workers.StopAll();
    }

    // The chapter store on in `file`, as the program makes it at start, with
    // no gap between requests.
    void StartStoreIn(const Path& file, int prefetch = 0) {
        Settings& settings = program_.state.settings;
        settings.storeEnabled = true;
        settings.storeFile = file;
        settings.prefetch = prefetch;
        settings.requestGapLowMs = 0;
        settings.requestGapHighMs = 0;
        StartReadingStore(program_);
    }

    // Puts one book row into the list (as a list flow leaves it) and selects it.
    void ListBook(const Text& name, const Text& address) {
        NovelRow book;
        book.name = name;
        book.address = address;
        program_.state.ResultRows = NovelRows({book});
        program_.mainWindow->ShowRows(program_.state.ResultRows);
        program_.mainWindow->controls.resultList->SetSelectedRow(0);
    }

    // Opens the book and waits until the reader shows its contents page.
    ReaderWindow* OpenBook(const Text& name, const Text& address) {
        ListBook(name, address);
        OpenSelectedBook(program_);
        ReaderWindow* reader = program_.readerWindow.data();
        if (reader == nullptr) return nullptr;
        if (!QTest::qWaitFor([&] { return reader->windowTitle() == QString::fromStdString(name); },
                             kDeadlineMs))
            return nullptr;
        return reader;
    }

    Text PageFile(std::string_view name) const {
        return ReadWholeFile(JoinPath(HtmlFolder(folder_), name)).value_or("(missing)");
    }

    // Where the reader's pane is, as the page name after the local folder.
    static QString Shown(const ReaderWindow& reader) { return reader.Pane()->Url().fileName(); }

    QTemporaryDir dir_;
    Path folder_;
    TestSite site_;
    Program program_;
    std::vector<Text> messages_;
};

}  // namespace novel::app::testing
