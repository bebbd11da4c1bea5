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

// Encodes an image as a PNG file's bytes. The image data goes into uncompressed deflate
// blocks: screenshots are rare and small, and this keeps the encoder free of a zlib dependency.
std::vector<uint8_t> EncodePng(const RgbaImage& image);

// Writes the PNG of an image to a file (replacing it whole; only a regular file is replaced).
// False when the image is empty or the file cannot be written, with 'error' saying why.
bool WritePng(const std::string& path, const RgbaImage& image, std::string* error = nullptr);

}  // namespace platform
