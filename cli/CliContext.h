#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "demo/DemoServer.h"
#include "net/HttpFetch.h"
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

    // The site's base address; starts the demo library when none is configured.
    // Empty (with a message on standard error) when the demo cannot start.
    std::string SiteBase();
    // An address that starts with "/" is a path on the configured site; empty
    // when the demo library is needed and cannot start.
    std::string Absolute(const std::string& url);
    // "http://host:port" of the notice server, the demo library by default.
    std::string NoticeServer();
    // Options for every fetch of a command: the limits the settings ask for.
    FetchOptions Fetching() const;

private:
    demo::DemoServer* Demo();
};

// Writes bytes to standard output unchanged.
void WriteOut(std::string_view bytes);
// "novel-cli: <message>" on standard error; returns `code`.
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
