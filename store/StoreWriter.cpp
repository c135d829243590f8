#include "store/StoreWriter.h"

namespace novel {

std::unique_ptr<StoreWriter> StoreWriter::Start(const Path& file, ProblemReport onProblem,
                                                StoreStatus& status) {
    StoreOpenResult opened = ChapterStore::Open(file);
    status = opened.status;
    if (!opened.store) return nullptr;
    return std::unique_ptr<StoreWriter>(new StoreWriter(std::move(opened.store), std::move(onProblem)));
}

StoreWriter::StoreWriter(std::unique_ptr<ChapterStore> store, ProblemReport onProblem)
    : store_(std::move(store)), onProblem_(std::move(onProblem)), thread_([this] { Run(); }) {}

StoreWriter::~StoreWriter() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void StoreWriter::PutChapter(StoredChapter chapter) {
    Enqueue([chapter = std::move(chapter)](ChapterStore& store) { return store.PutChapter(chapter); });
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

void StoreWriter::Enqueue(Write write) {
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(write));
    }
    changed_.notify_all();
}

void StoreWriter::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (queue_.empty()) return;  // stopping, and everything is written
        Write write = std::move(queue_.front());
        queue_.pop_front();
        busy_ = true;
        lock.unlock();
        const StoreStatus status = write(*store_);
        lock.lock();
        busy_ = false;
        // Each reason is told once; a write that works again allows the
        // next failure to be told.
        const bool tell = !status.Ok() && status.problem != lastReported_;
        lastReported_ = status.problem;
        if (tell && onProblem_) {
            lock.unlock();
            onProblem_(status);
            lock.lock();
        }
        changed_.notify_all();
    }
}

}  // namespace novel
