#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace novel::test {

// A fresh folder under the system's temporary folder, removed with
// everything in it when the test ends, read-only parts included. `path` is
// empty when no folder could be made.
class TestFolder {
public:
    explicit TestFolder(std::string_view prefix = "novel-test") {
        std::string pattern =
            (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
        if (mkdtemp(pattern.data()) != nullptr) path = pattern;
    }
    ~TestFolder() {
        if (path.empty()) return;
        std::error_code ignored;
        for (auto it = std::filesystem::recursive_directory_iterator(path, ignored);
             it != std::filesystem::recursive_directory_iterator(); it.increment(ignored))
            if (it->is_directory(ignored))
                std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                             std::filesystem::perm_options::add, ignored);
        std::filesystem::permissions(path, std::filesystem::perms::owner_all, ignored);
        std::filesystem::remove_all(path, ignored);
    }
    TestFolder(const TestFolder&) = delete;
    TestFolder& operator=(const TestFolder&) = delete;

    bool Made() const { return !path.empty(); }
    std::string File(std::string_view name) const { return path + "/" + std::string(name); }

    std::string path;
};

}  // namespace novel::test
