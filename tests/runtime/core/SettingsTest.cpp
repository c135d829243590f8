/*
 * Tests how program settings are gathered. TakeSettingsOptions removes the options it recognises
 * from an argument list, fills SettingsOverrides and reports bad values through an error string.
 * ResolveSettings takes each value from the command line, then the environment, then settings.ini
 * in the program folder, then the defaults. WriteSetting rewrites a single key in that file, and
 * DefaultProgramFolder chooses a folder when nothing names one. Every case uses a fresh temporary
 * folder and an injected environment lookup, so the real environment and files do not affect the
 * results.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "net/FetchLimits.h"
#include "runtime/core/BuildInfo.h"
#include "runtime/core/Files.h"
#include "runtime/core/Settings.h"
#include "tests/support/TestFolder.h"

namespace novel {
namespace {

// A fresh folder, as a path.
struct TempFolder {
    test::TestFolder made{"novel-settings"};
    // Initialised from made, which is declared first and so is constructed first.
    std::filesystem::path path = made.path;
};

EnvironmentLookup FakeEnvironment(std::map<std::string, std::string> values) {
    // The map is captured by value, so the lookup stays valid after the caller's map is gone.
    return [values](const char* name) -> std::optional<std::string> {
        auto it = values.find(name);
        // A missing name means an unset variable, which is not the same as one set to an empty
        // value.
        if (it == values.end()) return std::nullopt;
        return it->second;
    };
}

TEST(Settings, CommandLineThenEnvironmentThenFileThenDefaults) {
    TempFolder folder;
    // The file mixes CR LF and LF endings, a comment line, spaces around "=", and a trailing "/"
    // on the site.
    ASSERT_TRUE(WriteWholeFile(
        (folder.path / "settings.ini").string(),
        "# comment\r\nsite = http://file.example/\r\nnotice-server=file.example:81\nkey=FileKeyX\n"));

    std::vector<std::string> args = {"--site", "http://cli.example", "list", "--key=CliKeyXX", "2"};
    std::string error;
    // Both the "--site value" and "--key=value" forms are taken, and the positional "list" and "2"
    // stay in order.
    const auto overrides = TakeSettingsOptions(args, error);
    EXPECT_TRUE(error.empty());
    EXPECT_EQ(args, (std::vector<std::string>{"list", "2"}));

    const auto env = FakeEnvironment({{"NOVEL_FOLDER", folder.path.string()}, {"NOVEL_KEY", "EnvKeyXX"}});
    // NOVEL_FOLDER points at the temporary folder, so the file is read from there instead of
    // "/nowhere". The site and key come from the command line, which beats the environment and the
    // file; the notice server comes from the file alone.
    const Settings s = ResolveSettings(overrides, env, "/nowhere");
    EXPECT_EQ(s.programFolder, folder.path.string());
    EXPECT_EQ(s.siteBase, "http://cli.example");
    EXPECT_EQ(s.cipherKey, "CliKeyXX");
    EXPECT_EQ(s.noticeHost, "file.example");
    // "file.example:81" is split into host and port.
    EXPECT_EQ(s.noticePort, 81);

    const Settings fromFile = ResolveSettings({}, FakeEnvironment({}), folder.path.string());
    EXPECT_EQ(fromFile.siteBase, "http://file.example");  // trailing "/" dropped
    EXPECT_EQ(fromFile.cipherKey, "FileKeyX");

    // With no settings file and nothing set, the defaults apply and the folder falls back to the
    // path passed in.
    const Settings defaults = ResolveSettings({}, FakeEnvironment({}), "/nowhere");
    EXPECT_TRUE(defaults.UsesDemoSite());
    EXPECT_TRUE(defaults.UsesDemoNotice());
    EXPECT_EQ(defaults.cipherKey, kDefaultCipherKey);
    EXPECT_EQ(defaults.programFolder, "/nowhere");
}

TEST(Settings, WritingOneKeyKeepsTheOtherLines) {
    struct Case {
        std::string before;
        std::string after;
    };
    const Case cases[] = {
        // Replaced in place, comments and other keys untouched, CR LF kept.
        {"# mine\r\nsite=http://a.example\r\nsource = old\r\nkey=K\r\n",
         "# mine\r\nsite=http://a.example\r\nsource=yunge\r\nkey=K\r\n"},
        // A later line of the same key would win when read: it goes.
        {"source=a\nsite=x\nsource=b\n", "source=yunge\nsite=x\n"},
        // A commented-out line is not the key; a missing key is added in
        // the file's own line ending, after a last line without one.
        {"#source=a\r\nsite=x", "#source=a\r\nsite=x\r\nsource=yunge\r\n"},
        {"", "source=yunge\n"},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        const auto file = (folder.path / "settings.ini").string();
        // An empty "before" means no file exists at all; the last case shows WriteSetting creating
        // one with LF endings.
        if (!c.before.empty()) ASSERT_TRUE(WriteWholeFile(file, c.before));
        ASSERT_TRUE(WriteSetting(folder.path.string(), "source", "yunge")) << c.before;
        EXPECT_EQ(ReadWholeFile(file).value_or("?"), c.after) << c.before;
        // Whatever the edit, reading the file back yields the written value.
        EXPECT_EQ(ResolveSettings({}, FakeEnvironment({}), folder.path.string()).source, "yunge");
    }
    // A folder that does not exist cannot be written, and WriteSetting reports false.
    EXPECT_FALSE(WriteSetting("/nowhere/at/all", "source", "yunge"));
}

TEST(Settings, FetchLimitsComeFromTheSameFourPlaces) {
    TempFolder folder;
    ASSERT_TRUE(
        WriteWholeFile((folder.path / "settings.ini").string(), "max-body = 64\nfetch-deadline=30\n"));
    // Mixes the "=" form and the separate-value form; only "fetch" is left in the arguments.
    std::vector<std::string> args = {"--max-body=16", "fetch", "--fetch-deadline", "45"};
    std::string error;
    const auto overrides = TakeSettingsOptions(args, error);
    EXPECT_TRUE(error.empty());
    EXPECT_EQ(args, (std::vector<std::string>{"fetch"}));

    struct Case {
        const char* name;
        SettingsOverrides commandLine;
        std::map<std::string, std::string> environment;
        int maxBodyMiB;
        int deadlineSeconds;
    } cases[] = {
        {"command line", overrides, {{"NOVEL_MAX_BODY", "32"}, {"NOVEL_FETCH_DEADLINE", "60"}}, 16, 45},
        {"environment", {}, {{"NOVEL_MAX_BODY", "32"}, {"NOVEL_FETCH_DEADLINE", "60"}}, 32, 60},
        {"file", {}, {}, 64, 30},
        {"malformed", {}, {{"NOVEL_MAX_BODY", "lots"}, {"NOVEL_FETCH_DEADLINE", "0"}}, 128, 120},
    };
    for (const Case& c : cases) {
        const Settings s =
            ResolveSettings(c.commandLine, FakeEnvironment(c.environment), folder.path.string());
        EXPECT_EQ(s.maxBodyMiB, c.maxBodyMiB) << c.name;
        EXPECT_EQ(s.fetchDeadlineSeconds, c.deadlineSeconds) << c.name;
        const FetchLimits limits = FetchLimitsFrom(s);
        // MiB become bytes by shifting 20 bits; for example, 16 << 20 = 16777216.
        EXPECT_EQ(limits.maxBodyBytes, static_cast<std::size_t>(c.maxBodyMiB) << 20) << c.name;
        // Seconds become milliseconds; for example, 45 becomes 45000.
        EXPECT_EQ(limits.deadlineMs, c.deadlineSeconds * 1000L) << c.name;
    }
    const Settings defaults = ResolveSettings({}, FakeEnvironment({}), "/nowhere");
    EXPECT_EQ(FetchLimitsFrom(defaults).maxBodyBytes, FetchLimits().maxBodyBytes);
    EXPECT_EQ(FetchLimitsFrom(defaults).deadlineMs, FetchLimits().deadlineMs);
}

TEST(Settings, StoreAndFetchingAheadComeFromTheSameFourPlaces) {
    TempFolder folder;
    const std::string path = folder.path.string();
    ASSERT_TRUE(WriteWholeFile(path + "/settings.ini",
                               "prefetch=7\nplaceholder-limit=50\nhost-requests=3\nrequest-gap=100-200\n"));
    // "--store off" turns the store off, and "--request-gap 0" sets both bounds of the gap to 0.
    std::vector<std::string> args = {"--store", "off", "--prefetch=0", "--request-gap", "0", "chapter"};
    std::string error;
    const auto overrides = TakeSettingsOptions(args, error);
    EXPECT_TRUE(error.empty()) << error;
    EXPECT_EQ(args, (std::vector<std::string>{"chapter"}));

    const Settings given = ResolveSettings(overrides, FakeEnvironment({}), path);
    EXPECT_FALSE(given.storeEnabled);
    EXPECT_EQ(given.storeFile, "");
    EXPECT_EQ(given.prefetch, 0);
    EXPECT_EQ(given.requestGapLowMs, 0);
    EXPECT_EQ(given.requestGapHighMs, 0);
    // The command line did not set host requests, so the file's value of 3 still applies.
    EXPECT_EQ(given.hostRequests, 3);  // from the file

    // NOVEL_STORE both turns the store on and gives its file; the file's "100-200" gap sets the
    // low and high bounds.
    const Settings file =
        ResolveSettings({}, FakeEnvironment({{"NOVEL_STORE", "/elsewhere/books.db"}}), path);
    EXPECT_TRUE(file.storeEnabled);
    EXPECT_EQ(file.storeFile, "/elsewhere/books.db");
    EXPECT_EQ(file.prefetch, 7);
    EXPECT_EQ(file.placeholderLimit, 50);
    EXPECT_EQ(file.requestGapLowMs, 100);
    EXPECT_EQ(file.requestGapHighMs, 200);

    const Settings defaults = ResolveSettings({}, FakeEnvironment({}), "/nowhere");
    EXPECT_TRUE(defaults.storeEnabled);
    // The default store file is library.db inside the program folder.
    EXPECT_EQ(defaults.storeFile, "/nowhere/library.db");
    EXPECT_EQ(defaults.prefetch, 3);
    EXPECT_EQ(defaults.placeholderLimit, 200);
    EXPECT_EQ(defaults.hostRequests, 2);
    EXPECT_EQ(defaults.requestGapLowMs, 500);
    EXPECT_EQ(defaults.requestGapHighMs, 1500);
}

TEST(Settings, MissingOrMalformedValueIsAnError) {
    const std::vector<std::vector<std::string>> cases = {
        {"--site"},
        {"--store"},
        {"--store="},
        {"--prefetch", "101"},
        {"--prefetch", "-1"},
        {"--host-requests", "0"},
        {"--placeholder-limit", "x"},
        {"--request-gap", "200-100"},
        {"--request-gap", "1.5"},
        {"--request-gap", "-"},
        {"--max-body", "0"},
        {"--max-body", "5000"},
        {"--fetch-deadline", "1.5"},
        {"--fetch-deadline=-3"},
        {"--fetch-deadline"},
    };
    // Copied by value, because TakeSettingsOptions edits the vector and the case list is const.
    for (auto args : cases) {
        std::string error;
        TakeSettingsOptions(args, error);
        // Every case has at least one element, so args[0] is always there to report.
        EXPECT_FALSE(error.empty()) << args[0];
    }
}

TEST(Settings, HostPortSplitting) {
    std::string host;
    int port = 0;
    EXPECT_TRUE(SplitHostPort("127.0.0.1:8080", host, port));
    EXPECT_EQ(host, "127.0.0.1");
    EXPECT_EQ(port, 8080);
    // Rejects a missing host, a missing or zero port, a port of 70000 and a port with trailing
    // non-digits.
    for (const char* bad : {"host", "host:", ":80", "host:0", "host:70000", "host:8x"})
        EXPECT_FALSE(SplitHostPort(bad, host, port)) << bad;
}

TEST(Settings, DefaultProgramFolderIsBesideAPortableCopyElseTheUsersDataFolder) {
    // "<tmp>" stands for the case's own temporary folder; a null variable is unset.
    struct Case {
        const char* name;
        bool readOnly;   // the executable's folder <tmp>/bin is marked read-only
        bool installed;  // the installed data folder is there beside it
        const char* xdgDataHome;
        const char* home;
        const char* expected;
    } cases[] = {
        {"writable copy", false, false, "<tmp>/data", "<tmp>/home", "<tmp>/bin"},
        {"read-only, XDG_DATA_HOME set", true, false, "<tmp>/data", "<tmp>/home",
         "<tmp>/data/lanzhou-reader"},
        {"read-only, XDG_DATA_HOME unset", true, false, nullptr, "<tmp>/home",
         "<tmp>/home/.local/share/lanzhou-reader"},
        {"read-only, XDG_DATA_HOME relative", true, false, "data", "<tmp>/home",
         "<tmp>/home/.local/share/lanzhou-reader"},
        {"writable installed copy", false, true, "<tmp>/data", "<tmp>/home", "<tmp>/data/lanzhou-reader"},
        {"read-only, no home at all", true, false, nullptr, nullptr, "<tmp>/bin"},
    };
    // The expected paths spell out the package name, so it is checked once before the cases run.
    ASSERT_STREQ(kPackageName, "lanzhou-reader");
    namespace fs = std::filesystem;
    for (const Case& c : cases) {
        TempFolder tmp;
        auto expand = [&tmp](std::string text) {
            // Only a leading "<tmp>" is expanded, so the relative "data" stays relative; that case
            // expects the HOME fallback instead.
            if (text.rfind("<tmp>", 0) == 0) text.replace(0, 5, tmp.path.string());
            return text;
        };
        const fs::path bin = tmp.path / "bin";
        fs::create_directories(bin);
        // When the installed data folder is present, the data folder is chosen even though bin is
        // writable.
        if (c.installed) fs::create_directories(bin / kInstalledDataFolder);
        const auto write = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
        // Removes every write bit from bin, so the folder beside the executable counts as
        // read-only.
        if (c.readOnly) fs::permissions(bin, write, fs::perm_options::remove);
        std::map<std::string, std::string> environment;
        if (c.xdgDataHome) environment["XDG_DATA_HOME"] = expand(c.xdgDataHome);
        if (c.home) environment["HOME"] = expand(c.home);

        const Path chosen = DefaultProgramFolder(bin.string(), FakeEnvironment(environment));
        EXPECT_EQ(chosen, expand(c.expected)) << c.name;
        // DefaultProgramFolder creates the chosen folder when it is missing.
        EXPECT_TRUE(fs::is_directory(chosen)) << c.name;  // made when missing
        // Gives bin back its owner write bit after each case, whether or not it was removed.
        fs::permissions(bin, fs::perms::owner_write, fs::perm_options::add);
    }
}

TEST(Settings, DefaultFolderIsChosenOnlyWhenNothingNamesOne) {
    TempFolder folder;
    int asked = 0;
    // Counts its calls, so the test can show when the default folder is actually chosen.
    auto chooser = [&asked, &folder] {
        ++asked;
        return folder.path.string();
    };
    SettingsOverrides commandLine;
    commandLine.folder = "/from/command/line";
    EXPECT_EQ(ResolveSettings(commandLine, FakeEnvironment({}), chooser).programFolder, "/from/command/line");
    EXPECT_EQ(ResolveSettings({}, FakeEnvironment({{"NOVEL_FOLDER", "/from/env"}}), chooser).programFolder,
              "/from/env");
    // A folder named on the command line or in the environment means the chooser is never called.
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(ResolveSettings({}, FakeEnvironment({}), chooser).programFolder, folder.path.string());
    // With nothing naming a folder, the chooser is called exactly once.
    EXPECT_EQ(asked, 1);
}

}  // namespace
}  // namespace novel
