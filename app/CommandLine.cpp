/*
 * Turns the reader's arguments into a CommandLine in two passes, and supplies the option names and
 * the usage and help texts. A first pass looks only for the help and version flags, up to a "--";
 * either flag ends reading, so no other argument can cause an error. Otherwise the settings
 * options go to TakeSettingsOptions. A second pass then takes --screenshot, hands single-dash
 * options and their values on to Qt, and rejects everything else. Reading stops at the first
 * error, which is left in the error field.
 */
#include "app/CommandLine.h"

namespace novel::app {

CommandLine ReadCommandLine(const std::vector<std::string>& args) {
    CommandLine line;
    // Worked on as a copy: the settings call below receives it, and the second pass reads it after
    // that call.
    std::vector<std::string> rest = args;
    for (const std::string& arg : rest) {
        // "--" ends only this pass, so "--bogus --help" shows the help while "-- --help" does not.
        if (arg == "--") break;
        if (arg == "--help" || arg == "-h") line.help = true;
        if (arg == "--version") line.version = true;
    }
    // Help and version win over everything else, even over options that would be errors, since
    // nothing more is read.
    if (line.help || line.version) return line;
    line.settings = TakeSettingsOptions(rest, line.error);
    if (!line.error.empty()) return line;
    for (std::size_t i = 0; i < rest.size(); ++i) {
        const std::string& arg = rest[i];
        if (arg == "--screenshot") {
            // "--screenshot" as the last argument is an error. Otherwise the next argument is the
            // file name whatever it looks like, so "--screenshot -style" names a file "-style".
            if (i + 1 >= rest.size()) {
                line.error = "--screenshot needs a file name";
                return line;
            }
            line.screenshotFile = rest[++i];
        } else if (arg.rfind("--screenshot=", 0) == 0) {
            // 13 is the length of "--screenshot=", so "--screenshot=a.png" gives "a.png".
            line.screenshotFile = arg.substr(13);
        } else if (arg.rfind("--", 0) == 0) {
            // The message names the option without its value: "--colour=red" is reported as
            // "unknown option --colour".
            line.error = "unknown option " + arg.substr(0, arg.find('='));
            return line;
        } else if (arg.size() > 1 && arg[0] == '-') {
            // Qt's own options; a value follows those that take one.
            line.qtArguments.push_back(arg);
            // A lone "-" fails the single-dash test and falls through to "unknown argument". These
            // options take the next argument as their value only when one exists: "-platform
            // offscreen" hands both words to Qt, while a trailing "-style" goes on alone.
            static const char* const kWithValue[] = {"-platform",        "-platformpluginpath",
                                                     "-platformtheme",   "-plugin",
                                                     "-qwindowgeometry", "-qwindowicon",
                                                     "-qwindowtitle",    "-style",
                                                     "-stylesheet",      "-display",
                                                     "-geometry",        "-title"};
            for (const char* option : kWithValue)
                if (arg == option && i + 1 < rest.size()) line.qtArguments.push_back(rest[++i]);
        } else {
            // Bare words are not taken: "book.txt" ends reading with "unknown argument book.txt".
            line.error = "unknown argument " + arg;
            return line;
        }
    }
    return line;
}

// The settings option names come first, then the reader's own three in a fixed order.
std::vector<std::string> ReaderOptionNames() {
    std::vector<std::string> names = SettingsOptionNames();
    for (const char* own : {"--screenshot", "--help", "--version"}) names.emplace_back(own);
    return names;
}

// Both texts are string literals, so the returned pointers stay valid for the whole run and are
// never freed.
const char* ReaderUsage() {
    return "usage: novel-reader [--source NAME|FILE] [--site BASE] [--notice-server HOST:PORT] [--folder "
           "DIR]\n"
           "                    [--key KEY] [--max-body MIB] [--fetch-deadline SECONDS] [--store FILE|off]\n"
           "                    [--prefetch N] [--placeholder-limit N] [--host-requests N]\n"
           "                    [--request-gap MS|LOW-HIGH] [--screenshot FILE]\n";
}

// The option lines here are plain text, not built from ReaderOptionNames, so a new option has to
// be added to both.
const char* ReaderHelp() {
    return "The reader's window over a novel site; with no site configured, over the embedded demo library.\n"
           "The window lists the site's books by category and finds them by name, opens a book's contents\n"
           "and its chapters, and keeps a bookshelf. A book's pop-up menu downloads the whole book into the\n"
           "chapter store (read later without the site), exports it as EPUB or TXT (UTF-8 or GBK) and "
           "checks\n"
           "the bookshelf's books for new chapters; the \">书源\" link on the home page chooses the site "
           "source\n"
           "(see novel-cli source list).\n"
           "\n"
           "Each setting is taken from the command line, then the environment, then settings.ini in the\n"
           "program folder, then the built-in default.\n"
           "  --source NAME|FILE         the site source: a name or a JSON file (also NOVEL_SOURCE, "
           "source=)\n"
           "  --site BASE                the novel site, in place of the source's base (also NOVEL_SITE, "
           "site=)\n"
           "  --notice-server HOST:PORT  the notice server (also NOVEL_NOTICE_SERVER, notice-server=)\n"
           "  --folder DIR               the program folder: html/, the bookshelf, settings.ini\n"
           "                             (also NOVEL_FOLDER; default: beside the program if it is not\n"
           "                             installed and can write there, else $XDG_DATA_HOME/lanzhou-reader,\n"
           "                             ~/.local/share/lanzhou-reader when XDG_DATA_HOME is unset)\n"
           "  --key KEY                  the notice cipher key (also NOVEL_KEY, key=)\n"
           "  --max-body MIB             the largest page a fetch keeps, 1 to 4096 (default 128)\n"
           "  --fetch-deadline SECONDS   how long one fetch may take in all, 1 to 86400 (default 120)\n"
           "  --store FILE|off           the chapter store (also NOVEL_STORE, store=; default library.db in\n"
           "                             the program folder; off: none)\n"
           "  --prefetch N               chapters fetched ahead of the one read, 0 to 100 (default 3;\n"
           "                             also NOVEL_PREFETCH, prefetch=)\n"
           "  --placeholder-limit N      fewest characters of a chapter worth keeping (default 200)\n"
           "  --host-requests N          background requests at once to one site, 1 to 16 (default 2)\n"
           "  --request-gap MS|LOW-HIGH  milliseconds between request starts to one site (default 500-1500)\n"
           "  --screenshot FILE          saves a picture of the settled window to FILE (PNG) and ends\n"
           "  --help                     this text\n"
           "  --version                  the version of the program\n"
           "\n"
           "Exit status: 0 when the window was closed; 1 when the program could not start; 2 on a bad\n"
           "option or argument.\n";
}

}  // namespace novel::app
