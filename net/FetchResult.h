#pragma once

#include <string>

#include "runtime/core/Text.h"

namespace novel {

// How the transport part of one fetch ended. A response of any HTTP status
// is `Ok` here; the status is judged by FetchResult::Succeeded.
enum class FetchOutcome {
    Ok,                // a complete response arrived
    BadAddress,        // not an http or https address
    CannotResolve,     // the host name has no address
    Refused,           // no connection could be made
    TimedOut,          // the connect, send or receive time-out ran out
    DeadlineExceeded,  // the whole fetch took longer than its deadline
    TlsFailed,         // the TLS handshake or the certificate check failed
    BodyTooLarge,      // the body passed its size cap
    HeadersTooLarge,   // the response header block passed its size cap
    TooManyRedirects,  // more redirects than allowed, or a redirect loop
    Unfollowable,      // an answer with no page that leads to none: a redirect without a Location or
                       // to another scheme, another 3xx, 204 or 205
    Cancelled,         // the caller's cancel flag was set
    CutShort,          // the page came, but its patterns could not read it to its end
    Failed,            // any other transport failure (a connection cut, ...)
};

// Everything one fetch brought back.
struct FetchResult {
    FetchOutcome outcome = FetchOutcome::Failed;
    long status = 0;     // HTTP status of the last response; 0 when none came
    Text headers;        // the last response's header block, whole
    Text body;           // every byte, zero bytes too; empty after a cap was passed
    Text finalUrl;       // the address of the last request, after redirects
    std::string detail;  // the transport's own words on a failure (English), may be empty

    // A complete response whose status is not an error (below 400).
    bool Succeeded() const { return outcome == FetchOutcome::Ok && status > 0 && status < 400; }
};

// One line for a person, in English, saying why a fetch did not succeed:
// "connection refused", "timed out", "HTTP 404 Not Found", "the page is
// larger than 128 MiB", ... Empty when the fetch succeeded.
std::string FetchFailureReason(const FetchResult& result);

// The same for the windows, as a short GBK text from the program's texts
// ("无法连接到网站", "连接超时", "网站返回错误 404", "页面太大", ...). Empty
// when the fetch succeeded.
Text FetchFailureMessage(const FetchResult& result);

}  // namespace novel
