/*
 * Turns a FetchResult that did not succeed into words: an English line for logs, or a text from
 * the program's texts for the windows. A complete response with status 400 or more is told by its
 * status, and any other failure by its transport outcome. A success gives nothing.
 */
#include "net/FetchResult.h"

#include "runtime/core/Texts.h"

namespace novel {
namespace {

// The status line's words after the code ("Not Found"), or nothing.
std::string_view ReasonPhrase(std::string_view headers) {
    // For "HTTP/1.1 404 Not Found\r\n..." the line ends at the first CR or LF, the code follows
    // the first space and the phrase follows the second, giving "Not Found"; an empty block gives
    // an empty line and so nothing.
    const std::size_t end = headers.find_first_of("\r\n");
    const std::string_view line = headers.substr(0, end);
    const std::size_t code = line.find(' ');
    if (code == std::string_view::npos) return {};
    const std::size_t phrase = line.find(' ', code + 1);
    // A status line with a code but no phrase, such as "HTTP/1.1 200", has no second space and
    // gives nothing.
    return phrase == std::string_view::npos ? std::string_view() : line.substr(phrase + 1);
}

const char* OutcomeWords(FetchOutcome outcome) {
    switch (outcome) {
        case FetchOutcome::Ok:
            // Reached only for an Ok outcome that is neither a success nor an HTTP error, which
            // means a status of 0 or below.
            return "no HTTP status came back";
        case FetchOutcome::BadAddress:
            return "not an http or https address";
        case FetchOutcome::CannotResolve:
            return "cannot resolve the host name";
        case FetchOutcome::Refused:
            return "connection refused";
        case FetchOutcome::TimedOut:
            return "timed out";
        case FetchOutcome::DeadlineExceeded:
            return "the fetch took too long";
        case FetchOutcome::TlsFailed:
            return "secure connection failed";
        case FetchOutcome::BodyTooLarge:
            return "the page is too large";
        case FetchOutcome::HeadersTooLarge:
            return "the response header block is too large";
        case FetchOutcome::TooManyRedirects:
            return "too many redirects";
        case FetchOutcome::Unfollowable:
            return "the answer holds no page to follow";
        case FetchOutcome::Cancelled:
            return "cancelled";
        case FetchOutcome::CutShort:
            return "the page could not be read to its end";
        case FetchOutcome::Failed:
            break;
    }
    // Failed, and any value the switch does not list, fall through to this.
    return "network error";
}

std::string_view OutcomeText(FetchOutcome outcome) {
    switch (outcome) {
        case FetchOutcome::BadAddress:
            return texts::kFetchBadAddress;
        case FetchOutcome::CannotResolve:
            return texts::kFetchCannotResolve;
        case FetchOutcome::Refused:
            return texts::kFetchRefused;
        case FetchOutcome::TimedOut:
            return texts::kFetchTimedOut;
        case FetchOutcome::DeadlineExceeded:
            return texts::kFetchDeadlineExceeded;
        case FetchOutcome::TlsFailed:
            return texts::kFetchTlsFailed;
        case FetchOutcome::BodyTooLarge:
            return texts::kFetchBodyTooLarge;
        case FetchOutcome::HeadersTooLarge:
            return texts::kFetchHeadersTooLarge;
        case FetchOutcome::TooManyRedirects:
            return texts::kFetchTooManyRedirects;
        case FetchOutcome::Unfollowable:
            return texts::kFetchUnfollowable;
        case FetchOutcome::Cancelled:
            return texts::kFetchCancelled;
        case FetchOutcome::CutShort:
            return texts::kFetchCutShort;
        case FetchOutcome::Ok:
        case FetchOutcome::Failed:
            break;
    }
    // Ok lands here too, for the same statusless case as in OutcomeWords.
    return texts::kFetchFailed;
}

// A complete response with an error status.
bool HttpError(const FetchResult& result) {
    return result.outcome == FetchOutcome::Ok && result.status >= 400;
}

}  // namespace

std::string FetchFailureReason(const FetchResult& result) {
    if (result.Succeeded()) return {};
    if (HttpError(result)) {
        std::string reason = "HTTP " + std::to_string(result.status);
        const std::string_view phrase = ReasonPhrase(result.headers);
        if (!phrase.empty()) reason += " " + std::string(phrase);
        return reason;
    }
    std::string reason = OutcomeWords(result.outcome);
    // The transport's own words follow a colon, as in "timed out: the connection stood idle".
    if (!result.detail.empty()) reason += ": " + result.detail;
    return reason;
}

Text FetchFailureMessage(const FetchResult& result) {
    if (result.Succeeded()) return {};
    // The window text carries only the status number, without the reason phrase or the transport's
    // detail.
    if (HttpError(result)) return Text(texts::kFetchHttpErrorPrefix) + IntToText(result.status);
    return Text(OutcomeText(result.outcome));
}

}  // namespace novel
