/*
 * Runs one sync from the command line. It checks the options, the store and the password from the
 * environment, builds a WebDAV account whose folder is the URL plus the optional remote folder,
 * and opens the chapter store. It then passes a DavClient, the places to sync and the current time
 * in milliseconds to novel::RunSync. The report is printed in a fixed order: warnings on standard
 * error, then each document sent and each change received as a tab-separated line on standard
 * output, and last either "in step" or the problem.
 */
#include <chrono>
#include <cstdlib>

#include "cli/CliArgs.h"
#include "cli/Commands.h"
#include "store/ChapterStore.h"
#include "sync/SyncLedger.h"
#include "sync/SyncRun.h"

namespace novel::cli {

// sync --url URL --user USER --remote-folder DIR (password from
// NOVEL_SYNC_PASSWORD): one sync of the shelf, the store's places and the
// reading settings; exit 0 when in step, 2 with the reason otherwise.
int RunSync(CliContext& context) {
    CliArgs args;
    std::string error;
    if (!args.Parse(context.args, {{"--url"}, {"--user"}, {"--remote-folder"}}, error))
        return UsageError("sync: " + error);
    // The store is checked before the URL and user, so a call missing both reports the store
    // first.
    if (context.storeFile.empty()) return UsageError("sync: needs --store FILE");
    const auto url = args.Value("--url"), user = args.Value("--user");
    if (!url || !user) return UsageError("sync: needs --url URL and --user USER");
    // getenv returns null only when the variable is unset; a variable set to the empty string
    // passes and becomes an empty password.
    const char* password = std::getenv("NOVEL_SYNC_PASSWORD");
    if (password == nullptr) return Fail("sync: set the password in NOVEL_SYNC_PASSWORD");

    DavAccount account;
    account.folder = *url;
    if (!account.folder.ends_with('/')) account.folder += '/';
    std::string folder = args.Value("--remote-folder").value_or("");
    while (folder.starts_with('/')) folder.erase(0, 1);
    if (!folder.empty()) account.folder += folder.ends_with('/') ? folder : folder + "/";
    account.user = *user;
    account.password = password;
    account.limits = context.Fetching().limits;

    StoreOpenResult opened = ChapterStore::Open(context.storeFile);
    if (!opened.store) return Fail("sync: " + opened.status.message);
    // places holds a raw pointer into opened.store, which stays owned by `opened` and alive until
    // this function returns, past the RunSync call.
    const SyncPlaces places{context.settings.programFolder, opened.store.get(),
                            LedgerFileFor(context.storeFile)};
    const SyncTime now = std::chrono::duration_cast<std::chrono::milliseconds>(
                             std::chrono::system_clock::now().time_since_epoch())
                             .count();
    const SyncReport report = novel::RunSync(DavClient(account), places, now);
    for (const std::string& warning : report.warnings) WriteErr("novel-cli: sync: " + warning + "\n");
    for (const std::string& name : report.sent) WriteOut("sent\t" + name + "\n");
    for (const std::string& change : report.received) WriteOut("received\t" + change + "\n");
    // Warnings, sent and received lines are printed even when the run did not end in step, so a
    // partial run's work stays visible.
    if (!report.inStep) return Fail("sync: " + report.problem);
    WriteOut("in step\n");
    return kExitOk;
}

}  // namespace novel::cli
