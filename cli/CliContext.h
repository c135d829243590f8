#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "demo/DemoServer.h"
#include "net/HttpFetch.h"
#include "reader/SourceCatalog.h"
#include "runtime/core/Settings.h"

namespace novel::cli {

// Exit codes of every command.
inline constexpr int kExitOk = 0;
inline constexpr int kExitNothingFound = 1;  // ran, but nothing matched
inline constexpr int kExitFailed = 2;        // bad arguments, or the work could not be done
inline constexpr int kExitIncomplete = 3;    // extraction stopped at the engine's limit or its time budget

// What a command runs with: its own arguments (global options already taken
// out) and the resolved settings.
struct CliContext {
    std::vector<std::string> args;
    Settings settings;
    // The embedded demo library, started on first need and stopped on exit.
    std::unique_ptr<demo::DemoServer> demo;
    // The chapter store given with --store FILE; empty: commands work without one.
    Path storeFile;

    // The chosen source's base address (SourceBase); starts the demo library
    // when the source is one of its sites and no site address is set. Empty
    // (with a message on standard error) when the demo cannot start.
    std::string SiteBase();
    // An address that starts with "/" is a path on the configured site; empty
    // when the demo library is needed and cannot start.
    std::string Absolute(const std::string& url);
    // The installed sources, read on first need; the files that could not be
    // read are reported on standard error once.
    const SourceCatalog& Sources();
    // The source the settings choose (--source, NOVEL_SOURCE, source=); when
    // it names nothing usable, the reason goes to standard error once and the
    // built-in source is used.
    const Source& ChosenSource();
    // Chooses `nameOrFile` instead; false, with the reason in `error`, when
    // it names nothing usable.
    bool ChooseSource(const std::string& nameOrFile, std::string& error);
    // The base address of any source, as SiteBase for the chosen one.
    std::string BaseOf(const Source& source);
    // The source of a book or chapter at `address`: the one whose base has
    // its host and port, else the chosen one.
    const Source& SourceFor(std::string_view address);
    // "http://host:port" of the notice server, the demo library by default.
    std::string NoticeServer();
    // Options for every fetch of a command: the limits the settings ask for.
    FetchOptions Fetching() const;

private:
    demo::DemoServer* Demo();

    std::optional<SourceCatalog> sources_;
    std::optional<Source> chosen_;
};

// Writes a text (the program's encoding) to standard output in the
// terminal's encoding (TerminalText.h).
void WriteOut(std::string_view text);
// Writes bytes to standard output unchanged (a fetched body, extracted bytes).
void WriteBytes(std::string_view bytes);
// Writes a text to standard error in the terminal's encoding.
void WriteErr(std::string_view text);
// "novel-cli: <message>" on standard error, in the terminal's encoding;
// returns `code`.
int Fail(std::string_view message, int code = kExitFailed);
// "novel-cli: <command>: <address>: <why the fetch did not succeed>" on
// standard error, with the address of the fetch's last request; returns
// kExitFailed.
int FetchFailed(std::string_view command, const FetchResult& fetch);
// A usage error: the message and a hint to --help; returns kExitFailed.
int UsageError(std::string_view message);
// The whole of a file, or of standard input for "-"; nothing when unreadable.
std::optional<std::string> ReadInput(const std::string& path);

}  // namespace novel::cli
