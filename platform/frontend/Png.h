#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// An 8-bit RGBA image, rows top to bottom, 4 bytes a pixel (r, g, b, a).
struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // width * height * 4

    bool empty() const { return width <= 0 || height <= 0; }
};

// Encodes an image as a compressed PNG file's bytes (8-bit RGBA), in memory. Empty when the
// image is empty, its pixels do not match its size, or the encoder fails.
std::vector<uint8_t> EncodePng(const RgbaImage& image);

// Writes the PNG of an image to a file, replacing it whole; only a regular file is replaced. The
// file gets the mode a new file of this user gets (0666 narrowed by the umask), and its folder
// must exist: the path comes from the user, so a missing folder is a mistake to report, not to
// create. False with 'error' saying why (one line) when the image is empty or the file cannot be
// written.
bool WritePng(const std::string& path, const RgbaImage& image, std::string* error = nullptr);

}  // namespace platform
