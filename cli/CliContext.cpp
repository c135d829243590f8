#include "cli/CliContext.h"

#include <cstdio>
#include <iostream>
#include <iterator>

#include "cli/TerminalText.h"
#include "net/AddressResolve.h"
#include "runtime/core/Files.h"

namespace novel::cli {

demo::DemoServer* CliContext::Demo() {
    if (!demo) {
        // On the ports the demo sources name, so that addresses printed or
        // kept by one run reach the same books in the next. A port another
        // program (a running reader) holds gives way to another: this
        // process still reaches its own library under the same addresses.
        demo::DemoSiteOptions options;
        options.port = settings.demoPort;
        options.secondPort = settings.demoSecondPort;
        options.otherPortWhenTaken = true;
        demo = std::make_unique<demo::DemoServer>(options, settings.cipherKey);
    }
    if (!demo->Ok()) {
        Fail("cannot start the demo library: " + demo->Error());
        return nullptr;
    }
    return demo.get();
}

const SourceCatalog& CliContext::Sources() {
    if (!sources_) {
        sources_ = LoadSourceCatalog(
            {UserSourcesFolder(settings.programFolder), InstalledSourcesFolder(ExecutableFolder())});
        for (const SourceError& error : sources_->errors) Fail("source skipped: " + error.Message(), 0);
    }
    return *sources_;
}

const Source& CliContext::ChosenSource() {
    if (!chosen_) {
        std::string error;
        chosen_ = novel::ChooseSource(Sources(), settings.source, error);
        if (!error.empty()) Fail(error + "; reading the built-in source instead", 0);
        // `--site` replaces the chosen source's base: its headers go there.
        if (!settings.siteBase.empty()) chosen_->base = settings.siteBase;
    }
    return *chosen_;
}

bool CliContext::ChooseSource(const std::string& nameOrFile, std::string& error) {
    Source source = novel::ChooseSource(Sources(), nameOrFile, error);
    if (!error.empty()) return false;
    if (!settings.siteBase.empty()) source.base = settings.siteBase;
    chosen_ = std::move(source);
    return true;
}

std::string CliContext::BaseOf(const Source& source) {
    const bool chosen = &source == &ChosenSource();
    bool demoFailed = false;
    const std::string base = SourceBase(source, chosen, settings.siteBase, [&](int site) {
        demo::DemoServer* server = Demo();
        demoFailed = server == nullptr;
        if (server == nullptr) return std::string();
        return site == 2 ? server->SecondBaseAddress() : server->BaseAddress();
    });
    return demoFailed ? std::string() : base;
}

std::string CliContext::SiteBase() { return BaseOf(ChosenSource()); }

const Source& CliContext::SourceFor(std::string_view address) {
    // An address on the demo library's own ports is answered by this
    // process's library: a book kept by an earlier run reads as it did.
    const Text authority = AuthorityOf(address);
    for (const int port : {settings.demoPort, settings.demoSecondPort})
        if (!demo && port > 0 && authority == "127.0.0.1:" + std::to_string(port)) Demo();
    const Source& chosen = ChosenSource();
    // The demo library's sites only answer while this process runs it.
    std::vector<Source> candidates;
    for (const Source& source : Sources().sources) {
        if (source.demoSite != 0 && !demo) continue;
        candidates.push_back(source);
        candidates.back().base = BaseOf(source);
    }
    Source withBase = chosen;
    withBase.base =
        chosen.demoSite != 0 && !demo && settings.siteBase.empty() ? std::string() : BaseOf(chosen);
    const Source& found = SourceForAddress(candidates, address, withBase);
    if (&found == &withBase) return chosen;
    for (const Source& source : Sources().sources) {
        if (source.name != found.name) continue;
        // Read whole on its first use; one that cannot be read leaves the
        // book to the chosen source.
        const SourceLoad& load = Sources().Load(source);
        if (load.Ok()) return *load.source;
        Fail("source skipped: " + load.error.Message(), 0);
        break;
    }
    return chosen;
}

std::string CliContext::Absolute(const std::string& url) {
    if (url.empty() || url.front() != '/') return url;
    const std::string base = SiteBase();
    return base.empty() ? std::string() : base + url;
}

std::string CliContext::NoticeServer() {
    if (!settings.UsesDemoNotice()) return settings.NoticeServerAddress();
    demo::DemoServer* server = Demo();
    return server != nullptr ? server->ServedAddress() : std::string();
}

FetchOptions CliContext::Fetching() const {
    FetchOptions options;
    options.limits = FetchLimitsFrom(settings);
    return options;
}

void WriteOut(std::string_view text) { WriteBytes(ToTerminal(text)); }

void WriteBytes(std::string_view bytes) { std::fwrite(bytes.data(), 1, bytes.size(), stdout); }

void WriteErr(std::string_view text) {
    const std::string shown = ToTerminal(text);
    std::fwrite(shown.data(), 1, shown.size(), stderr);
}

int Fail(std::string_view message, int code) {
    std::fflush(stdout);
    std::cerr << "novel-cli: " << ToTerminal(message) << '\n';
    return code;
}

int FetchFailed(std::string_view command, const FetchResult& fetch) {
    return Fail(std::string(command) + ": " + Abridged(fetch.finalUrl) + ": " + FetchFailureReason(fetch));
}

int UsageError(std::string_view message) {
    std::cerr << "novel-cli: " << ToTerminal(message) << "\nTry 'novel-cli --help'.\n";
    return kExitFailed;
}

std::optional<std::string> ReadInput(const std::string& path) {
    if (path != "-") return ReadWholeFile(path);
    std::string bytes{std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>()};
    if (std::cin.bad()) return std::nullopt;
    return bytes;
}

}  // namespace novel::cli
