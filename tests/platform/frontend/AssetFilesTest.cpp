#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/frontend/Pictures.h"
#include "platform/storage/Files.h"

namespace {

const char* const kSquare =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64" viewBox="0 0 64 64">)"
    R"(<rect x="8" y="8" width="48" height="48" fill="#3D7BE0"/></svg>)";

std::vector<std::filesystem::path> AssetFiles() {
    platform::RegisterPictureSettings();
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(platform::AssetsFolder())) {
        files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

// What the reader of the pictures leaves out without a word: a picture that leans on one of these
// loses that part of itself.
const char* const kDropped[] = {"<text", "<use", "<filter", "<clipPath", "<mask", "<image", "<style"};

TEST(AssetFiles, EveryFileIsAPictureThatDrawsAtLargeAndSmallSizes) {
    const auto files = AssetFiles();
    ASSERT_GE(files.size(), 30u) << "the assets folder " << platform::AssetsFolder()
                                 << " is short of pictures";
    for (const auto& path : files) {
        SCOPED_TRACE(path.filename().string());
        EXPECT_EQ(path.extension(), ".svg") << "only pictures belong in the assets folder";
        std::string error;
        const auto text = platform::Files::Read(path.string(), &error);
        ASSERT_TRUE(text.has_value()) << error;
        for (const char* dropped : kDropped) {
            EXPECT_EQ(text->find(dropped), std::string::npos)
                << "uses " << dropped << ">, which is not drawn";
        }
        for (const int size : {64, 24}) {
            const auto image = platform::RasterisePicture(*text, size, size);
            ASSERT_FALSE(image.empty()) << "not readable as SVG";
            EXPECT_TRUE(platform::HasOpaquePixel(image)) << "nothing opaque at " << size << " px";
        }
    }
}

// The check above holds only if a broken picture really comes out without an opaque pixel.
TEST(AssetFiles, AFileTheReaderCannotFollowHasNoOpaquePixel) {
    ASSERT_TRUE(platform::HasOpaquePixel(platform::RasterisePicture(kSquare, 32, 32)));
    struct Case {
        const char* what;
        std::string svg;
    };
    const Case cases[] = {
        {"empty", ""},
        {"truncated in its shape", std::string(kSquare).substr(0, 100)},
        {"only text", R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 64 64">)"
                      R"(<text x="0" y="40" font-size="40">A</text></svg>)"},
        {"only faint", R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 64 64">)"
                       R"(<rect width="64" height="64" fill="#000000" fill-opacity="0.3"/></svg>)"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(platform::HasOpaquePixel(platform::RasterisePicture(c.svg, 32, 32))) << c.what;
    }
}

TEST(AssetFiles, APictureNameMapsToAFileOfTheFolderOnly) {
    EXPECT_EQ(platform::PictureFile("/a/assets", "fx_on"), "/a/assets/fx_on.svg");
    EXPECT_EQ(platform::PictureFile("/a/assets", "Hammer-2"), "/a/assets/Hammer-2.svg");
    for (const char* name : {"", "../secret", "a/b", "dot#FFFFFF", "x.svg", "name with space"}) {
        EXPECT_FALSE(platform::PictureFile("/a/assets", name).has_value()) << name;
    }
}

}  // namespace
