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
    // Called on the writer's thread after each batch of chapters indexed.
    using IndexReport = std::function<void(const IndexProgress&)>;

    // Opens its own connection to `file`; nothing when that cannot be opened
    // (`status` says why). Chapters waiting for the full-text index (stored
    // since, or by a build before the index, or by another connection, which
    // an idle writer looks for every few seconds) are indexed in small
    // batches whenever no write is queued, so writes never wait long behind
    // them.
    static std::unique_ptr<StoreWriter> Start(const Path& file, ProblemReport onProblem, StoreStatus& status,
                                              IndexReport onIndex = {});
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
    // Waits until, besides, every chapter stored is in the full-text index
    // (or indexing failed and was told).
    void FlushIndex();

private:
    using Write = std::function<StoreStatus(ChapterStore&)>;
    struct Queued {
        Write write;
        bool storesText = false;  // leaves a chapter waiting for the index
    };
    StoreWriter(std::unique_ptr<ChapterStore> store, ProblemReport onProblem, IndexReport onIndex);
    void Enqueue(Write write, bool storesText = false);
    void Run();
    StoreStatus IndexBatch();
    // Tells a failed write once per reason; called with `lock` held.
    void Tell(const StoreStatus& status, std::unique_lock<std::mutex>& lock);

    std::unique_ptr<ChapterStore> store_;
    ProblemReport onProblem_;
    IndexReport onIndex_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Queued> queue_;
    bool busy_ = false;
    bool indexing_ = false;  // chapters wait for the index
    bool stopping_ = false;
    StoreProblem lastReported_ = StoreProblem::None;
    std::thread thread_;
};

}  // namespace novel
