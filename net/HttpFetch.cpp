// One HTTP/1.1 request over libcurl. Every call makes its own handles and
// keeps no state between calls, so fetches on several threads, or one nested
// in an event handled while another waits, never meet.
//
// There is no cache anywhere on this path (libcurl keeps none), so nothing is
// sent to ask one for a fresh copy: every request goes to the server.
#include "net/HttpFetch.h"

#include <curl/curl.h>
#include <signal.h>
#include <sys/mman.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>

#include "net/AddressSplit.h"
#include "net/ConnectRoutes.h"

namespace novel {
namespace {

constexpr const char* kUserAgent = "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)";
constexpr std::string_view kAcceptLine =
    "Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, application/x-shockwave-flash, "
    "application/vnd.ms-excel, application/vnd.ms-powerpoint, application/msword, */*\r\n";
constexpr std::string_view kLanguageLine = "Accept-Language: zh-cn\r\n";
constexpr std::string_view kFormTypeLine = "Content-Type: application/x-www-form-urlencoded\r\n";

// Large reads keep a fast transfer from spending its time in the loop.
constexpr long kReadBufferBytes = 128 * 1024;
// How long a pumping fetch waits on the socket before it lets events run.
constexpr int kPumpIntervalMs = 10;
// How long after the deadline libcurl's own clock ends a transfer.
constexpr std::chrono::milliseconds kDeadlineBackstop{1000};
// An announced length is trusted for a reservation only up to this size.
constexpr curl_off_t kMaxReserveBytes = 64 * 1024 * 1024;

struct EasyDeleter {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
struct MultiDeleter {
    void operator()(CURLM* handle) const { curl_multi_cleanup(handle); }
};
struct ListDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using Easy = std::unique_ptr<CURL, EasyDeleter>;
using Multi = std::unique_ptr<CURLM, MultiDeleter>;
using HeaderList = std::unique_ptr<curl_slist, ListDeleter>;

// An easy handle attached to a multi handle for one transfer; detached
// before either is released.
class Attachment {
public:
    Attachment(CURLM* multi, CURL* easy) : multi_(multi), easy_(easy) {
        attached_ = curl_multi_add_handle(multi_, easy_) == CURLM_OK;
    }
    ~Attachment() {
        if (attached_) curl_multi_remove_handle(multi_, easy_);
    }
    Attachment(const Attachment&) = delete;
    Attachment& operator=(const Attachment&) = delete;
    bool Attached() const { return attached_; }

private:
    CURLM* multi_;
    CURL* easy_;
    bool attached_ = false;
};

void InitialiseOnce() {
    static std::once_flag once;
    std::call_once(once, [] {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        // A server that closes its end early must not end the process on our
        // next write. A handler someone else installed is left alone.
        struct sigaction current {};
        if (sigaction(SIGPIPE, nullptr, &current) == 0 && current.sa_handler == SIG_DFL)
            signal(SIGPIPE, SIG_IGN);
    });
}

// One request as it goes out: the first, or one that follows a redirect.
struct Hop {
    Text url;  // absolute, as libcurl takes it
    bool secure = false;
    bool post = false;     // send the body with the caller's spelling of the verb
    bool foreign = false;  // another host or port than the first request's: none of the caller's lines
};

using Clock = std::chrono::steady_clock;

// Why a transfer was ended from one of the callbacks rather than by libcurl.
enum class Stop {
    None,
    Idle,             // a send or receive time-out ran out
    Deadline,         // the whole fetch's deadline passed
    Cancelled,        // the caller's flag turned true
    BodyTooLarge,     // the body passed its cap
    HeadersTooLarge,  // the header block (trailers included) passed its cap
};

// What one response brought, how long each direction has been idle, the
// limits it is held to and why a callback ended it.
struct Response {
    CURL* easy = nullptr;
    Text body;
    bool bodyStarted = false;
    Text headers;
    std::size_t headerBytes = 0;  // every header line of this response, trailers and interim blocks too
    std::size_t maxBody = 0;
    std::size_t maxHeaders = 0;
    std::chrono::milliseconds receiveTimeout{0};
    std::chrono::milliseconds sendTimeout{0};
    Clock::time_point deadline;
    bool connected = false;
    curl_off_t uploaded = 0;
    HeaderList connectTo;  // where this process's own route sends the connection
    Clock::time_point lastUpload;
    Clock::time_point lastReceive;
    const std::atomic<bool>* cancel = nullptr;
    Stop stop = Stop::None;
    char error[CURL_ERROR_SIZE] = {};
};

// Ends the transfer from a callback for `why`; a capped body is let go at
// once rather than when the fetch returns.
void StopFor(Response& response, Stop why) {
    response.stop = why;
    if (why == Stop::BodyTooLarge || why == Stop::HeadersTooLarge) Text().swap(response.body);
}

// A large body is written once from start to end; taking its memory in
// huge pages spares the kernel a fault for every 4 KB of it, which costs
// more than the copy itself. Only whole huge pages inside the reservation
// are asked for; where the kernel declines, nothing changes.
void AskForHugePages(Text& body) {
    constexpr std::uintptr_t kHugePage = 2u << 20;
    if (body.capacity() < 2 * kHugePage) return;
    const auto start = reinterpret_cast<std::uintptr_t>(body.data());
    const std::uintptr_t first = (start + kHugePage - 1) & ~(kHugePage - 1);
    const std::uintptr_t last = (start + body.capacity()) & ~(kHugePage - 1);
    if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}

// Every byte of the body is kept, zero bytes too (a page with a stray zero
// byte is still the whole page). A body announced or grown past its cap ends
// the transfer, and nothing of it is kept.
std::size_t OnBody(char* data, std::size_t, std::size_t size, void* user) {
    auto& response = *static_cast<Response*>(user);
    response.lastReceive = Clock::now();
    if (!response.bodyStarted) {
        response.bodyStarted = true;
        curl_off_t length = -1;
        if (curl_easy_getinfo(response.easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK &&
            length > 0) {
            if (static_cast<std::uintmax_t>(length) > response.maxBody) {
                StopFor(response, Stop::BodyTooLarge);
                return 0;
            }
            response.body.reserve(static_cast<std::size_t>(std::min(length, kMaxReserveBytes)));
            AskForHugePages(response.body);
        }
    }
    if (size > response.maxBody - response.body.size()) {
        StopFor(response, Stop::BodyTooLarge);
        return 0;
    }
    response.body.append(data, size);
    return size;
}

// Only the last response's header block is kept: a status line starts a new
// one (after an interim "100 Continue", say).
// Every line counts toward the cap, trailers after a chunked body included.
std::size_t OnHeader(char* data, std::size_t, std::size_t size, void* user) {
    auto& response = *static_cast<Response*>(user);
    response.lastReceive = Clock::now();
    response.headerBytes += size;
    if (response.headerBytes > response.maxHeaders) {
        StopFor(response, Stop::HeadersTooLarge);
        return 0;
    }
    const std::string_view line(data, size);
    if (line.starts_with("HTTP/")) response.headers.clear();
    response.headers.append(line);
    return size;
}

// The cancel flag, the deadline, and the send and receive time-outs: a
// transfer ends when its upload has not moved, or once sent, nothing has
// arrived, for that long. The idle clocks start when the connection is made
// (the connect time-out covers that part). libcurl's own low-speed limit
// stays set, but it averages over several seconds, so it would end a stalled
// transfer only some seconds late.
int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t uploadTotal, curl_off_t uploadNow) {
    auto& response = *static_cast<Response*>(user);
    const auto stop = [&response](Stop why) {
        StopFor(response, why);
        return 1;
    };
    if (response.cancel != nullptr && response.cancel->load()) return stop(Stop::Cancelled);
    const auto now = Clock::now();
    if (now >= response.deadline) return stop(Stop::Deadline);
    if (!response.connected) {
        curl_off_t ready = 0;
        if (curl_easy_getinfo(response.easy, CURLINFO_PRETRANSFER_TIME_T, &ready) != CURLE_OK || ready <= 0)
            return 0;
        response.connected = true;
        response.lastUpload = now;
        response.lastReceive = std::max(response.lastReceive, now);
    }
    if (uploadNow != response.uploaded) {
        response.uploaded = uploadNow;
        response.lastUpload = now;
    }
    if (uploadNow < uploadTotal)
        return now - response.lastUpload > response.sendTimeout ? stop(Stop::Idle) : 0;
    const auto quiet = now - std::max(response.lastUpload, response.lastReceive);
    return quiet > response.receiveTimeout ? stop(Stop::Idle) : 0;
}

// The caller's lines with each default line added when its name is missing.
void CompleteHeaders(Text& headers, std::string_view url) {
    // A last line without its line end would run into the first added one.
    if (!headers.empty() && !headers.ends_with("\r\n")) headers += "\r\n";
    if (FindTextNoCase(headers, "Accept: ") < 0) headers += kAcceptLine;
    if (FindTextNoCase(headers, "Referer: ") < 0) {
        headers += "Referer: ";
        headers += url;
        headers += "\r\n";
    }
    if (FindTextNoCase(headers, "Accept-Language: ") < 0) headers += kLanguageLine;
}

// The header block as libcurl's list, one entry a line. The empty entries
// stop libcurl from adding lines of its own: its "Accept: */*" when the block
// has no Accept line, "Expect: 100-continue" for larger bodies, and the
// content lines of a POST that has no body.
HeaderList HeaderListOf(std::string_view block, bool emptyPost) {
    curl_slist* list = nullptr;
    auto add = [&list](const Text& line) {
        if (curl_slist* grown = curl_slist_append(list, line.c_str())) list = grown;
    };
    std::size_t start = 0;
    while (start < block.size()) {
        std::size_t end = block.find('\n', start);
        if (end == std::string_view::npos) end = block.size();
        std::string_view line = block.substr(start, end - start);
        if (line.ends_with('\r')) line.remove_suffix(1);
        if (!line.empty()) add(Text(line));
        start = end + 1;
    }
    add("Accept:");
    add("Expect:");
    if (emptyPost) {
        add("Content-Type:");
        add("Content-Length:");
    }
    return HeaderList(list);
}

// libcurl refuses blanks and control bytes in an address and would pass
// other bytes on as they are; all of them go out percent-encoded, as a
// browser sends them.
Text EncodeTarget(std::string_view path) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    Text out;
    out.reserve(path.size());
    for (const char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte >= 0x7F) {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 0x0F];
        } else {
            out += c;
        }
    }
    return out;
}

Text UrlOf(const FetchAddress& address) {
    return Text(address.secure ? "https://" : "http://") + address.host + ":" + IntToText(address.port) +
           EncodeTarget(address.path);
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && EqualsNoCase(text.substr(0, prefix.size()), prefix);
}

Easy Prepare(const Hop& hop, const curl_slist* headers, std::string_view verb, std::string_view body,
             const FetchOptions& options, Response& response) {
    Easy easy(curl_easy_init());
    if (!easy) return easy;
    CURL* h = easy.get();
    response.easy = h;
    response.receiveTimeout = std::chrono::milliseconds(options.limits.receiveTimeoutMs);
    response.sendTimeout = std::chrono::milliseconds(options.limits.sendTimeoutMs);
    response.maxBody = options.limits.maxBodyBytes;
    response.maxHeaders = options.limits.maxHeaderBytes;

    curl_easy_setopt(h, CURLOPT_URL, hop.url.c_str());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
    curl_easy_setopt(h, CURLOPT_PATH_AS_IS, 1L);
    curl_easy_setopt(h, CURLOPT_USERAGENT, kUserAgent);
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(h, CURLOPT_BUFFERSIZE, kReadBufferBytes);
    if (const Text line = ConnectToLine(hop.url); !line.empty()) {
        response.connectTo.reset(curl_slist_append(nullptr, line.c_str()));
        curl_easy_setopt(h, CURLOPT_CONNECT_TO, response.connectTo.get());
    }

    // The proxy serves http addresses only. An empty proxy keeps libcurl
    // from taking one from the environment: the fetch is direct otherwise.
    const bool proxied = options.proxy && !hop.secure;
    curl_easy_setopt(h, CURLOPT_PROXY, proxied ? options.proxy->c_str() : "");
    if (proxied) curl_easy_setopt(h, CURLOPT_NOPROXY, "");

    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    if (options.caFile) curl_easy_setopt(h, CURLOPT_CAINFO, options.caFile->c_str());

    // Besides the idle clocks of OnProgress: a transfer slower than one byte
    // a second for the receive time-out (libcurl counts whole seconds).
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, std::max(1L, options.limits.connectTimeoutMs));
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, std::max(1L, (options.limits.receiveTimeoutMs + 999) / 1000));
    // The deadline is watched in OnProgress. libcurl's own clock is the
    // backstop where no progress call comes (a name being resolved); it is
    // set a little later, since it runs on another clock than ours and must
    // not end a transfer before the deadline has passed by ours.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(response.deadline - Clock::now());
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS,
                     std::max(1L, static_cast<long>((left + kDeadlineBackstop).count())));
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, response.error);

    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &response);
    curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, OnHeader);
    curl_easy_setopt(h, CURLOPT_HEADERDATA, &response);
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, OnProgress);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, &response);
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);

    if (hop.post) {
        // The body is always given, empty or not, so libcurl never reads one
        // from elsewhere.
        curl_easy_setopt(h, CURLOPT_POST, 1L);
        curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
        curl_easy_setopt(h, CURLOPT_POSTFIELDS, body.empty() ? "" : body.data());
        if (verb != "POST") curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, Text(verb).c_str());
    }
    return easy;
}

// Runs the transfer, handing control to `pump` between reads so the calling
// thread's pending events are handled while it waits.
CURLcode RunPumping(CURL* easy, const std::function<void()>& pump) {
    Multi multi(curl_multi_init());
    if (!multi) return CURLE_OUT_OF_MEMORY;
    Attachment attachment(multi.get(), easy);
    if (!attachment.Attached()) return CURLE_FAILED_INIT;

    int running = 1;
    while (running > 0) {
        if (curl_multi_perform(multi.get(), &running) != CURLM_OK) break;
        pump();
        if (running > 0 && curl_multi_poll(multi.get(), nullptr, 0, kPumpIntervalMs, nullptr) != CURLM_OK)
            break;
    }
    CURLcode result = CURLE_RECV_ERROR;
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi.get(), &left))
        if (message->msg == CURLMSG_DONE && message->easy_handle == easy) result = message->data.result;
    return result;
}

CURLcode Run(CURL* easy, const std::function<void()>& pump) {
    return pump ? RunPumping(easy, pump) : curl_easy_perform(easy);
}

bool IsRedirect(long status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// A complete answer that holds no page and leads to none we may follow: a
// redirect left here (no Location, or to another scheme), any other 3xx,
// and "No Content".
bool LeadsNowhere(long status) { return (status >= 300 && status < 400) || status == 204 || status == 205; }

std::string UnfollowableDetail(long status, const char* next) {
    std::string detail = "HTTP " + std::to_string(status);
    if (!IsRedirect(status)) return detail;
    if (next == nullptr) return detail + " without a Location";
    std::string_view to(next);
    if (to.size() > 200) to = to.substr(0, 200);
    return detail + " to " + std::string(to);
}

// "gave up after 120 s" or "... 1500 ms".
std::string DeadlineDetail(const FetchLimits& limits) {
    const long ms = limits.deadlineMs;
    return "gave up after " +
           (ms % 1000 == 0 ? std::to_string(ms / 1000) + " s" : std::to_string(ms) + " ms");
}

// libcurl keeps its own bound on a response's header lines, below ours by
// default, and ends the transfer with a receive error that says so.
bool LibraryHeaderBound(CURLcode code, const Response& response) {
    return code == CURLE_RECV_ERROR &&
           std::string_view(response.error).find("response headers") != std::string_view::npos;
}

FetchOutcome OutcomeOf(CURLcode code, const Response& response) {
    switch (response.stop) {
        case Stop::Idle:
            return FetchOutcome::TimedOut;
        case Stop::Deadline:
            return FetchOutcome::DeadlineExceeded;
        case Stop::Cancelled:
            return FetchOutcome::Cancelled;
        case Stop::BodyTooLarge:
            return FetchOutcome::BodyTooLarge;
        case Stop::HeadersTooLarge:
            return FetchOutcome::HeadersTooLarge;
        case Stop::None:
            break;
    }
    switch (code) {
        case CURLE_OK:
            return FetchOutcome::Ok;
        case CURLE_URL_MALFORMAT:
            return FetchOutcome::BadAddress;
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
            return FetchOutcome::CannotResolve;
        case CURLE_COULDNT_CONNECT:
            return FetchOutcome::Refused;
        case CURLE_OPERATION_TIMEDOUT:
            return Clock::now() >= response.deadline ? FetchOutcome::DeadlineExceeded
                                                     : FetchOutcome::TimedOut;
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_SSL_ENGINE_NOTFOUND:
        case CURLE_SSL_ENGINE_SETFAILED:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER:
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_ENGINE_INITFAILED:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_SHUTDOWN_FAILED:
        case CURLE_SSL_CRL_BADFILE:
        case CURLE_SSL_ISSUER_ERROR:
        case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        case CURLE_SSL_INVALIDCERTSTATUS:
        case CURLE_SSL_CLIENTCERT:
        case CURLE_USE_SSL_FAILED:
            return FetchOutcome::TlsFailed;
        case CURLE_TOO_MANY_REDIRECTS:
            return FetchOutcome::TooManyRedirects;
        default:
            break;
    }
    return LibraryHeaderBound(code, response) ? FetchOutcome::HeadersTooLarge : FetchOutcome::Failed;
}

// The words of a failure: the cap or bound that was passed, else libcurl's.
std::string DetailOf(FetchOutcome outcome, CURLcode code, const Response& response,
                     const FetchLimits& limits) {
    switch (outcome) {
        case FetchOutcome::Ok:
        case FetchOutcome::Cancelled:
            return {};
        case FetchOutcome::BodyTooLarge:
            return "larger than " + SizeText(limits.maxBodyBytes);
        case FetchOutcome::HeadersTooLarge:
            if (response.stop == Stop::HeadersTooLarge)
                return "larger than " + SizeText(limits.maxHeaderBytes);
            break;
        case FetchOutcome::DeadlineExceeded:
            return DeadlineDetail(limits);
        case FetchOutcome::TimedOut:
            if (response.stop == Stop::Idle) return "the connection stood idle";
            break;
        default:
            break;
    }
    return response.error[0] != '\0' ? std::string(response.error) : std::string(curl_easy_strerror(code));
}

// Transport stops the caller or a limit asked for: a redirect is not
// followed after them.
bool StoppedOnPurpose(FetchOutcome outcome) {
    return outcome == FetchOutcome::Cancelled || outcome == FetchOutcome::DeadlineExceeded ||
           outcome == FetchOutcome::BodyTooLarge || outcome == FetchOutcome::HeadersTooLarge;
}

bool SameAddressServer(const FetchAddress& address, std::string_view other) {
    const std::optional<FetchAddress> next = FetchAddressOf(other);
    return next && next->host == address.host && next->port == address.port;
}

FetchResult Failure(FetchOutcome outcome, std::string_view url, std::string detail) {
    FetchResult result;
    result.outcome = outcome;
    result.finalUrl = Text(url);
    result.detail = std::move(detail);
    return result;
}

}  // namespace

FetchResult Fetch(std::string_view url, Text& method, Text& headers, std::string_view body,
                  const FetchOptions& options) {
    const std::optional<FetchAddress> address = FetchAddressOf(url);
    if (!address) return Failure(FetchOutcome::BadAddress, url, {});
    InitialiseOnce();
    Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(options.limits.deadlineMs);

    if (ToUpperAscii(method) != "POST") method = "GET";
    const bool post = method != "GET";
    CompleteHeaders(headers, url);
    const Text plainHeaders = headers;
    // What a redirect to another host or port carries: the defaults alone.
    Text foreignHeaders;
    CompleteHeaders(foreignHeaders, url);
    Text contentLines;
    if (post && !body.empty()) {
        contentLines = Text(kFormTypeLine) +
                       "Content-Length: " + IntToText(static_cast<long long>(body.size())) + "\r\n";
        headers += contentLines;
    }

    FetchResult result;
    result.finalUrl = Text(url);
    Hop hop{UrlOf(*address), address->secure, post};
    for (long redirects = 0;; ++redirects) {
        const Text& lines = hop.foreign ? foreignHeaders : plainHeaders;
        const HeaderList list =
            HeaderListOf(hop.post ? lines + contentLines : lines, hop.post && body.empty());
        if (options.cancel != nullptr && options.cancel->load())
            return Failure(FetchOutcome::Cancelled, result.finalUrl, {});
        if (Clock::now() >= deadline)
            return Failure(FetchOutcome::DeadlineExceeded, result.finalUrl, DeadlineDetail(options.limits));
        Response response;
        response.cancel = options.cancel;
        response.deadline = deadline;
        const Easy easy = Prepare(hop, list.get(), method, body, options, response);
        if (!easy) return Failure(FetchOutcome::Failed, result.finalUrl, "cannot start a transfer");
        const CURLcode code = Run(easy.get(), options.pumpEvents);

        const char* next = nullptr;
        result.status = 0;
        curl_easy_getinfo(easy.get(), CURLINFO_RESPONSE_CODE, &result.status);
        curl_easy_getinfo(easy.get(), CURLINFO_REDIRECT_URL, &next);
        result.outcome = OutcomeOf(code, response);
        const bool web =
            next != nullptr && (StartsWithNoCase(next, "http://") || StartsWithNoCase(next, "https://"));
        // A redirect is followed once its head has arrived, whatever became
        // of its body, unless the fetch was stopped on purpose.
        const bool redirect = IsRedirect(result.status) && web && !StoppedOnPurpose(result.outcome);
        if (redirect && redirects < options.limits.maxRedirects) {
            if (options.beforeRedirect) {
                const auto asked = Clock::now();
                if (!options.beforeRedirect(next)) return Failure(FetchOutcome::Cancelled, next, {});
                deadline += Clock::now() - asked;
            }
            hop.foreign = !SameAddressServer(*address, next);
            hop.url = next;
            hop.secure = StartsWithNoCase(next, "https://");
            result.finalUrl = next;
            // As browsers do: a POST answered by 301, 302 or 303 is followed
            // by a GET; 307 and 308 repeat the request.
            if (result.status == 301 || result.status == 302 || result.status == 303) hop.post = false;
            continue;
        }
        if (redirect) {
            result.outcome = FetchOutcome::TooManyRedirects;
            result.detail = "more than " + std::to_string(options.limits.maxRedirects);
        } else if (result.outcome == FetchOutcome::Ok && LeadsNowhere(result.status)) {
            result.outcome = FetchOutcome::Unfollowable;
            result.detail = UnfollowableDetail(result.status, next);
        } else if (result.outcome != FetchOutcome::Ok) {
            result.detail = DetailOf(result.outcome, code, response, options.limits);
        }
        if (result.outcome == FetchOutcome::BodyTooLarge || result.outcome == FetchOutcome::HeadersTooLarge)
            Text().swap(response.body);
        result.headers = std::move(response.headers);
        if (options.responseHeaders) *options.responseHeaders = result.headers;
        // A body much shorter than announced gives back the room kept for it.
        if (response.body.capacity() > 2 * response.body.size() + 4096) response.body.shrink_to_fit();
        result.body = std::move(response.body);
        return result;
    }
}

FetchResult Fetch(std::string_view url, const FetchOptions& options) {
    Text method;
    Text headers;
    return Fetch(url, method, headers, {}, options);
}

bool SameServer(std::string_view a, std::string_view b) {
    const std::optional<FetchAddress> first = FetchAddressOf(a);
    return first && SameAddressServer(*first, b);
}

Text SiteHeadersFor(std::string_view headers, std::string_view base, std::string_view address) {
    return SameServer(base, address) ? Text(headers) : Text();
}

Text HttpFetch(std::string_view url, Text& method, Text& headers, std::string_view body,
               const FetchOptions& options) {
    return Fetch(url, method, headers, body, options).body;
}

Text HttpFetch(std::string_view url, const FetchOptions& options) { return Fetch(url, options).body; }

}  // namespace novel
