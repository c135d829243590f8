/*
 * Runs a chapter worker's page write under the lock unless a newer request's page was already
 * written.
 */
#include "app/ChapterRequests.h"

namespace novel::app {

void ChapterRequests::WriteUnlessSuperseded(std::uint64_t request, const std::function<void()>& write) {
    std::lock_guard lock(writing_);
    if (request < written_) return;
    write();
    written_ = request;
}

}  // namespace novel::app
