#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace platform::test {

// A folder of its own under the temporary folder (mkdtemp, so two test runs at once never share one),
// removed with everything in it when the object goes.
class ScratchFolder {
public:
    explicit ScratchFolder(std::string_view prefix = "slicefit-test-") {
        std::string pattern =
            (std::filesystem::temp_directory_path() / std::string(prefix)).string() + "XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr) {
            ADD_FAILURE() << "cannot create a scratch folder from " << pattern;
            return;
        }
        path_ = pattern;
    }
    ~ScratchFolder() {
        std::error_code ignored;
        if (!path_.empty()) {
            std::filesystem::remove_all(path_, ignored);
        }
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string Path(std::string_view name) const { return (path_ / std::string(name)).string(); }

private:
    std::filesystem::path path_;
};

}  // namespace platform::test
