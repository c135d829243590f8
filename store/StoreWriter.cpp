#include "store/StoreWriter.h"

#include <chrono>

namespace novel {

namespace {

// Chapters indexed in one transaction: a write queued meanwhile waits for
// about this many chapters' indexing (a few milliseconds each).
constexpr std::size_t kIndexBatch = 16;
// How often an idle writer looks for chapters that other connections (a
// whole-book download) stored and left waiting for the index.
constexpr std::chrono::seconds kIdleLook{5};

}  // namespace

std::unique_ptr<StoreWriter> StoreWriter::Start(const Path& file, ProblemReport onProblem,
                                                StoreStatus& status, IndexReport onIndex) {
    StoreOpenResult opened = ChapterStore::Open(file);
    status = opened.status;
    if (!opened.store) return nullptr;
    return std::unique_ptr<StoreWriter>(
        new StoreWriter(std::move(opened.store), std::move(onProblem), std::move(onIndex)));
}

StoreWriter::StoreWriter(std::unique_ptr<ChapterStore> store, ProblemReport onProblem, IndexReport onIndex)
    : store_(std::move(store)),
      onProblem_(std::move(onProblem)),
      onIndex_(std::move(onIndex)),
      indexing_(store_->IndexState().waiting > 0),
      thread_([this] { Run(); }) {}

StoreWriter::~StoreWriter() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void StoreWriter::PutChapter(StoredChapter chapter) {
    Enqueue([chapter = std::move(chapter)](ChapterStore& store) { return store.PutChapter(chapter); }, true);
}

void StoreWriter::PutBook(StoredBook book) {
    Enqueue([book = std::move(book)](ChapterStore& store) { return store.PutBook(book); });
}

void StoreWriter::PutContents(Text book, ChapterRows chapters) {
    Enqueue([book = std::move(book), chapters = std::move(chapters)](ChapterStore& store) {
        return store.PutContents(book, chapters);
    });
}

void StoreWriter::SavePosition(Text book, ReadingPosition position) {
    Enqueue([book = std::move(book), position = std::move(position)](ChapterStore& store) {
        return store.SavePosition(book, position);
    });
}

void StoreWriter::ClearNewChapters(Text book) {
    Enqueue([book = std::move(book)](ChapterStore& store) { return store.ClearNewChapters(book); });
}

void StoreWriter::SetGroup(Text book, Text group) {
    Enqueue([book = std::move(book), group = std::move(group)](ChapterStore& store) {
        return store.SetGroup(book, group);
    });
}

void StoreWriter::PutCover(Text book, StoredCover cover) {
    Enqueue([book = std::move(book), cover = std::move(cover)](ChapterStore& store) {
        return store.PutCover(book, cover);
    });
}

void StoreWriter::Flush() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return queue_.empty() && !busy_; });
}

void StoreWriter::FlushIndex() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return queue_.empty() && !busy_ && !indexing_; });
}

void StoreWriter::Enqueue(Write write, bool storesText) {
    {
        std::lock_guard lock(mutex_);
        queue_.push_back({std::move(write), storesText});
    }
    changed_.notify_all();
}

StoreStatus StoreWriter::IndexBatch() {
    const StoreStatus status = store_->IndexWaiting(kIndexBatch);
    const IndexProgress progress = store_->IndexState();
    if (status.Ok() && onIndex_) onIndex_(progress);
    // A failed batch ends indexing until the next chapter is stored, so a
    // full disk does not keep the thread busy.
    std::lock_guard lock(mutex_);
    indexing_ = status.Ok() && progress.waiting > 0;
    return status;
}

void StoreWriter::Tell(const StoreStatus& status, std::unique_lock<std::mutex>& lock) {
    // Each reason is told once; a write that works again allows the next
    // failure to be told.
    const bool tell = !status.Ok() && status.problem != lastReported_;
    lastReported_ = status.problem;
    if (tell && onProblem_) {
        lock.unlock();
        onProblem_(status);
        lock.lock();
    }
}

void StoreWriter::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        const auto ready = [this] { return stopping_ || !queue_.empty() || indexing_; };
        if (!changed_.wait_for(lock, kIdleLook, ready)) {
            lock.unlock();
            const bool waiting = store_->IndexState().waiting > 0;
            lock.lock();
            indexing_ = indexing_ || waiting;
            continue;
        }
        if (queue_.empty() && stopping_) return;  // everything is written; the index goes on next time
        busy_ = true;
        if (queue_.empty()) {
            lock.unlock();
            const StoreStatus status = IndexBatch();
            lock.lock();
            busy_ = false;
            Tell(status, lock);
            changed_.notify_all();
            continue;
        }
        Queued queued = std::move(queue_.front());
        queue_.pop_front();
        lock.unlock();
        const StoreStatus status = queued.write(*store_);
        lock.lock();
        busy_ = false;
        if (status.Ok() && queued.storesText) indexing_ = true;
        Tell(status, lock);
        changed_.notify_all();
    }
}

}  // namespace novel
