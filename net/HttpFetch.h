#pragma once

#include <atomic>
#include <functional>
#include <optional>
#include <string_view>

#include "net/FetchLimits.h"
#include "net/FetchResult.h"
#include "runtime/core/Text.h"

namespace novel {

// The three address splitters of HttpFetch.
Text HostOf(std::string_view url);
int PortOf(std::string_view url);
Text PathOf(std::string_view url);

struct FetchOptions {
    // When given, http addresses go through the proxy "host:port".
    std::optional<Text> proxy;
    // When not null, receives the raw response header block, whole.
    Text* responseHeaders = nullptr;
    // Called between reads. The UI thread passes a routine that handles its
    // pending events; a worker passes nothing and its thread never touches
    // an event loop.
    std::function<void()> pumpEvents;
    FetchLimits limits;
    // When given, https servers are verified against the certificates in this
    // PEM file instead of the system's store.
    std::optional<Text> caFile;
    // When set and it turns true, the transfer ends within about a second
    // with what was received (a program that is closing stops its workers).
    const std::atomic<bool>* cancel = nullptr;
    // When set, called before a redirect is followed, with the address it
    // leads to; false ends the fetch as cancelled. The time it takes is not
    // counted against the deadline: the host scheduler waits here for the new
    // host's turn.
    std::function<bool(std::string_view next)> beforeRedirect;
};

// One HTTP/1.1 request, and how it went. `method` is "POST" in any letter
// case for a POST; anything else becomes "GET" in the caller's variable.
// `headers` holds the caller's extra lines (each ending CR LF) and on return
// the whole block that was sent; the caller's lines go only to the first
// request's host and port, and a redirect elsewhere carries the default lines
// alone. Redirects to http and https addresses are
// followed up to the limit; the result describes the last response (its
// status, header block and the whole body, zero bytes too); one that leads
// nowhere (a redirect without a Location or to another scheme, another 3xx,
// 204 or 205) ends as Unfollowable with its body. A body or header
// block past its cap ends the fetch and nothing of the body is kept; the
// deadline bounds the whole fetch, redirects included. When the transport
// fails the body holds what had arrived. "https://" addresses are fetched
// over TLS.
FetchResult Fetch(std::string_view url, Text& method, Text& headers, std::string_view body = {},
                  const FetchOptions& options = {});

// A plain GET with the default headers.
FetchResult Fetch(std::string_view url, const FetchOptions& options = {});

// Whether two addresses go to the same host and port (the scheme's default
// port when they name none); false when either names no server.
bool SameServer(std::string_view a, std::string_view b);

// A site's own request lines (`headers`, each ending CR LF) for a request to
// `address`: all of them when it goes to the host and port of `base`, none
// elsewhere, so that a cookie or a key never reaches a host the site lists.
Text SiteHeadersFor(std::string_view headers, std::string_view base, std::string_view address);

// One HTTP/1.1 request. `method` is "POST" in any letter case for a POST;
// anything else becomes "GET" in the caller's variable. `headers` holds the
// caller's extra lines (each ending CR LF) and on return the whole block that
// was sent. Returns the whole response body (zero bytes too); the empty
// text when the request could not be made. HTTP error statuses are not looked
// at. "https://" addresses are fetched over TLS. This is the body of Fetch, so
// a body past its cap comes back as the empty text too.
Text HttpFetch(std::string_view url, Text& method, Text& headers, std::string_view body = {},
               const FetchOptions& options = {});

// A plain GET with the default headers; the body of Fetch.
Text HttpFetch(std::string_view url, const FetchOptions& options = {});

}  // namespace novel
