/*
 * Writes a zip archive with libzip, pulling each entry's bytes from an EntrySource only while the
 * archive is written. Add wraps the source in a Stream and registers StreamCallback over it.
 * libzip calls that callback during Close, so each Stream must stay alive in streams_ until then.
 * Create must come before Add. The destructor discards an archive that was never closed.
 */
#include "export/ZipWriter.h"

#include <zip.h>

#include <algorithm>
#include <cstring>

namespace novel {

// The chunk holds the last bytes taken from the source, and offset counts how many of them libzip
// already has. The error field is what ZIP_SOURCE_ERROR reports.
struct ZipWriter::Stream {
    std::unique_ptr<EntrySource> source;
    std::string chunk;
    std::size_t offset = 0;
    zip_error_t error;
};

ZipWriter::ZipWriter() = default;

ZipWriter::~ZipWriter() {
    if (zip_) zip_discard(zip_);
    for (auto& stream : streams_) zip_error_fini(&stream->error);
}

bool ZipWriter::Create(const Path& path, int& sysError) {
    int code = 0;
    zip_ = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (zip_) return true;
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    sysError = zip_error_code_system(&error);
    zip_error_fini(&error);
    return false;
}

namespace {

zip_int64_t StreamCallback(void* userdata, void* data, zip_uint64_t length, zip_source_cmd_t command) {
    ZipWriter::Stream& stream = *static_cast<ZipWriter::Stream*>(userdata);
    switch (command) {
        case ZIP_SOURCE_OPEN:
            stream.chunk.clear();
            stream.offset = 0;
            // A failed Open is reported as cancelled, and the archive write then fails.
            if (stream.source->Open()) return 0;
            zip_error_set(&stream.error, ZIP_ER_CANCELLED, 0);
            return -1;
        case ZIP_SOURCE_READ: {
            auto* out = static_cast<char*>(data);
            std::uint64_t copied = 0;
            // Chunks are drawn until the buffer is full. With length 100 and chunks of 30, the
            // copies are 30, 30, 30 and 10, and the last 20 bytes wait for the next read. When
            // NextChunk fails, a short or zero count ends the entry.
            while (copied < length) {
                if (stream.offset == stream.chunk.size()) {
                    stream.chunk.clear();
                    stream.offset = 0;
                    if (!stream.source->NextChunk(stream.chunk)) break;
                    continue;
                }
                const std::size_t take = static_cast<std::size_t>(
                    std::min<std::uint64_t>(length - copied, stream.chunk.size() - stream.offset));
                std::memcpy(out + copied, stream.chunk.data() + stream.offset, take);
                stream.offset += take;
                copied += take;
            }
            return static_cast<std::int64_t>(copied);
        }
        case ZIP_SOURCE_CLOSE:
            std::string().swap(stream.chunk);  // an entry's bytes do not outlive its writing
            stream.source->Close();
            return 0;
        case ZIP_SOURCE_STAT: {
            auto* stat = static_cast<zip_stat_t*>(data);
            zip_stat_init(stat);
            // The size is given only when the source knows it in advance.
            if (const std::optional<std::uint64_t> size = stream.source->Size()) {
                stat->size = *size;
                stat->valid |= ZIP_STAT_SIZE;
            }
            return sizeof(zip_stat_t);
        }
        case ZIP_SOURCE_ERROR:
            return zip_error_to_data(&stream.error, data, length);
        case ZIP_SOURCE_FREE:
            // The Stream is owned by streams_, so nothing is freed here.
            return 0;
        case ZIP_SOURCE_SUPPORTS:
            return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                                  ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
        default:
            zip_error_set(&stream.error, ZIP_ER_OPNOTSUPP, 0);
            return -1;
    }
}

}  // namespace

bool ZipWriter::Add(const std::string& name, std::unique_ptr<EntrySource> source, int level,
                    std::int64_t mtime) {
    auto stream = std::make_unique<Stream>();
    stream->source = std::move(source);
    zip_error_init(&stream->error);
    // The raw pointer stays valid because moving the unique_ptr into streams_ keeps the Stream at
    // the same address.
    zip_source_t* zipSource = zip_source_function(zip_, StreamCallback, stream.get());
    if (!zipSource) {
        zip_error_fini(&stream->error);
        return false;
    }
    const zip_int64_t index = zip_file_add(zip_, name.c_str(), zipSource, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        // When zip_file_add fails, the source is still ours to free.
        zip_source_free(zipSource);
        zip_error_fini(&stream->error);
        return false;
    }
    streams_.push_back(std::move(stream));
    const auto entry = static_cast<zip_uint64_t>(index);
    // Level 0 stores the entry; any other level deflates at that level.
    return zip_set_file_compression(zip_, entry, level == 0 ? ZIP_CM_STORE : ZIP_CM_DEFLATE,
                                    static_cast<zip_uint32_t>(level)) == 0 &&
           zip_file_set_mtime(zip_, entry, static_cast<time_t>(mtime), 0) == 0;
}

bool ZipWriter::Close(int& sysError) {
    if (zip_close(zip_) == 0) {
        zip_ = nullptr;
        return true;
    }
    sysError = zip_error_code_system(zip_get_error(zip_));
    // sysError is kept only for a system error; otherwise it is 0.
    if (zip_error_system_type(zip_get_error(zip_)) != ZIP_ET_SYS) sysError = 0;
    zip_discard(zip_);
    zip_ = nullptr;
    return false;
}

}  // namespace novel
