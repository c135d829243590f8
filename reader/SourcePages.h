#pragma once

#include <atomic>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "net/FetchResult.h"
#include "net/HttpFetch.h"
#include "reader/Source.h"
#include "runtime/core/BookRows.h"
#include "runtime/core/Regex.h"
#include "runtime/core/Text.h"
#include "runtime/core/TextTable.h"

namespace novel {

// Fetching and cutting a source's pages: the encoding, the pages a site
// splits a list, a contents or a chapter over, the rows a pattern cuts.

// A page of a source's site, as its patterns read it.
struct SitePage {
    Text text;            // GBK bytes for a GBK source, else UTF-8
    FetchResult fetch;    // without the body
    std::string charset;  // the encoding the page was read in ("gbk", "utf-8", ...)
};

// One request: a GET of `address`, or a POST of `body` to it.
struct PageRequest {
    Text address;
    Text method = "GET";
    Text body;
};

// A GET of `address`.
inline PageRequest GetRequest(Text address) {
    PageRequest request;
    request.address = std::move(address);
    return request;
}

// The most pages one list, contents or chapter is joined from.
inline constexpr int kMaxJoinedPages = 50;
// The most rows one list or contents holds, its pages joined.
inline constexpr std::size_t kMaxJoinedEntries = 500000;

// What one list, contents or chapter may add up to over its joined pages:
// their bytes (by default the body cap of one fetch, for the whole) and their
// rows. Past either the run fails and nothing of it is kept.
struct JoinCaps {
    std::size_t bytes = FetchLimits{}.maxBodyBytes;
    std::size_t entries = kMaxJoinedEntries;
};

// Cuts one page of a run: under the run's limits (its stop flag and the
// scan time every page and pattern of it shares).
using PageCut = std::function<ScanStatus(const SitePage&, const ScanLimits&)>;

// Fetches one page with the source's header lines and converts it for the
// patterns: a GBK source's page stays as it is; any other page becomes
// UTF-8 from the source's encoding, or for `auto` from the charset the HTTP
// header or a <meta> in the first 4 KB declares, else GBK. Bytes not valid
// in that encoding become U+FFFD.
SitePage FetchSitePage(const Source& source, const PageRequest& request, const FetchOptions& options);

// How a page is fetched: a request in, the fetch with its body out. The
// flows fetch directly (FetchRequest); the store and the whole-book download
// fetch through the host scheduler.
using PageFetch = std::function<FetchResult(const PageRequest&)>;
// The plain fetch of a source's pages: its header lines, `options`' limits.
// `source` and `options` must outlive it.
PageFetch DirectFetch(const Source& source, const FetchOptions& options);

// A direct fetch of `request` with the source's header lines.
FetchResult FetchRequest(const Source& source, const PageRequest& request, const FetchOptions& options);

// A fetched page converted for the patterns, as FetchSitePage does.
SitePage SitePageOf(const Source& source, FetchResult fetched);

// The charset a page declares: the Content-Type header's, else one a
// <meta charset=...> or <meta http-equiv="Content-Type" content="...;
// charset=..."> in its first 4 KB names; lower case, empty when none.
std::string DeclaredCharset(std::string_view headers, std::string_view body);

// How a run of joined pages went: the fetch of the last page fetched (or of
// the one that failed), how the scans ended, and how many pages were read.
// A run whose scans did not end complete has failed too: its fetch says so
// (Cancelled when stopped, BodyTooLarge past its caps, else CutShort).
struct PagesResult {
    FetchResult fetch;
    ScanStatus scan = ScanStatus::Complete;
    int pages = 0;
    std::string charset;
};

// Fetches `first`, hands it to `onPage`, and follows `next` (group 1 of its
// first match: the address of the next page, resolved against the page's
// final address) while it names an http or https page not read before, up
// to kMaxJoinedPages and the body cap of `options` for the whole. A page
// that fails ends the run with its fetch; a scan that does not end complete
// ends it too.
PagesResult FetchJoinedPages(const Source& source, const PageRequest& first, const SourcePattern& next,
                             const FetchOptions& options, const PageCut& onPage);
// The same, each page fetched by `fetch`; `stop` ends a scan.
PagesResult FetchJoinedPages(const Source& source, const PageRequest& first, const SourcePattern& next,
                             const PageFetch& fetch, const std::atomic<bool>* stop, const PageCut& onPage,
                             JoinCaps caps = {});

// The steps of FetchJoinedPages, for a caller that fetches each page when it
// can (a chain of queued requests): hand it each page as it arrives; it says
// which page comes next, if any. `source` and `next` must outlive it.
class PageJoin {
public:
    PageJoin(const Source& source, const SourcePattern& next, const std::atomic<bool>* stop = nullptr,
             JoinCaps caps = {})
        : source_(source), next_(next), stop_(stop), caps_(caps) {}

    // `page` arrived for `request`: handed to `onPage` when it succeeded.
    // Returns the request of the next page, or nothing when the run ended.
    std::optional<PageRequest> Read(const PageRequest& request, const SitePage& page, const PageCut& onPage);
    // How the run went so far.
    const PagesResult& Result() const { return result_; }

private:
    // The run ends here; a scan not complete fails its fetch.
    std::nullopt_t End();

    const Source& source_;
    const SourcePattern& next_;
    const std::atomic<bool>* stop_;
    JoinCaps caps_;
    ScanTime time_;
    std::size_t bytes_ = 0;
    PagesResult result_;
    std::set<Text> seen_;
};

// A run's fetch made a failure when its scans did not end complete: the
// result of a stopped scan is cancelled, one past its caps too large, any
// other cut short. `detail` says more of a run past its caps.
void FailUnlessComplete(FetchResult& fetch, ScanStatus scan, std::string detail = {});

// The books `pattern` cuts from `page`, each field taken from the group
// `fields` names for it (in the order of NovelRow's fields; 0: none), in the
// program's encoding, cleaned when `clean` is set; the address resolved
// against the page's final address. Appended to `rows`.
// More rows than kMaxJoinedEntries in all end it with TooLarge.
ScanStatus CutRows(const Source& source, const SitePage& page, const SourcePattern& pattern,
                   const RowFields& fields, bool clean, NovelRows& rows, const ScanLimits& limits);

// A text the patterns cut (GBK, or UTF-8 for other sources) in the
// program's encoding.
Text ToProgramText(const Source& source, std::string_view matched);

// A captured field made plain: tags removed, entities decoded, blanks at
// either end trimmed. `utf8` says how the text is encoded.
Text CleanField(std::string_view text, bool utf8);
// Entities (&amp; &lt; &gt; &quot; &apos; &nbsp; &emsp; &#N; &#xH;) decoded.
Text DecodeEntities(std::string_view text, bool utf8);

// `text` with every match of `pattern` cut out, into `out` (left as it was
// when the scan does not end complete).
ScanStatus CutMatches(std::string_view text, const SourcePattern& pattern, Text& out,
                      const ScanLimits& limits = {});
// `text` with every match of each pattern cut out, into `out`; a scan that
// did not end complete ends it with its status.
ScanStatus RemoveMatches(std::string_view text, const std::vector<SourcePattern>& patterns, Text& out,
                         const ScanLimits& limits = {});

}  // namespace novel
