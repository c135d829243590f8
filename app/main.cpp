#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/Program.h"
#include "app/QtTranslations.h"
#include "app/ReadingMemory.h"
#include "app/Screenshot.h"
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

constexpr const char* kUsage =
    "usage: novel-reader [--site BASE] [--notice-server HOST:PORT] [--folder DIR] [--key KEY] "
    "[--screenshot FILE]\n";

constexpr const char* kHelp =
    "The reader's window over a novel site; with no site configured, over the embedded demo library.\n"
    "\n"
    "  --site BASE                the novel site (also NOVEL_SITE, site= in settings.ini)\n"
    "  --notice-server HOST:PORT  the notice server (also NOVEL_NOTICE_SERVER, notice-server=)\n"
    "  --folder DIR               the program folder: html/, the bookshelf, settings.ini\n"
    "                             (also NOVEL_FOLDER; default: beside the program if it is not\n"
    "                             installed and can write there, else $XDG_DATA_HOME/lanzhou-reader,\n"
    "                             ~/.local/share/lanzhou-reader when XDG_DATA_HOME is unset)\n"
    "  --key KEY                  the notice cipher key (also NOVEL_KEY, key=)\n"
    "  --max-body MIB             the largest page a fetch keeps, 1 to 4096 (default 128)\n"
    "  --fetch-deadline SECONDS   how long one fetch may take in all, 1 to 86400 (default 120)\n"
    "  --screenshot FILE          saves a picture of the settled window to FILE (PNG) and ends\n"
    "  --help                     this text\n"
    "  --version                  the version of the program\n";

// True, with the answer printed, when the arguments ask for the help or the
// version. Answered before the GUI run time starts, so neither needs a
// display.
bool AnswerInformationOptions(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::printf("%s\n%s", kUsage, kHelp);
            return true;
        }
        if (arg == "--version") {
            std::printf("novel-reader %s\n", novel::kProjectVersion);
            return true;
        }
    }
    return false;
}

// Takes "--screenshot FILE" (or "--screenshot=FILE") out of `args`.
bool TakeScreenshotOption(std::vector<std::string>& args, std::string& file, std::string& error) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--screenshot") {
            if (i + 1 >= args.size()) {
                error = "--screenshot needs a file name";
                return false;
            }
            file = args[i + 1];
            args.erase(args.begin() + static_cast<std::ptrdiff_t>(i),
                       args.begin() + static_cast<std::ptrdiff_t>(i) + 2);
            return true;
        }
        if (arg.rfind("--screenshot=", 0) == 0) {
            file = arg.substr(13);
            args.erase(args.begin() + static_cast<std::ptrdiff_t>(i));
            return true;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace novel;
    app::MarkStartupStage("main");
    if (AnswerInformationOptions(argc, argv)) return 0;
    // The GUI run time first: every window and the local page scheme need it.
    gui::GuiRuntime gui(argc, argv);
    app::MarkStartupStage("application");

    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    const SettingsOverrides overrides = TakeSettingsOptions(args, error);
    std::string screenshotFile;
    if (error.empty()) TakeScreenshotOption(args, screenshotFile, error);
    if (error.empty() && !args.empty()) error = "unknown argument: " + args.front();
    if (!error.empty()) {
        std::fprintf(stderr, "novel-reader: %s\n%s", error.c_str(), kUsage);
        return gui.EndProgram(1);
    }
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
