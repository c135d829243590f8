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
        if (sigaction(SIGPIPE, nullptr, &current) == 0 && current.sa_handler == SIG_DFL) signal(SIGPIPE, SIG_IGN);
    });
}

// One request as it goes out: the first, or one that follows a redirect.
struct Hop {
    Text url;           // absolute, as libcurl takes it
    bool secure = false;
    bool post = false;  // send the body with the caller's spelling of the verb
};

// What one response brought, and how long each direction has been idle.
struct Response {
    using Clock = std::chrono::steady_clock;
    CURL* easy = nullptr;
    Text body;
    bool bodyStarted = false;
    Text headers;
    std::chrono::milliseconds receiveTimeout{0};
    std::chrono::milliseconds sendTimeout{0};
    bool connected = false;
    curl_off_t uploaded = 0;
    Clock::time_point lastUpload;
    Clock::time_point lastReceive;
    const std::atomic<bool>* cancel = nullptr;
};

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

// The body ends at its first zero byte; the transfer stops there because
// nothing after it would be kept.
std::size_t OnBody(char* data, std::size_t, std::size_t size, void* user) {
    auto& response = *static_cast<Response*>(user);
    response.lastReceive = Response::Clock::now();
    if (!response.bodyStarted) {
        response.bodyStarted = true;
        curl_off_t length = -1;
        if (curl_easy_getinfo(response.easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK && length > 0) {
            response.body.reserve(static_cast<std::size_t>(std::min(length, kMaxReserveBytes)));
            AskForHugePages(response.body);
        }
    }
    const void* zero = std::memchr(data, 0, size);
    if (zero == nullptr) {
        response.body.append(data, size);
        return size;
    }
    response.body.append(data, static_cast<std::size_t>(static_cast<const char*>(zero) - data));
    return 0;
}

// Only the last response's header block is kept: a status line starts a new
// one (after an interim "100 Continue", say).
std::size_t OnHeader(char* data, std::size_t, std::size_t size, void* user) {
    auto& response = *static_cast<Response*>(user);
    response.lastReceive = Response::Clock::now();
    const std::string_view line(data, size);
    if (line.starts_with("HTTP/")) response.headers.clear();
    response.headers.append(line);
    return size;
}

// The send and receive time-outs: a transfer ends when its upload has not
// moved, or once sent, nothing has arrived, for that long. The clocks start
// when the connection is made (the connect time-out covers that part).
// libcurl's own low-speed limit stays set, but it averages over several
// seconds, so it would end a stalled transfer only some seconds late.
int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t uploadTotal, curl_off_t uploadNow) {
    auto& response = *static_cast<Response*>(user);
    if (response.cancel != nullptr && response.cancel->load()) return 1;
    const auto now = Response::Clock::now();
    if (!response.connected) {
        curl_off_t ready = 0;
        if (curl_easy_getinfo(response.easy, CURLINFO_PRETRANSFER_TIME_T, &ready) != CURLE_OK || ready <= 0) return 0;
        response.connected = true;
        response.lastUpload = now;
        response.lastReceive = std::max(response.lastReceive, now);
    }
    if (uploadNow != response.uploaded) {
        response.uploaded = uploadNow;
        response.lastUpload = now;
    }
    if (uploadNow < uploadTotal) return now - response.lastUpload > response.sendTimeout ? 1 : 0;
    return now - std::max(response.lastUpload, response.lastReceive) > response.receiveTimeout ? 1 : 0;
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

    curl_easy_setopt(h, CURLOPT_URL, hop.url.c_str());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
    curl_easy_setopt(h, CURLOPT_PATH_AS_IS, 1L);
    curl_easy_setopt(h, CURLOPT_USERAGENT, kUserAgent);
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(h, CURLOPT_BUFFERSIZE, kReadBufferBytes);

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
        if (running > 0 && curl_multi_poll(multi.get(), nullptr, 0, kPumpIntervalMs, nullptr) != CURLM_OK) break;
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

}  // namespace

Text HttpFetch(std::string_view url, Text& method, Text& headers, std::string_view body,
               const FetchOptions& options) {
    const std::optional<FetchAddress> address = FetchAddressOf(url);
    if (!address) return {};
    InitialiseOnce();

    if (ToUpperAscii(method) != "POST") method = "GET";
    const bool post = method != "GET";
    CompleteHeaders(headers, url);
    const Text plainHeaders = headers;
    Text contentLines;
    if (post && !body.empty()) {
        contentLines = Text(kFormTypeLine) + "Content-Length: " + IntToText(static_cast<long long>(body.size())) + "\r\n";
        headers += contentLines;
    }

    Hop hop{UrlOf(*address), address->secure, post};
    for (long redirects = 0;; ++redirects) {
        const HeaderList list = HeaderListOf(hop.post ? plainHeaders + contentLines : plainHeaders,
                                             hop.post && body.empty());
        if (options.cancel != nullptr && options.cancel->load()) return {};
        Response response;
        response.cancel = options.cancel;
        const Easy easy = Prepare(hop, list.get(), method, body, options, response);
        if (!easy) return {};
        // Failures end in the body received so far, possibly empty; only a
        // redirect is looked at.
        Run(easy.get(), options.pumpEvents);

        long status = 0;
        const char* next = nullptr;
        curl_easy_getinfo(easy.get(), CURLINFO_RESPONSE_CODE, &status);
        curl_easy_getinfo(easy.get(), CURLINFO_REDIRECT_URL, &next);
        const bool web = next != nullptr && (StartsWithNoCase(next, "http://") || StartsWithNoCase(next, "https://"));
        if (IsRedirect(status) && web && redirects < options.limits.maxRedirects) {
            hop.url = next;
            hop.secure = StartsWithNoCase(next, "https://");
            // As browsers do: a POST answered by 301, 302 or 303 is followed
            // by a GET; 307 and 308 repeat the request.
            if (status == 301 || status == 302 || status == 303) hop.post = false;
            continue;
        }
        if (options.responseHeaders) *options.responseHeaders = std::move(response.headers);
        // A body much shorter than announced gives back the room kept for it.
        if (response.body.capacity() > 2 * response.body.size() + 4096) response.body.shrink_to_fit();
        return std::move(response.body);
    }
}

Text HttpFetch(std::string_view url, const FetchOptions& options) {
    Text method;
    Text headers;
    return HttpFetch(url, method, headers, {}, options);
}

}  // namespace novel
