#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/core/Files.h"

namespace novel {

// The built-in notice cipher key; whoever prepares notice documents shares it.
inline constexpr const char* kDefaultCipherKey = "WaveBoat";

// Name of the settings file in the program folder.
inline constexpr const char* kSettingsFileName = "settings.ini";
// Name of the chapter store in the program folder.
inline constexpr const char* kStoreFileName = "library.db";

// The largest page body a fetch keeps, in MiB, and how long one fetch may
// take in all, in seconds: the defaults and the largest values accepted.
inline constexpr int kDefaultMaxBodyMiB = 128;
inline constexpr int kLargestMaxBodyMiB = 4096;
inline constexpr int kDefaultFetchDeadlineSeconds = 120;
inline constexpr int kLongestFetchDeadlineSeconds = 86400;

// Chapters fetched ahead of the one shown, the fewest visible characters of
// a chapter worth storing, requests at once to one host and the gap between
// two request starts to one host (milliseconds, drawn between low and high):
// the defaults and the largest values accepted.
inline constexpr int kDefaultPrefetch = 3;
inline constexpr int kMostPrefetch = 100;
// The reader's text size in percent (Ctrl + plus / minus / 0), kept in
// "text-size=" of settings.ini.
inline constexpr int kDefaultTextSize = 100;
inline constexpr int kSmallestTextSize = 50;
inline constexpr int kLargestTextSize = 300;
inline constexpr int kDefaultPlaceholderLimit = 200;
inline constexpr int kLargestPlaceholderLimit = 100000;
inline constexpr int kDefaultHostRequests = 2;
inline constexpr int kMostHostRequests = 16;
inline constexpr int kDefaultRequestGapLowMs = 500;
inline constexpr int kDefaultRequestGapHighMs = 1500;
inline constexpr int kLongestRequestGapMs = 600000;
// The ports the embedded demo library's two sites listen on, the ports the
// demo sources name in their `base`.
inline constexpr int kDemoSitePort = 8080;
inline constexpr int kDemoSecondSitePort = 8081;

// What the program is configured with. An empty site or notice server means
// the embedded demo library, started on loopback by whoever needs it.
struct Settings {
    std::string siteBase;    // scheme and host, no trailing "/"; replaces the chosen source's base
    std::string source;      // the chosen site source: a name or a JSON file; empty for the built-in one
    std::string noticeHost;  // host name or address
    int noticePort = 0;      // 0 with an empty host: the demo library
    Path programFolder;      // holds html/ and the bookshelf file
    std::string cipherKey = kDefaultCipherKey;
    int maxBodyMiB = kDefaultMaxBodyMiB;
    int fetchDeadlineSeconds = kDefaultFetchDeadlineSeconds;
    // The chapter store: on by default, in library.db of the program folder
    // unless "store=" names another file; "off" turns it off.
    bool storeEnabled = true;
    Path storeFile;                   // set by ResolveSettings when the store is on
    int prefetch = kDefaultPrefetch;  // 0: nothing is fetched ahead
    int placeholderLimit = kDefaultPlaceholderLimit;
    int hostRequests = kDefaultHostRequests;
    int requestGapLowMs = kDefaultRequestGapLowMs;
    int requestGapHighMs = kDefaultRequestGapHighMs;
    int textSize = kDefaultTextSize;  // percent
    // The ports the embedded demo library's two sites ask for, so that their
    // books keep their addresses from one run to the next; a port another
    // program holds gives way to one the system chooses. 0: the system
    // chooses, as in settings made in code (tests, which run many libraries
    // at once); ResolveSettings asks for kDemoSitePort and kDemoSecondSitePort.
    int demoPort = 0;
    int demoSecondPort = 0;

    bool UsesDemoSite() const { return siteBase.empty(); }
    bool UsesDemoNotice() const { return noticeHost.empty(); }
    // "http://host:port" of the notice server.
    std::string NoticeServerAddress() const;
};

// Values given on the command line; each is optional.
struct SettingsOverrides {
    std::optional<std::string> site;
    std::optional<std::string> source;        // NAME or FILE
    std::optional<std::string> noticeServer;  // "host:port"
    std::optional<std::string> folder;
    std::optional<std::string> key;
    std::optional<std::string> maxBody;           // MiB
    std::optional<std::string> fetchDeadline;     // seconds
    std::optional<std::string> store;             // "on", "off" or a file
    std::optional<std::string> prefetch;          // chapters
    std::optional<std::string> placeholderLimit;  // characters
    std::optional<std::string> hostRequests;      // requests at once
    std::optional<std::string> requestGap;        // "MS" or "LOW-HIGH" milliseconds
};

// Takes the global options out of `args` (--site BASE, --source NAME|FILE, --notice-server
// HOST:PORT, --folder DIR, --key KEY, --max-body MIB, --fetch-deadline
// SECONDS, --store on|off|FILE, --prefetch N, --placeholder-limit N,
// --host-requests N, --request-gap MS|LOW-HIGH, also written --name=value)
// and returns them; other arguments stay
// in order. On a missing value, or a number out of its range, `error` is set.
SettingsOverrides TakeSettingsOptions(std::vector<std::string>& args, std::string& error);
// The names of the options TakeSettingsOptions takes ("--site", ...), in
// its order: what the programs' help and manual pages must list.
std::vector<std::string> SettingsOptionNames();

using EnvironmentLookup = std::function<std::optional<std::string>(const char* name)>;

// The process environment.
std::optional<std::string> ProcessEnvironment(const char* name);

// Each setting from the first place that has it: the command line, then the
// environment (NOVEL_SITE, NOVEL_SOURCE, NOVEL_NOTICE_SERVER, NOVEL_FOLDER, NOVEL_KEY,
// NOVEL_MAX_BODY, NOVEL_FETCH_DEADLINE), then "settings.ini" in the program
// folder (lines "site=", "source=", "notice-server=", "key=", "max-body=",
// "fetch-deadline=", "store=", "prefetch=", "placeholder-limit=",
// "host-requests=", "request-gap=", "text-size="; NOVEL_STORE ... NOVEL_REQUEST_GAP in the
// environment), then the built-in defaults; a malformed value there
// leaves the default. The program folder itself comes from the command line, the
// environment or `defaultFolder`.
Settings ResolveSettings(const SettingsOverrides& commandLine, const EnvironmentLookup& environment,
                         const Path& defaultFolder);
// The same, with the default program folder asked for only when neither the
// command line nor the environment names one: choosing it may make a folder.
Settings ResolveSettings(const SettingsOverrides& commandLine, const EnvironmentLookup& environment,
                         const std::function<Path()>& defaultFolder);

// The program folder when neither the command line nor the environment names
// one. A copy run from a folder of its own (the build folder, an unpacked
// archive) keeps its files beside the executable, as it always has, when
// that folder can be written. An installed copy (its data folder,
// kInstalledDataFolder, is there beside the executables) or one in a folder
// that cannot be written keeps them in the user's data folder instead:
// $XDG_DATA_HOME/<package>, or ~/.local/share/<package> when that is unset or
// not absolute; that folder is made when missing. Without a home folder
// either, the executable's folder it is.
Path DefaultProgramFolder(const Path& executableFolder, const EnvironmentLookup& environment);

// Sets `key` to `value` in settings.ini of `folder`, keeping every other
// line as it is: the key's first line is rewritten, its later ones dropped
// (the last would win when read), and a missing key is added at the end in
// the file's own line ending. The file is replaced whole, so a failed
// write leaves the old one. False when it cannot be read or written.
bool WriteSetting(const Path& folder, std::string_view key, std::string_view value);
// The "key=value" lines of settings.ini in `folder`, keys and values trimmed
// (the last line of a key wins); empty when there is no file.
std::map<std::string, std::string> ReadSettingValues(const Path& folder);

// Reads a request gap: "MS" or "LOW-HIGH" in milliseconds, each from 0 to
// kLongestRequestGapMs, LOW not above HIGH; false when malformed.
bool ParseRequestGap(const std::string& text, int& low, int& high);

// Splits "host:port" (port decimal, 1 to 65535); false when malformed.
bool SplitHostPort(const std::string& text, std::string& host, int& port);

}  // namespace novel
