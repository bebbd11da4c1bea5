#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/frontend/Png.h"
#include "tests/platform/frontend/PngReader.h"
#include "tests/support/ScratchFolder.h"

namespace {

platform::RgbaImage Gradient(int w, int h) {
    platform::RgbaImage image{w, h, {}};
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            image.pixels.insert(image.pixels.end(),
                                {static_cast<uint8_t>(x * 7), static_cast<uint8_t>(y * 3),
                                 static_cast<uint8_t>(x ^ y), static_cast<uint8_t>(255 - x)});
        }
    }
    return image;
}

TEST(Png, EncodedImagesDecodeToTheSamePixels) {
    // 1x1, one row, and one big enough to need several stored blocks (more than 64 KiB of rows).
    for (auto [w, h] : {std::pair{1, 1}, std::pair{17, 1}, std::pair{200, 120}}) {
        const auto image = Gradient(w, h);
        std::string why;
        const auto decoded = pngtest::Decode(platform::EncodePng(image), &why);
        ASSERT_TRUE(decoded.has_value()) << w << "x" << h << ": " << why;
        EXPECT_EQ(decoded->width, w);
        EXPECT_EQ(decoded->height, h);
        EXPECT_EQ(decoded->pixels, image.pixels);
    }
}

TEST(Png, EmptyOrInconsistentImagesAreRefused) {
    EXPECT_TRUE(platform::EncodePng({}).empty());
    EXPECT_TRUE(platform::EncodePng({2, 2, std::vector<uint8_t>(15)}).empty());
    const platform::test::ScratchFolder scratch("slicefit_png_");
    EXPECT_FALSE(platform::WritePng(scratch.Path("never.png"), {}));
    EXPECT_FALSE(std::filesystem::exists(scratch.Path("never.png")));
}

TEST(Png, WritePngReplacesTheFileWhole) {
    const platform::test::ScratchFolder scratch("slicefit_png_");
    const std::filesystem::path path = scratch.Path("test.png");
    ASSERT_TRUE(platform::WritePng(path.string(), Gradient(64, 64)));
    ASSERT_TRUE(platform::WritePng(path.string(), Gradient(3, 2)));
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto decoded = pngtest::Decode(bytes);
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(decoded->width, 3);
}

}  // namespace
