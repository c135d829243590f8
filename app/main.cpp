#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/QtTranslations.h"
#include "app/ReadingMemory.h"
#include "app/Screenshot.h"
#include "app/Startup.h"
#include "app/StartupTrace.h"
#include "gdiplus/Startup.h"
#include "platform/PlatformWindow.h"
#include "runtime/core/BuildInfo.h"
#include "runtime/core/Files.h"
#include "runtime/core/Settings.h"
#include "runtime/gui/GuiRuntime.h"
#include "skin/WindowRegistry.h"

namespace {

constexpr std::chrono::seconds kWorkerStopLimit{3};
constexpr int kBadArguments = 2;

}  // namespace

int main(int argc, char** argv) {
    using namespace novel;
    app::MarkStartupStage("main");
    // Read before the GUI run time starts: the help, the version and a bad
    // option need no display.
    const app::CommandLine line = app::ReadCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (line.help) {
        std::printf("%s\n%s", app::ReaderUsage(), app::ReaderHelp());
        return 0;
    }
    if (line.version) {
        std::printf("novel-reader %s\n", kProjectVersion);
        return 0;
    }
    if (!line.error.empty()) {
        std::fprintf(stderr, "novel-reader: %s\n%sTry 'novel-reader --help'.\n", line.error.c_str(),
                     app::ReaderUsage());
        return kBadArguments;
    }
    // The GUI run time first: every window and the local page scheme need it.
    std::vector<std::string> qtArgs{argv[0]};
    qtArgs.insert(qtArgs.end(), line.qtArguments.begin(), line.qtArguments.end());
    std::vector<char*> qtArgv;
    for (std::string& arg : qtArgs) qtArgv.push_back(arg.data());
    qtArgv.push_back(nullptr);
    int qtArgc = static_cast<int>(qtArgs.size());
    gui::GuiRuntime gui(qtArgc, qtArgv.data());
    app::MarkStartupStage("application");
    std::string error;
    // Qt takes the options it knows; what is left it does not know either.
    if (qtArgc > 1) {
        std::fprintf(stderr, "novel-reader: unknown option %s\n%s", qtArgv[1], app::ReaderUsage());
        return gui.EndProgram(kBadArguments);
    }
    const SettingsOverrides& overrides = line.settings;
    const std::string& screenshotFile = line.screenshotFile;
    const Settings settings = ResolveSettings(overrides, ProcessEnvironment, [] {
        return DefaultProgramFolder(ExecutableFolder(), ProcessEnvironment);
    });

    // Qt's own dialogs (the export's file dialog) in Chinese, as the program.
    app::InstallQtTranslations();

    // The program-wide state, in its order, with the window registry beside it.
    app::Program program;
    if (!app::PrepareProgram(program, settings, error)) {
        std::fprintf(stderr, "novel-reader: %s\n", error.c_str());
        return gui.EndProgram(1);
    }
    // At the end: stop the workers, release the state in its order, then the
    // registry of skin windows.
    // Closing the main window tells the workers, and a fetch the UI thread
    // is waiting in, to stop at once, before the loop has even returned.
    gui.AddQuitRoutine([&program] { program.workers.RequestStop(); });
    gui.AddExitRoutine([&program] {
        // Every fetch and extraction sees the stop flag within about a
        // second. Should a worker still be running long after that, the
        // process ends without releasing the state it uses.
        if (!program.workers.StopAll(kWorkerStopLimit)) {
            std::fprintf(stderr, "novel-reader: a worker did not stop; ending now\n");
            std::fflush(nullptr);
            std::_Exit(0);
        }
        // The reader's place kept, fetching ahead ended (about a second),
        // the stored chapters written, before the state goes.
        app::StopReadingStore(program);
        program.Release();
        skin::WindowRegistry::Instance().Clear();
    });

    // The graphics start-up; its status is not needed (drawing reports its own).
    std::uintptr_t token = 0;
    gdiplus::GdiplusStartup(token);
    program.state.gdiplusToken = static_cast<std::int32_t>(token);

    app::MarkStartupStage("program prepared (settings, demo library, html folder)");
    app::CreateMainWindow(program);
    // A scripted look: the picture is saved once the window has settled,
    // and that ends the loop.
    if (!screenshotFile.empty() && !app::SaveScreenshotWhenSettled(program, screenshotFile)) {
        std::fprintf(stderr, "novel-reader: cannot take the screenshot %s\n", screenshotFile.c_str());
        return gui.EndProgram(1);
    }
    const int code = gui.RunMessageLoop(program.mainWindow->Window());
    return gui.EndProgram(code);
}
