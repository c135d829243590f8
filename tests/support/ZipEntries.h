#pragma once

#include <zip.h>

#include <string>
#include <vector>

namespace novel::test {

// The entries of a ZIP archive (an EPUB) in their stored order, with their
// bytes; for the tests that link libzip.
struct ZipEntry {
    std::string name;
    bool stored = false;
    std::string bytes;
};

inline std::vector<ZipEntry> ReadZip(const std::string& path) {
    std::vector<ZipEntry> entries;
    int code = 0;
    zip_t* zip = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!zip) return entries;
    for (zip_int64_t i = 0; i < zip_get_num_entries(zip, 0); ++i) {
        zip_stat_t stat;
        zip_stat_index(zip, static_cast<zip_uint64_t>(i), 0, &stat);
        ZipEntry entry{stat.name, stat.comp_method == ZIP_CM_STORE, std::string(stat.size, '\0')};
        zip_file_t* file = zip_fopen_index(zip, static_cast<zip_uint64_t>(i), 0);
        if (file) {
            zip_fread(file, entry.bytes.data(), stat.size);
            zip_fclose(file);
        }
        entries.push_back(std::move(entry));
    }
    zip_close(zip);
    return entries;
}

inline const ZipEntry* Find(const std::vector<ZipEntry>& entries, const std::string& name) {
    for (const ZipEntry& entry : entries)
        if (entry.name == name) return &entry;
    return nullptr;
}

// A 2 x 3 PNG, as a site's cover picture.
inline const std::string kSmallPng(
    "\x89\x50\x4E\x47\x0D\x0A\x1A\x0A\x00\x00\x00\x0D\x49\x48\x44\x52\x00\x00\x00\x02\x00\x00\x00\x03\x08\x02"
    "\x00\x00\x00\x36\x88\x49\xD6\x00\x00\x00\x11\x49\x44\x41\x54\x78\x9C\x63\xF8\xCF\xC0\x00\x44\x60\x02"
    "\x4E\x03\x00\x3E\xD6\x05\xFB\x58\x82\xCF\x46\x00\x00\x00\x00\x49\x45\x4E\x44\xAE\x42\x60\x82",
    74);

}  // namespace novel::test
