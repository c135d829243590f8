#include "app/Program.h"

#include <QFile>
#include <QMetaObject>
#include <cstdio>

#include "app/MainWindowRoutines.h"
#include "app/ReaderWindow.h"
#include "demo/DemoServer.h"
#include "platform/PlatformWindow.h"
#include "reader/SiteReader.h"
#include "runtime/core/Clock.h"
#include "runtime/gui/LocalPages.h"
#include "runtime/gui/MessageBox.h"
#include "runtime/gui/UiThread.h"

// The installed pages are compiled into this static library; its resources
// must be registered by hand (outside any namespace).
static void RegisterInstalledPages() {
    static const bool registered = [] {
        Q_INIT_RESOURCE(installed_pages);
        return true;
    }();
    (void)registered;
}

namespace novel::app {
namespace {

// The pages and style sheets installed with the program (Qt resources).
constexpr const char* kInstalledPages[] = {"booksources.html", "mulu.css", "page.css"};

// Writes each installed page into the html folder unless a file of that
// name is already there (the user may have restyled it). False when the
// folder cannot be made or a missing page cannot be written.
bool InstallMissingPages(const Path& htmlFolder) {
    if (!MakeFolders(htmlFolder)) return false;
    RegisterInstalledPages();
    bool allThere = true;
    for (const char* name : kInstalledPages) {
        const Path target = JoinPath(htmlFolder, name);
        if (FileExists(target)) continue;
        QFile source(QStringLiteral(":/installed/html/") + QString::fromLatin1(name));
        if (!source.open(QIODevice::ReadOnly)) {
            allThere = false;
            continue;
        }
        const QByteArray bytes = source.readAll();
        if (!WriteWholeFile(target,
                            std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()))))
            allThere = false;
    }
    return allThere;
}

}  // namespace

Program::Program()
    : routines(std::make_unique<MainWindowRoutines>(*this)), handOverContext(std::make_unique<QObject>()) {}

Program::~Program() {
    workers.StopAll();
    // The windows go before the objects their procedures and hooks call.
    delete readerWindow.data();
    mainWindow.reset();
    handOverContext.reset();
}

bool PrepareProgram(Program& program, const Settings& settings, std::string& error) {
    ProgramState& state = program.state;
    state.settings = settings;
    if (settings.UsesDemoSite() || settings.UsesDemoNotice()) {
        program.demo = std::make_unique<demo::DemoServer>(demo::DemoSiteOptions{}, settings.cipherKey);
        if (!program.demo->Ok()) {
            error = "the embedded demo library could not start: " + program.demo->Error();
            program.demo.reset();
            return false;
        }
    }
    state.siteBase = settings.UsesDemoSite() ? program.demo->BaseAddress() : settings.siteBase;
    state.noticeServer =
        settings.UsesDemoNotice() ? program.demo->BaseAddress() : settings.NoticeServerAddress();

    const Path htmlFolder = HtmlFolder(settings.programFolder);
    if (!InstallMissingPages(htmlFolder)) {
        std::fprintf(
            stderr,
            "novel-reader: the html folder %s could not be prepared; books and chapters cannot be opened "
            "(choose a writable program folder with --folder)\n",
            htmlFolder.c_str());
        program.unpreparedHtmlFolder = htmlFolder;
    }
    gui::ServeLocalPages(htmlFolder);
    return true;
}

void HandOver(Program& program, std::function<void()> apply) {
    QObject* context = program.handOverContext.get();
    if (context == nullptr) return;
    // The context object goes with the program, and Qt drops a queued call
    // whose context has gone, so a late result never reaches freed state.
    QMetaObject::invokeMethod(
        context,
        [&program, apply = std::move(apply)] {
            if (!program.workers.Stopping()) apply();
        },
        Qt::QueuedConnection);
}

void HandOverAndWait(Program& program, std::function<void()> apply) {
    QObject* context = program.handOverContext.get();
    if (context == nullptr || gui::IsUiThread()) return;
    QMetaObject::invokeMethod(
        context,
        [&program, apply = std::move(apply)] {
            if (!program.workers.Stopping()) apply();
        },
        Qt::BlockingQueuedConnection);
}

std::uint32_t CurrentTick(const Program& program) {
    return program.tickCount ? program.tickCount() : TickCount();
}

void ShowMessage(Program& program, const Text& text, bool informationIcon, std::function<void()> closed) {
    if (program.showMessage) {
        program.showMessage(text, informationIcon);
        if (closed) closed();
        return;
    }
    // A box without an owner can outlive the program: its continuation is
    // dropped once the program's hand-over context has gone.
    std::function<void()> whenClosed;
    if (closed)
        whenClosed = [context = QPointer<QObject>(program.handOverContext.get()),
                      closed = std::move(closed)] {
            if (context) closed();
        };
    gui::ShowMessage(
        text, informationIcon,
        program.mainWindow && program.mainWindow->isVisible() ? program.mainWindow.get() : nullptr,
        std::move(whenClosed));
}

}  // namespace novel::app
