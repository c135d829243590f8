// WebDAV over libcurl, for the synced documents. Unlike the site fetch it
// sends any verb, never follows a redirect and sends no browser lines: a
// WebDAV server is the user's own, and what goes to it is only ours.
#include "sync/DavClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <mutex>

#include "net/AddressSplit.h"

namespace novel {
namespace {

// Lets unique_ptr free the whole header list once the request is done.
struct ListDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

// Filled by both callbacks during one transfer. maxBody caps the body, and tooLarge records that
// the cap stopped it.
struct Received {
    Text body;
    Text headers;
    std::size_t maxBody = 0;
    bool tooLarge = false;
};

std::size_t OnBody(char* data, std::size_t, std::size_t size, void* user) {
    auto& received = *static_cast<Received*>(user);
    // The body never grows past maxBody, so the subtraction cannot wrap. With maxBody 100, a body
    // of 90 and a chunk of 20, 20 > 10 and the transfer stops.
    if (size > received.maxBody - received.body.size()) {
        received.tooLarge = true;
        // The partial body's memory is released. Returning anything other than `size` makes
        // libcurl abort the transfer.
        Text().swap(received.body);
        return 0;
    }
    received.body.append(data, size);
    return size;
}

std::size_t OnHeader(char* data, std::size_t, std::size_t size, void* user) {
    auto& received = *static_cast<Received*>(user);
    const std::string_view line(data, size);
    // A new status line starts a new header block, so only the last response's headers are kept
    // (for example, after an auth challenge is answered).
    if (line.starts_with("HTTP/")) received.headers.clear();
    // Header blocks are capped at 1 MiB; returning 0 aborts the transfer.
    if (received.headers.size() + size > (std::size_t{1} << 20)) return 0;
    received.headers.append(line);
    return size;
}

// libcurl codes not listed here all count as a generic failure.
FetchOutcome OutcomeOf(CURLcode code) {
    switch (code) {
        case CURLE_OK:
            return FetchOutcome::Ok;
        case CURLE_URL_MALFORMAT:
        case CURLE_UNSUPPORTED_PROTOCOL:
            return FetchOutcome::BadAddress;
        case CURLE_COULDNT_RESOLVE_HOST:
            return FetchOutcome::CannotResolve;
        case CURLE_COULDNT_CONNECT:
            return FetchOutcome::Refused;
        case CURLE_OPERATION_TIMEDOUT:
            return FetchOutcome::TimedOut;
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_ISSUER_ERROR:
        case CURLE_SSL_INVALIDCERTSTATUS:
            return FetchOutcome::TlsFailed;
        default:
            return FetchOutcome::Failed;
    }
}

// The value of the header `name` in a response header block, trimmed.
Text HeaderValue(std::string_view block, std::string_view name) {
    std::size_t start = 0;
    while (start < block.size()) {
        std::size_t end = block.find('\n', start);
        if (end == std::string_view::npos) end = block.size();
        std::string_view line = block.substr(start, end - start);
        start = end + 1;
        const std::size_t colon = line.find(':');
        // Lines with no colon, such as the status line, and headers with other names are skipped.
        // Names compare without regard to case, and the first match wins.
        if (colon == std::string_view::npos || !EqualsNoCase(line.substr(0, colon), name)) continue;
        line.remove_prefix(colon + 1);
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.remove_suffix(1);
        return Text(line);
    }
    return {};
}

// A textual check of the host as given. Brackets are allowed around ::1, and any address starting
// with "127." counts as loopback.
bool IsLoopbackHost(std::string_view host) {
    return host == "localhost" || host == "::1" || host == "[::1]" || host.starts_with("127.");
}

// The local name of a tag ("D:getetag" -> "getetag").
std::string_view LocalName(std::string_view tag) {
    const std::size_t colon = tag.find(':');
    return colon == std::string_view::npos ? tag : tag.substr(colon + 1);
}

// "%2F" and the like back to bytes, for comparing hrefs with names.
Text PercentDecoded(std::string_view text) {
    Text out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // An escape needs two hex digits after the percent sign; otherwise the percent sign is
        // kept as it is.
        if (text[i] == '%' && i + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
            out += static_cast<char>(std::stoi(std::string(text.substr(i + 1, 2)), nullptr, 16));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// Only the five named XML entities are replaced. Any other `&...;` sequence is copied unchanged,
// and an `&` with no later `;` is copied as a single character.
Text XmlUnescaped(std::string_view text) {
    Text out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '&') {
            out += text[i];
            continue;
        }
        const std::size_t end = text.find(';', i);
        if (end == std::string_view::npos) {
            out += text[i];
            continue;
        }
        const std::string_view entity = text.substr(i + 1, end - i - 1);
        if (entity == "quot")
            out += '"';
        else if (entity == "amp")
            out += '&';
        else if (entity == "lt")
            out += '<';
        else if (entity == "gt")
            out += '>';
        else if (entity == "apos")
            out += '\'';
        else
            out += Text(text.substr(i, end - i + 1));
        i = end;
    }
    return out;
}

// The path of an href, which may be a whole address or a path.
std::string_view HrefPath(std::string_view href) {
    const std::size_t scheme = href.find("://");
    if (scheme == std::string_view::npos) return href;
    const std::size_t slash = href.find('/', scheme + 3);
    return slash == std::string_view::npos ? std::string_view("/") : href.substr(slash);
}

}  // namespace

std::string DavAddressProblem(std::string_view folder) {
    const bool secure = folder.starts_with("https://");
    if (!secure && !folder.starts_with("http://")) return "the sync address must start with https://";
    // Both accepted schemes contain "://", so this find cannot miss.
    const std::size_t hostStart = folder.find("://") + 3;
    const std::string_view rest = folder.substr(hostStart);
    const std::string_view authority = rest.substr(0, rest.find('/'));
    if (authority.find('@') != std::string_view::npos)
        return "the sync address must not hold a user or password; give them apart";
    const std::optional<FetchAddress> address = FetchAddressOf(folder);
    if (!address || address->host.empty()) return "the sync address names no server";
    if (!secure && !IsLoopbackHost(address->host))
        return "the sync address must start with https:// (http:// is for loopback servers only)";
    return {};
}

// Returns an empty string for a completed request with a 2xx status. A few statuses get their own
// wording, and the rest are grouped into server errors, redirects (never followed) and anything
// else non-2xx. Failures below HTTP reuse the site fetch's wording; TLS failures use their own
// text together with libcurl's detail.
std::string DavFailureReason(const DavReply& reply) {
    if (reply.outcome == FetchOutcome::Ok) {
        switch (reply.status) {
            case 401:
                return "401 wrong user or password";
            case 403:
                return "403 the server refuses access to the folder";
            case 404:
                return "404 no such folder or document";
            case 409:
                return "409 the folder's parent does not exist";
            case 412:
                return "412 changed by another machine";
            case 507:
                return "507 the server is out of space";
            default:
                break;
        }
        if (reply.status >= 500) return std::to_string(reply.status) + " server error";
        if (reply.status >= 300 && reply.status < 400)
            return std::to_string(reply.status) + " the server redirects; give the address it leads to";
        if (reply.status < 200 || reply.status >= 300) return "HTTP " + std::to_string(reply.status);
        return {};
    }
    FetchResult as;
    as.outcome = reply.outcome;
    as.detail = reply.detail;
    if (reply.outcome == FetchOutcome::TlsFailed) return "bad certificate or TLS failure: " + reply.detail;
    return FetchFailureReason(as);
}

// Global libcurl setup runs once per process, whichever client is built first. Copies of a client
// share one easy handle, which is cleaned up with the last copy.
DavClient::DavClient(DavAccount account) : account_(std::move(account)) {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    handle_ = std::shared_ptr<void>(curl_easy_init(), [](void* handle) {
        if (handle != nullptr) curl_easy_cleanup(handle);
    });
}

// The name is appended to the folder exactly as given, after a single separating slash.
Text DavClient::Address(std::string_view name) const {
    Text url = account_.folder;
    if (!url.ends_with('/')) url += '/';
    url += name;
    return url;
}

// Every request, whatever its verb, passes the address check first, so a bad folder fails here
// with BadAddress before any connection.
DavReply DavClient::Send(std::string_view method, const Text& url, const std::vector<std::string>& headers,
                         std::string_view body, std::size_t maxBytes) const {
    DavReply reply;
    if (const std::string problem = DavAddressProblem(url); !problem.empty()) {
        reply.outcome = FetchOutcome::BadAddress;
        reply.detail = problem;
        return reply;
    }
    if (!handle_) return reply;
    CURL* h = handle_.get();
    // Every option is set anew; the connection stays open for the next call.
    curl_easy_reset(h);
    Received received;
    received.maxBody = maxBytes;
    char error[CURL_ERROR_SIZE] = {};
    curl_slist* list = nullptr;
    for (const std::string& line : headers) list = curl_slist_append(list, line.c_str());
    // An empty Expect header stops libcurl from waiting for a 100-continue before sending a body.
    list = curl_slist_append(list, "Expect:");
    std::unique_ptr<curl_slist, ListDeleter> headerList(list);
    const Text verb(method);

    curl_easy_setopt(h, CURLOPT_URL, url.c_str());
    // Only http and https are allowed, the empty proxy string makes libcurl ignore proxy settings
    // from the environment, and NOSIGNAL keeps libcurl from using signals for timeouts.
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_PROXY, "");
    // The custom request string sends any verb, including PROPFIND, MKCOL and DELETE.
    curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, verb.c_str());
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, headerList.get());
    curl_easy_setopt(h, CURLOPT_USERNAME, account_.user.c_str());
    curl_easy_setopt(h, CURLOPT_PASSWORD, account_.password.c_str());
    curl_easy_setopt(h, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_BASIC));
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    if (account_.caFile) curl_easy_setopt(h, CURLOPT_CAINFO, account_.caFile->c_str());
    // The max keeps every timeout at least 1 ms even when a limit is zero or negative.
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, std::max(1L, account_.limits.connectTimeoutMs));
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, std::max(1L, account_.limits.deadlineMs));
    // A transfer slower than 1 byte/s for the receive timeout, rounded up to whole seconds, is
    // aborted: 2500 ms becomes 3 s, and 0 becomes 1 s.
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME,
                     std::max(1L, (account_.limits.receiveTimeoutMs + 999) / 1000));
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, error);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &received);
    curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, OnHeader);
    curl_easy_setopt(h, CURLOPT_HEADERDATA, &received);
    // Only PUT and PROPFIND carry a body. The explicit size lets the body hold zero bytes, and an
    // empty body is passed as "" rather than a possibly null pointer.
    if (method == "PUT" || method == "PROPFIND") {
        curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
        curl_easy_setopt(h, CURLOPT_POSTFIELDS, body.empty() ? "" : body.data());
    }

    const CURLcode code = curl_easy_perform(h);
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &reply.status);
    // A body over the cap is reported as too large, whatever code libcurl returned for the abort.
    // Other failures take libcurl's error buffer, or the text for its code when the buffer is
    // empty.
    reply.outcome = received.tooLarge ? FetchOutcome::BodyTooLarge : OutcomeOf(code);
    if (reply.outcome == FetchOutcome::BodyTooLarge)
        reply.detail = "larger than " + SizeText(maxBytes);
    else if (reply.outcome != FetchOutcome::Ok)
        reply.detail = error[0] != '\0' ? std::string(error) : std::string(curl_easy_strerror(code));
    // The ETag is read even on failure; it is empty when the header is absent.
    reply.etag = HeaderValue(received.headers, "ETag");
    reply.body = std::move(received.body);
    return reply;
}

// PROPFIND with Depth 1 asks for the folder and its direct members only, requesting each one's
// ETag and resource type.
DavListing DavClient::List() const {
    static constexpr std::string_view kAsk =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
        "<D:propfind xmlns:D=\"DAV:\"><D:prop><D:getetag/><D:resourcetype/></D:prop></D:propfind>\n";
    DavListing listing;
    Text folder = account_.folder;
    if (!folder.ends_with('/')) folder += '/';
    listing.reply = Send("PROPFIND", folder, {"Depth: 1", "Content-Type: application/xml; charset=utf-8"},
                         kAsk, account_.limits.maxBodyBytes);
    if (!listing.reply.Succeeded()) return listing;
    // A completed request with any status other than 207 Multi-Status is not treated as a WebDAV
    // listing.
    if (listing.reply.status != 207) {
        listing.problem =
            "the server does not speak WebDAV (HTTP " + std::to_string(listing.reply.status) + ")";
        return listing;
    }
    const std::optional<FetchAddress> address = FetchAddressOf(folder);
    // Hrefs are made relative to the folder's path, or to "/" when the address cannot be split.
    ParseListing(listing.reply.body, address ? std::string_view(address->path) : std::string_view("/"),
                 listing.entries, listing.problem);
    return listing;
}

DavReply DavClient::Get(std::string_view name, std::size_t maxBytes) const {
    return Send("GET", Address(name), {}, {}, maxBytes);
}

DavReply DavClient::Put(std::string_view name, std::string_view body, const DavCondition& condition) const {
    std::vector<std::string> headers{"Content-Type: application/json"};
    // A non-empty If-Match makes the server refuse with 412 when the document has changed since
    // that ETag was read. If-None-Match: * makes it refuse when the document already exists.
    if (!condition.ifMatch.empty()) headers.push_back("If-Match: " + condition.ifMatch);
    if (condition.mustBeNew) headers.push_back("If-None-Match: *");
    // Replies to PUT, DELETE and MKCOL are small, so their bodies are capped at 1 MiB.
    return Send("PUT", Address(name), headers, body, std::size_t{1} << 20);
}

DavReply DavClient::Delete(std::string_view name) const {
    return Send("DELETE", Address(name), {}, {}, std::size_t{1} << 20);
}

DavReply DavClient::MakeFolder() const {
    Text folder = account_.folder;
    if (!folder.ends_with('/')) folder += '/';
    return Send("MKCOL", folder, {}, {}, std::size_t{1} << 20);
}

// Returns false only when the text has no "multistatus" in it; otherwise it returns true, even
// with no entries. Entries are cleared first in every case.
bool ParseListing(std::string_view xml, std::string_view folderPath, std::vector<DavEntry>& entries,
                  std::string& problem) {
    entries.clear();
    if (xml.find("multistatus") == std::string_view::npos) {
        problem = "the folder listing is not a WebDAV multistatus document";
        return false;
    }
    // The folder path is decoded so it compares with decoded hrefs.
    const Text folder = PercentDecoded(folderPath);
    // Walks the tags; a response's href, getetag and collection are noted
    // until its closing tag.
    DavEntry current;
    bool inResponse = false;
    std::string_view open;  // the local name of the innermost open element with text
    std::size_t textStart = 0;
    // A scan from tag to tag rather than a full XML parse. The text between an opening tag and the
    // next closing tag is the element's text.
    for (std::size_t at = xml.find('<'); at != std::string_view::npos; at = xml.find('<', at + 1)) {
        const std::size_t end = xml.find('>', at);
        if (end == std::string_view::npos) break;
        std::string_view tag = xml.substr(at + 1, end - at - 1);
        // Processing instructions and comments or declarations are skipped.
        if (tag.starts_with('?') || tag.starts_with('!')) continue;
        const bool closing = tag.starts_with('/');
        const bool selfClosing = tag.ends_with('/');
        if (closing) tag.remove_prefix(1);
        if (selfClosing) tag.remove_suffix(1);
        // Namespace prefixes are dropped, so D:href and d:href are read alike.
        const std::string_view name = LocalName(tag.substr(0, tag.find_first_of(" \t\r\n")));
        if (!closing) {
            if (name == "response") {
                inResponse = true;
                current = DavEntry{};
            } else if (name == "collection" && inResponse) {
                current.folder = true;
            }
            open = name;
            textStart = end + 1;
            continue;
        }
        const std::string_view text = xml.substr(textStart, at - textStart);
        // Text is taken only when the closing tag matches the innermost opened one with no tag in
        // between, because any closing tag clears `open`.
        if (inResponse && name == "href" && open == "href") {
            const Text path = PercentDecoded(HrefPath(Text(XmlUnescaped(text))));
            // With folder "/dav/novel/", the href "/dav/novel/a.json" gives "a.json",
            // "/dav/novel/sub/" gives "sub", and hrefs outside the folder give an empty name.
            Text relative = path.starts_with(folder) ? path.substr(folder.size()) : Text();
            if (relative.ends_with('/')) relative.pop_back();
            current.name = relative;
        } else if (inResponse && name == "getetag" && open == "getetag") {
            current.etag = XmlUnescaped(text);
        } else if (name == "response") {
            inResponse = false;
            // The folder's own response has an empty relative name and is left out, as is any
            // response outside the folder.
            if (!current.name.empty()) entries.push_back(current);
        }
        open = {};
    }
    return true;
}

}  // namespace novel
