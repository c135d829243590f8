#pragma once

#include <string>

#include "sync/DavClient.h"

namespace novel::test {

// The account the sync tests' servers are started with, at `server`'s
// folder "novel".
inline DavAccount AccountAt(const std::string& server, const std::string& password = "secret-pass") {
    DavAccount account;
    account.folder = server + "/novel/";
    account.user = "reader";
    account.password = password;
    account.limits.connectTimeoutMs = 3000;
    account.limits.deadlineMs = 10000;
    return account;
}

}  // namespace novel::test
