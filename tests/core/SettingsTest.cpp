/*
 * Tests how Settings are resolved: options taken out of the command line win over environment
 * variables, which win over settings.ini in the program folder, which win over defaults.
 * SplitHostPort is tested for host:port text.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "runtime/core/Files.h"
#include "runtime/core/Settings.h"

namespace novel {
namespace {

struct TempFolder {
    // The folder name joins the process id with a per-process counter, so folders made in one run
    // differ. The destructor deletes the folder with everything in it.
    TempFolder() {
        path = std::filesystem::temp_directory_path() / ("novel-settings-" + std::to_string(::getpid()) + "-" +
                                                          std::to_string(counter++));
        std::filesystem::create_directories(path);
    }
    ~TempFolder() { std::filesystem::remove_all(path); }
    std::filesystem::path path;
    static inline int counter = 0;
};

EnvironmentLookup FakeEnvironment(std::map<std::string, std::string> values) {
    // The lambda captures the map by value, so it stays usable after the call. A name not in the
    // map reads as unset.
    return [values](const char* name) -> std::optional<std::string> {
        auto it = values.find(name);
        if (it == values.end()) return std::nullopt;
        return it->second;
    };
}

TEST(Settings, CommandLineThenEnvironmentThenFileThenDefaults) {
    TempFolder folder;
    ASSERT_TRUE(WriteWholeFile((folder.path / "settings.ini").string(),
                               "# comment\r\nsite = http://file.example/\r\nnotice-server=file.example:81\nkey=FileKeyX\n"));

    // Both "--site value" and "--key=value" forms are used; they must be removed, leaving "list"
    // and "2" in their original order.
    std::vector<std::string> args = {"--site", "http://cli.example", "list", "--key=CliKeyXX", "2"};
    std::string error;
    const auto overrides = TakeSettingsOptions(args, error);
    EXPECT_TRUE(error.empty());
    EXPECT_EQ(args, (std::vector<std::string>{"list", "2"}));

    const auto env = FakeEnvironment({{"NOVEL_FOLDER", folder.path.string()}, {"NOVEL_KEY", "EnvKeyXX"}});
    // NOVEL_FOLDER replaces the "/nowhere" folder argument, so the temp settings.ini is read. The
    // notice server comes from that file, since neither the command line nor the environment sets
    // it.
    const Settings s = ResolveSettings(overrides, env, "/nowhere");
    EXPECT_EQ(s.programFolder, folder.path.string());
    EXPECT_EQ(s.siteBase, "http://cli.example");
    EXPECT_EQ(s.cipherKey, "CliKeyXX");
    EXPECT_EQ(s.noticeHost, "file.example");
    EXPECT_EQ(s.noticePort, 81);

    // With no environment, the folder argument decides where settings.ini is found.
    const Settings fromFile = ResolveSettings({}, FakeEnvironment({}), folder.path.string());
    EXPECT_EQ(fromFile.siteBase, "http://file.example");  // trailing "/" dropped
    EXPECT_EQ(fromFile.cipherKey, "FileKeyX");

    // Here there is no file and no environment, so the folder argument itself becomes
    // programFolder.
    const Settings defaults = ResolveSettings({}, FakeEnvironment({}), "/nowhere");
    EXPECT_TRUE(defaults.UsesDemoSite());
    EXPECT_TRUE(defaults.UsesDemoNotice());
    EXPECT_EQ(defaults.cipherKey, kDefaultCipherKey);
    EXPECT_EQ(defaults.programFolder, "/nowhere");
}

TEST(Settings, MissingValueIsAnError) {
    // "--site" as the last argument has no value after it, and that must set an error.
    std::vector<std::string> args = {"--site"};
    std::string error;
    TakeSettingsOptions(args, error);
    EXPECT_FALSE(error.empty());
}

TEST(Settings, HostPortSplitting) {
    std::string host;
    int port = 0;
    EXPECT_TRUE(SplitHostPort("127.0.0.1:8080", host, port));
    EXPECT_EQ(host, "127.0.0.1");
    EXPECT_EQ(port, 8080);
    // Rejected cases are a missing colon, an empty port, an empty host, port 0, port 70000 and a
    // port with a non-digit in it.
    for (const char* bad : {"host", "host:", ":80", "host:0", "host:70000", "host:8x"})
        EXPECT_FALSE(SplitHostPort(bad, host, port)) << bad;
}

}  // namespace
}  // namespace novel
