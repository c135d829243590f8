#pragma once

#include <filesystem>
#include <string>

namespace novel::test {

// A fresh folder under the system's temporary folder, removed with everything
// in it when the test ends.
class StoreTestFolder {
public:
    StoreTestFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "novel-store-test-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) path = pattern;
    }
    ~StoreTestFolder() {
        std::error_code ignored;
        std::filesystem::permissions(path, std::filesystem::perms::owner_all, ignored);
        std::filesystem::remove_all(path, ignored);
    }
    std::string File(const std::string& name) const { return path + "/" + name; }

    std::string path;
};

}  // namespace novel::test
