#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "store/ChapterStore.h"

namespace novel {

// Runs the store's writes on a thread of its own, in the order they were
// asked for, on a connection of its own: a caller (the UI thread) only puts
// a write in the queue and never waits for the disk. Reads through another
// connection are never blocked by these writes (WAL).
class StoreWriter {
public:
    // Called on the writer's thread the first time a write fails for a given
    // reason (a full disk, a read-only file, ...), with the person's message.
    using ProblemReport = std::function<void(const StoreStatus&)>;

    // Opens its own connection to `file`; nothing when that cannot be opened
    // (`status` says why).
    static std::unique_ptr<StoreWriter> Start(const Path& file, ProblemReport onProblem, StoreStatus& status);
    // Writes what is still queued, then stops.
    ~StoreWriter();
    StoreWriter(const StoreWriter&) = delete;
    StoreWriter& operator=(const StoreWriter&) = delete;

    void PutChapter(StoredChapter chapter);
    void PutBook(StoredBook book);
    void PutContents(Text book, ChapterRows chapters);
    void SavePosition(Text book, ReadingPosition position);
    void ClearNewChapters(Text book);
    void SetGroup(Text book, Text group);
    void PutCover(Text book, StoredCover cover);

    // Waits until every write queued before the call is done.
    void Flush();

private:
    using Write = std::function<StoreStatus(ChapterStore&)>;
    StoreWriter(std::unique_ptr<ChapterStore> store, ProblemReport onProblem);
    void Enqueue(Write write);
    void Run();

    std::unique_ptr<ChapterStore> store_;
    ProblemReport onProblem_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Write> queue_;
    bool busy_ = false;
    bool stopping_ = false;
    StoreProblem lastReported_ = StoreProblem::None;
    std::thread thread_;
};

}  // namespace novel
