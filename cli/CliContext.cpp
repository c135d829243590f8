#include "cli/CliContext.h"

#include <cstdio>
#include <iostream>
#include <iterator>

#include "runtime/core/Files.h"

namespace novel::cli {

demo::DemoServer* CliContext::Demo() {
    if (!demo) demo = std::make_unique<demo::DemoServer>(demo::DemoSiteOptions{}, settings.cipherKey);
    if (!demo->Ok()) {
        Fail("cannot start the demo library: " + demo->Error());
        return nullptr;
    }
    return demo.get();
}

std::string CliContext::SiteBase() {
    if (!settings.UsesDemoSite()) return settings.siteBase;
    demo::DemoServer* server = Demo();
    return server != nullptr ? server->BaseAddress() : std::string();
}

std::string CliContext::Absolute(const std::string& url) {
    if (url.empty() || url.front() != '/') return url;
    const std::string base = SiteBase();
    return base.empty() ? std::string() : base + url;
}

std::string CliContext::NoticeServer() {
    if (!settings.UsesDemoNotice()) return settings.NoticeServerAddress();
    demo::DemoServer* server = Demo();
    return server != nullptr ? server->BaseAddress() : std::string();
}

FetchOptions CliContext::Fetching() const {
    FetchOptions options;
    options.limits = FetchLimitsFrom(settings);
    return options;
}

void WriteOut(std::string_view bytes) { std::fwrite(bytes.data(), 1, bytes.size(), stdout); }

int Fail(std::string_view message, int code) {
    std::fflush(stdout);
    std::cerr << "novel-cli: " << message << '\n';
    return code;
}

int FetchFailed(std::string_view command, const FetchResult& fetch) {
    return Fail(std::string(command) + ": " + fetch.finalUrl + ": " + FetchFailureReason(fetch));
}

int UsageError(std::string_view message) {
    std::cerr << "novel-cli: " << message << "\nTry 'novel-cli --help'.\n";
    return kExitFailed;
}

std::optional<std::string> ReadInput(const std::string& path) {
    if (path != "-") return ReadWholeFile(path);
    std::string bytes{std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>()};
    if (std::cin.bad()) return std::nullopt;
    return bytes;
}

}  // namespace novel::cli
