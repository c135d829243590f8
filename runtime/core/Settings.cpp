/*
 * Gathers the program's settings: TakeSettingsOptions pulls the global options out of the argument
 * list into SettingsOverrides and checks them, and ResolveSettings then fills a Settings with each
 * value from the first source that has it: the command line, the environment, then settings.ini in
 * the program folder, then the defaults. The program folder is settled before anything else,
 * because the settings file is read from it, and DefaultProgramFolder chooses it when nothing
 * names one. settings.ini is plain key=value text, read into a map by ReadSettingsFile and edited
 * line by line by WriteSetting. kSettingsOptions is the one table that both option parsing and
 * SettingsOptionNames draw from.
 */
#include "runtime/core/Settings.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <tuple>

#include "runtime/core/BuildInfo.h"
#include "runtime/core/Text.h"

namespace novel {
namespace {

// Splits the text at '\n' and at the first '=' only, so a value may hold '=': "a = b=c" gives key
// "a" and value "b=c". A later line for the same key overwrites the earlier one in the map, and a
// missing or unreadable file gives an empty map.
std::map<std::string, std::string> ReadSettingsFile(const Path& folder) {
    std::map<std::string, std::string> values;
    const auto content = ReadWholeFile(JoinPath(folder, kSettingsFileName));
    if (!content) return values;
    std::size_t pos = 0;
    while (pos < content->size()) {
        auto end = content->find('\n', pos);
        if (end == std::string::npos) end = content->size();
        std::string line = content->substr(pos, end - pos);
        // With no final newline, end is the size and pos passes it, which ends the loop.
        pos = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Only a '#' or ';' in the very first column marks a comment; an indented "# a=b" is read
        // as key "# a".
        if (line.empty() || line[0] == '#' || line[0] == ';') continue;
        const auto eq = line.find('=');
        if (eq == std::string::npos) continue;
        auto trim = [](std::string s) {
            const auto first = s.find_first_not_of(" \t");
            const auto last = s.find_last_not_of(" \t");
            return first == std::string::npos ? std::string() : s.substr(first, last - first + 1);
        };
        values[trim(line.substr(0, eq))] = trim(line.substr(eq + 1));
    }
    return values;
}

std::string StripTrailingSlashes(std::string s) {
    while (!s.empty() && s.back() == '/') s.pop_back();
    return s;
}

bool IsFolder(const Path& path) {
    // stat follows symbolic links, so a link to a folder counts as a folder.
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A folder the program may keep its files in: this user may write it, and
// its permissions let someone write it. The superuser passes the first
// test everywhere, but a folder marked read-only for all is still no place
// for the program's files.
bool WritableFolder(const Path& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0 && ::access(path.c_str(), W_OK) == 0;
}

}  // namespace

// A missing file starts out empty. An existing file that cannot be read returns false rather than
// being replaced by a file holding only the new entry.
bool WriteSetting(const Path& folder, std::string_view key, std::string_view value) {
    const Path file = JoinPath(folder, kSettingsFileName);
    std::string content;
    if (FileExists(file)) {
        auto read = ReadWholeFile(file);
        if (!read) return false;
        content = std::move(*read);
    }
    // One "\r\n" anywhere in the file makes any line this adds end in "\r\n".
    const bool crlf = content.find("\r\n") != std::string::npos;
    const std::string entry = std::string(key) + "=" + std::string(value);
    std::string out;
    bool written = false;
    std::size_t pos = 0;
    while (pos < content.size()) {
        auto end = content.find('\n', pos);
        // end takes in the '\n', so each kept line is copied with its own ending; the last line
        // may have none.
        end = end == std::string::npos ? content.size() : end + 1;
        const std::string_view line(content.data() + pos, end - pos);
        pos = end;
        const auto eq = line.find('=');
        // The name is trimmed of spaces and tabs, as the reader trims it, so " key = x" is matched
        // as key.
        std::string_view name = eq == std::string_view::npos ? std::string_view() : line.substr(0, eq);
        while (!name.empty() && (name.front() == ' ' || name.front() == '\t')) name.remove_prefix(1);
        while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) name.remove_suffix(1);
        const bool comment = !line.empty() && (line[0] == '#' || line[0] == ';');
        if (comment || name != key) {
            out.append(line);
            continue;
        }
        // Later lines for the same key are dropped, so the rewritten first line is the one a
        // reader ends up with.
        if (written) continue;
        written = true;
        // The rewritten line keeps the old line's ending: "key=old\r\n" becomes "key=new\r\n", and
        // a last line without a newline stays without one.
        const std::size_t ending = line.ends_with("\r\n") ? 2 : line.ends_with('\n') ? 1 : 0;
        out.append(entry).append(line.substr(line.size() - ending));
    }
    if (!written) {
        // A last line without a newline gets one first, so the new entry does not join onto it.
        if (!out.empty() && out.back() != '\n') out.append(crlf ? "\r\n" : "\n");
        out.append(entry).append(crlf ? "\r\n" : "\n");
    }
    return WriteWholeFile(file, out);
}

std::string Settings::NoticeServerAddress() const {
    return "http://" + noticeHost + ":" + std::to_string(noticePort);
}

namespace {

// Each flag maps to the SettingsOverrides member it fills; the order here is the order of matching
// and of SettingsOptionNames.
const std::pair<const char*, std::optional<std::string> SettingsOverrides::*> kSettingsOptions[] = {
    {"--site", &SettingsOverrides::site},
    {"--source", &SettingsOverrides::source},
    {"--notice-server", &SettingsOverrides::noticeServer},
    {"--folder", &SettingsOverrides::folder},
    {"--key", &SettingsOverrides::key},
    {"--max-body", &SettingsOverrides::maxBody},
    {"--fetch-deadline", &SettingsOverrides::fetchDeadline},
    {"--store", &SettingsOverrides::store},
    {"--prefetch", &SettingsOverrides::prefetch},
    {"--placeholder-limit", &SettingsOverrides::placeholderLimit},
    {"--host-requests", &SettingsOverrides::hostRequests},
    {"--request-gap", &SettingsOverrides::requestGap},
};

}  // namespace

std::vector<std::string> SettingsOptionNames() {
    std::vector<std::string> names;
    for (const auto& option : kSettingsOptions) names.emplace_back(option.first);
    return names;
}

// Each argument is tried against every flag: an exact flag takes the next argument as its value,
// and "--flag=value" takes the text after '='. A repeated option keeps its last value, and
// unmatched arguments stay in order. The checks after the loop leave the values in `out` even when
// they set `error`.
SettingsOverrides TakeSettingsOptions(std::vector<std::string>& args, std::string& error) {
    SettingsOverrides out;
    const auto& options = kSettingsOptions;
    std::vector<std::string> rest;
    for (std::size_t i = 0; i < args.size(); ++i) {
        bool taken = false;
        for (const auto& [name, field] : options) {
            const std::string flag = name;
            if (args[i] == flag) {
                // Returns before `args` is replaced, so on this error the caller's arguments are
                // left untouched.
                if (i + 1 >= args.size()) {
                    error = flag + " needs a value";
                    return out;
                }
                // The next argument is taken whatever it is: "--site --folder" sets site to
                // "--folder".
                out.*field = args[++i];
                taken = true;
            } else if (args[i].rfind(flag + "=", 0) == 0) {
                out.*field = args[i].substr(flag.size() + 1);
                taken = true;
            }
            if (taken) break;
        }
        if (!taken) rest.push_back(args[i]);
    }
    args = std::move(rest);
    // The tuples hold references into `out`, so the checks read the values just taken.
    const std::tuple<const char*, const std::optional<std::string>&, int, const char*> numbers[] = {
        {"--max-body", out.maxBody, kLargestMaxBodyMiB, "MiB"},
        {"--fetch-deadline", out.fetchDeadline, kLongestFetchDeadlineSeconds, "seconds"},
    };
    // Each failed check overwrites `error`, so only the last failure, in the order of these
    // checks, is reported.
    for (const auto& [flag, value, highest, unit] : numbers)
        if (value && !ParseWholeNumber(*value, 1, highest))
            error =
                std::string(flag) + " needs a number of " + unit + " from 1 to " + std::to_string(highest);
    const std::tuple<const char*, const std::optional<std::string>&, int, int, const char*> counts[] = {
        {"--prefetch", out.prefetch, 0, kMostPrefetch, "chapters"},
        {"--placeholder-limit", out.placeholderLimit, 0, kLargestPlaceholderLimit, "characters"},
        {"--host-requests", out.hostRequests, 1, kMostHostRequests, "requests"},
    };
    for (const auto& [flag, value, lowest, highest, unit] : counts)
        if (value && !ParseWholeNumber(*value, lowest, highest))
            error = std::string(flag) + " needs a number of " + unit + " from " + std::to_string(lowest) +
                    " to " + std::to_string(highest);
    int low = 0, high = 0;
    if (out.requestGap && !ParseRequestGap(*out.requestGap, low, high))
        error = "--request-gap needs milliseconds, MS or LOW-HIGH, each from 0 to " +
                std::to_string(kLongestRequestGapMs);
    if (out.store && out.store->empty()) error = "--store needs on, off or a file";
    return out;
}

std::optional<std::string> ProcessEnvironment(const char* name) {
    const char* value = std::getenv(name);
    // An unset variable and one set to nothing both count as absent.
    if (value == nullptr || *value == '\0') return std::nullopt;
    return std::string(value);
}

// "800" has no dash, so the whole text is read and both bounds become 800, a fixed gap; "500-1500"
// gives 500 and 1500, and "1500-500" is refused. On false, low and high are not written.
bool ParseRequestGap(const std::string& text, int& low, int& high) {
    const auto dash = text.find('-');
    const auto first = ParseWholeNumber(text.substr(0, dash), 0, kLongestRequestGapMs);
    const auto second =
        dash == std::string::npos ? first : ParseWholeNumber(text.substr(dash + 1), 0, kLongestRequestGapMs);
    if (!first || !second || *first > *second) return false;
    low = *first;
    high = *second;
    return true;
}

// The last colon splits, so "::1:80" gives host "::1" and port 80. At most five digits keeps atoi
// from overflowing; "99999" passes that test and fails the range check.
bool SplitHostPort(const std::string& text, std::string& host, int& port) {
    const auto colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 >= text.size()) return false;
    const std::string digits = text.substr(colon + 1);
    if (digits.find_first_not_of("0123456789") != std::string::npos || digits.size() > 5) return false;
    const int value = std::atoi(digits.c_str());
    if (value < 1 || value > 65535) return false;
    host = text.substr(0, colon);
    port = value;
    return true;
}

Path DefaultProgramFolder(const Path& executableFolder, const EnvironmentLookup& environment) {
    // An installed copy skips the executable's folder even when that folder can be written.
    const bool installed = IsFolder(JoinPath(executableFolder, kInstalledDataFolder));
    if (!installed && WritableFolder(executableFolder)) return executableFolder;
    Path dataHome;
    // XDG_DATA_HOME counts only when it begins with '/'; otherwise HOME is tried.
    if (auto xdg = environment("XDG_DATA_HOME"); xdg && xdg->rfind('/', 0) == 0)
        dataHome = *xdg;
    else if (auto home = environment("HOME"); home && !home->empty())
        dataHome = JoinPath(*home, ".local/share");
    else
        return executableFolder;
    const Path folder = JoinPath(dataHome, kPackageName);
    MakeFolders(folder);
    return folder;
}

Settings ResolveSettings(const SettingsOverrides& commandLine, const EnvironmentLookup& environment,
                         const Path& defaultFolder) {
    // Wraps the path in a function so that both overloads share the one body.
    return ResolveSettings(commandLine, environment, [&defaultFolder] { return defaultFolder; });
}

Settings ResolveSettings(const SettingsOverrides& commandLine, const EnvironmentLookup& environment,
                         const std::function<Path()>& defaultFolder) {
    Settings settings;
    settings.demoPort = kDemoSitePort;
    settings.demoSecondPort = kDemoSecondSitePort;
    if (commandLine.folder)
        settings.programFolder = *commandLine.folder;
    else if (auto folder = environment("NOVEL_FOLDER"))
        settings.programFolder = *folder;
    else
        settings.programFolder = defaultFolder();
    // The file is read once, after the folder is settled; the folder itself never comes from the
    // file.
    const auto file = ReadSettingsFile(settings.programFolder);
    // A given or environment value is taken as it is, while a file value counts only when it is
    // not empty.
    auto pick = [&](const std::optional<std::string>& given, const char* envName,
                    const char* fileKey) -> std::optional<std::string> {
        if (given) return given;
        if (auto value = environment(envName)) return value;
        if (auto it = file.find(fileKey); it != file.end() && !it->second.empty()) return it->second;
        return std::nullopt;
    };
    if (auto site = pick(commandLine.site, "NOVEL_SITE", "site"))
        settings.siteBase = StripTrailingSlashes(*site);
    if (auto source = pick(commandLine.source, "NOVEL_SOURCE", "source")) settings.source = *source;
    if (auto server = pick(commandLine.noticeServer, "NOVEL_NOTICE_SERVER", "notice-server")) {
        std::string host;
        int port = 0;
        // A malformed address leaves the host empty and the port 0, so the demo notice server is
        // used.
        if (SplitHostPort(*server, host, port)) {
            settings.noticeHost = host;
            settings.noticePort = port;
        }
    }
    if (auto key = pick(commandLine.key, "NOVEL_KEY", "key")) settings.cipherKey = *key;
    // A malformed value takes the default, not a later source: NOVEL_MAX_BODY=0 gives 128 even
    // when the file says "max-body=64".
    if (auto text = pick(commandLine.maxBody, "NOVEL_MAX_BODY", "max-body"))
        settings.maxBodyMiB = ParseWholeNumber(*text, 1, kLargestMaxBodyMiB).value_or(kDefaultMaxBodyMiB);
    if (auto text = pick(commandLine.fetchDeadline, "NOVEL_FETCH_DEADLINE", "fetch-deadline"))
        settings.fetchDeadlineSeconds =
            ParseWholeNumber(*text, 1, kLongestFetchDeadlineSeconds).value_or(kDefaultFetchDeadlineSeconds);
    const auto store = pick(commandLine.store, "NOVEL_STORE", "store");
    // No value or "on" keeps the store in library.db of the program folder; "off" turns it off.
    // Any other text, "Off" included, is taken as the store's file.
    settings.storeEnabled = !store || *store != "off";
    if (settings.storeEnabled)
        settings.storeFile =
            store && *store != "on" ? *store : JoinPath(settings.programFolder, kStoreFileName);
    if (auto text = pick(commandLine.prefetch, "NOVEL_PREFETCH", "prefetch"))
        settings.prefetch = ParseWholeNumber(*text, 0, kMostPrefetch).value_or(kDefaultPrefetch);
    if (auto text = pick(commandLine.placeholderLimit, "NOVEL_PLACEHOLDER_LIMIT", "placeholder-limit"))
        settings.placeholderLimit =
            ParseWholeNumber(*text, 0, kLargestPlaceholderLimit).value_or(kDefaultPlaceholderLimit);
    if (auto text = pick(commandLine.hostRequests, "NOVEL_HOST_REQUESTS", "host-requests"))
        settings.hostRequests = ParseWholeNumber(*text, 1, kMostHostRequests).value_or(kDefaultHostRequests);
    if (auto text = pick(commandLine.requestGap, "NOVEL_REQUEST_GAP", "request-gap"))
        if (!ParseRequestGap(*text, settings.requestGapLowMs, settings.requestGapHighMs)) {
            settings.requestGapLowMs = kDefaultRequestGapLowMs;
            settings.requestGapHighMs = kDefaultRequestGapHighMs;
        }
    // The text size comes only from the file; a number outside 50 to 300 gives 100.
    if (auto it = file.find("text-size"); it != file.end())
        settings.textSize =
            ParseWholeNumber(it->second, kSmallestTextSize, kLargestTextSize).value_or(kDefaultTextSize);
    return settings;
}

std::map<std::string, std::string> ReadSettingValues(const Path& folder) { return ReadSettingsFile(folder); }

}  // namespace novel
