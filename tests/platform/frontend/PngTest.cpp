/*
 * These tests check the PNG encoder and file writer by decoding their output again with the
 * separate reader in PngReader.h. Most pictures come from Gradient, whose pixels vary by position,
 * so mixed-up rows, columns or channels would show. The tests that touch the disk each work in a
 * scratch folder of their own.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/frontend/Png.h"
#include "tests/platform/frontend/PngReader.h"
#include "tests/support/ScratchFolder.h"

namespace {

// Each channel follows its own formula, and values wrap at 256: at x = 40 red is 280 - 256 = 24.
// Alpha varies too, so an encoder that dropped or premultiplied it would fail the comparison.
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
    // 1x1, one row, and one of more than 64 KiB of rows.
    for (auto [w, h] : {std::pair{1, 1}, std::pair{17, 1}, std::pair{200, 120}}) {
        const auto image = Gradient(w, h);
        std::string why;
        // If encoding fails and returns no bytes, Decode reports a missing signature, and `why`
        // puts that in the failure message.
        const auto decoded = pngtest::Decode(platform::EncodePng(image), &why);
        ASSERT_TRUE(decoded.has_value()) << w << "x" << h << ": " << why;
        EXPECT_EQ(decoded->width, w);
        EXPECT_EQ(decoded->height, h);
        EXPECT_EQ(decoded->pixels, image.pixels);
    }
}

TEST(Png, EmptyOrInconsistentImagesAreRefused) {
    EXPECT_TRUE(platform::EncodePng({}).empty());
    // A 2x2 image needs 2 * 2 * 4 = 16 bytes, so 15 is one short of what its size promises.
    EXPECT_TRUE(platform::EncodePng({2, 2, std::vector<uint8_t>(15)}).empty());
    const platform::test::ScratchFolder scratch("slicefit_png_");
    EXPECT_FALSE(platform::WritePng(scratch.Path("never.png"), {}));
    // Refusing must also leave nothing behind, not even an empty file.
    EXPECT_FALSE(std::filesystem::exists(scratch.Path("never.png")));
}

TEST(Png, WritePngReplacesTheFileWhole) {
    const platform::test::ScratchFolder scratch("slicefit_png_");
    const std::filesystem::path path = scratch.Path("test.png");
    ASSERT_TRUE(platform::WritePng(path.string(), Gradient(64, 64)));
    // The second image is smaller and has another width, so reading back a width of 3 shows that
    // the first picture was replaced.
    ASSERT_TRUE(platform::WritePng(path.string(), Gradient(3, 2)));
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto decoded = pngtest::Decode(bytes);
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(decoded->width, 3);
}

TEST(Png, ImagesAreCompressed) {
    // A screen-sized frame of few colours, as a board is: 2 MB of pixels.
    platform::RgbaImage frame{540, 960, {}};
    frame.pixels.resize(540u * 960u * 4u);
    for (size_t i = 0; i < frame.pixels.size(); i += 4) {
        // i / 4 is the pixel and dividing by 540 gives its row, so the red value changes every 50
        // rows: rows 0 to 49 get 40, rows 50 to 99 get 200, and so on.
        const bool band = (i / 4 / 540) % 100 < 50;
        frame.pixels[i] = band ? 40 : 200;
        frame.pixels[i + 1] = 70;
        frame.pixels[i + 2] = 110;
        frame.pixels[i + 3] = 255;
    }
    const auto bytes = platform::EncodePng(frame);
    // The raw pixels take 540 * 960 * 4 = 2,073,600 bytes, so the limit of 20,480 asks for about a
    // hundredth of that.
    EXPECT_LT(bytes.size(), 20u * 1024u);
    const auto decoded = pngtest::Decode(bytes);
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(decoded->pixels, frame.pixels);
}

// An image is for the user to use: it gets the mode the umask gives new files, in a folder the user
// made (a mistyped folder is reported, not created).
TEST(Png, WritePngTakesTheUmasksModeAndNeedsItsFolder) {
    const platform::test::ScratchFolder scratch("slicefit_png_");
    // The umask belongs to the whole process. Results are therefore only collected while it is
    // changed and asserted after it is restored; a failing ASSERT returns at once and would
    // otherwise leave 027 set for later tests.
    const mode_t old = ::umask(027);
    const bool written = platform::WritePng(scratch.Path("shot.png"), Gradient(4, 4));
    std::string error;
    const bool missing = platform::WritePng(scratch.Path("nothere/shot.png"), Gradient(4, 4), &error);
    ::umask(old);
    ASSERT_TRUE(written);
    struct stat info {};
    ASSERT_EQ(::stat(scratch.Path("shot.png").c_str(), &info), 0);
    // New files start from 0666, and 0666 without the bits of 027 is 0640. The mask 07777 drops
    // the file type bits that st_mode also holds.
    EXPECT_EQ(info.st_mode & 07777, 0640u);

    EXPECT_FALSE(missing);
    // The message names the folder, not the file that was asked for.
    EXPECT_EQ(error, "the folder " + scratch.Path("nothere") + " does not exist");
    EXPECT_FALSE(std::filesystem::exists(scratch.Path("nothere")));
}

}  // namespace
