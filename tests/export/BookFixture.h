#pragma once

#include <zip.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "export/BookExport.h"
#include "runtime/core/Gbk.h"

namespace novel::test {

// Chapters given as UTF-8 in the test, handed over in GB18030 as a store
// would, counting what was asked for.
class ListedChapters : public ChapterSequence {
public:
    struct Chapter {
        std::string title;
        std::optional<std::string> html;  // nothing: missing
        std::string reason;
    };
    explicit ListedChapters(std::vector<Chapter> chapters) : chapters_(std::move(chapters)) {}

    std::size_t Count() override { return chapters_.size(); }
    ExportChapter Next() override {
        const Chapter& c = chapters_.at(next_);
        ExportChapter out;
        out.address = "http://127.0.0.1/book/1/" + std::to_string(++next_) + ".html";
        out.title = Utf8ToGb18030(c.title);
        out.missing = !c.html;
        if (c.html) out.html = Utf8ToGb18030(*c.html);
        out.missingReason = Utf8ToGb18030(c.reason);
        return out;
    }
    std::size_t Asked() const { return next_; }

private:
    std::vector<Chapter> chapters_;
    std::size_t next_ = 0;
};

// The book the export tests share: text GBK lacks, XML specials, an empty
// chapter and a missing one.
inline std::vector<ListedChapters::Chapter> SampleChapters() {
    return {
        {"第一章 <开始> & \"引号\" '单'",
         "&emsp;&emsp;他说：&quot;1 &lt; 2 &amp;&amp; 3 &gt; 2&quot;。<br /><br />&emsp;&emsp;𠮷野家。", ""},
        {"第二章 空", "", ""},
        {"第三章 缺", std::nullopt, "网站返回错误 404"},
        {"", "<p>无题的一章。</p>", ""},
    };
}

inline BookInfo SampleBook() {
    return {Utf8ToGb18030("测试之书 <𠮷>"), Utf8ToGb18030("作者 & 某"), "http://127.0.0.1/book/1/", {}};
}

// A folder removed with everything in it.
class TempFolder {
public:
    TempFolder() {
        char name[] = "/tmp/novel-export-XXXXXX";
        path_ = mkdtemp(name);
    }
    ~TempFolder() {
        std::error_code error;
        std::filesystem::remove_all(path_, error);
    }
    const std::string& path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }
    // The names of the files in the folder.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(path_))
            names.push_back(entry.path().filename().string());
        return names;
    }

private:
    std::string path_;
};

inline std::string ReadFile(const std::string& path) {
    std::string bytes;
    if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
        char buffer[65536];
        std::size_t got;
        while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, got);
        std::fclose(file);
    }
    return bytes;
}

}  // namespace novel::test
