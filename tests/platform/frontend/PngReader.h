#pragma once

// Reads back the PNG files our encoder writes (8-bit RGBA, filter 0, stored deflate blocks),
// checking chunk CRCs and the zlib checksum, so a test can look at the pixels of a screenshot.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/frontend/Png.h"

namespace pngtest {

inline uint32_t Crc(const uint8_t* p, size_t n) {
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; ++i) {
        c ^= p[i];
        for (int k = 0; k < 8; ++k) {
            c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        }
    }
    return ~c;
}

inline uint32_t U32(const uint8_t* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

// Nothing when the bytes are not such a PNG; `why` says what was wrong.
inline std::optional<platform::RgbaImage> Decode(const std::vector<uint8_t>& png,
                                                 std::string* why = nullptr) {
    auto fail = [&](const char* reason) -> std::optional<platform::RgbaImage> {
        if (why != nullptr) {
            *why = reason;
        }
        return std::nullopt;
    };
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (png.size() < 8 || !std::equal(kSignature, kSignature + 8, png.begin())) {
        return fail("no PNG signature");
    }
    platform::RgbaImage image;
    std::vector<uint8_t> z;
    bool ended = false;
    size_t pos = 8;
    while (pos + 12 <= png.size() && !ended) {
        const uint32_t length = U32(&png[pos]);
        if (pos + 12 + length > png.size()) {
            return fail("truncated chunk");
        }
        const std::string type(reinterpret_cast<const char*>(&png[pos + 4]), 4);
        const uint8_t* data = &png[pos + 8];
        if (Crc(&png[pos + 4], 4 + length) != U32(data + length)) {
            return fail("bad chunk CRC");
        }
        if (type == "IHDR") {
            image.width = static_cast<int>(U32(data));
            image.height = static_cast<int>(U32(data + 4));
            if (data[8] != 8 || data[9] != 6 || data[12] != 0) {
                return fail("not 8-bit RGBA without interlace");
            }
        } else if (type == "IDAT") {
            z.insert(z.end(), data, data + length);
        } else if (type == "IEND") {
            ended = true;
        }
        pos += 12 + length;
    }
    if (!ended || image.empty() || z.size() < 6 || ((z[0] << 8) | z[1]) % 31 != 0) {
        return fail("missing chunks or bad zlib header");
    }
    std::vector<uint8_t> raw;
    size_t zp = 2;
    bool last = false;
    while (!last) {
        if (zp + 5 > z.size() || (z[zp] & 0x06) != 0) {
            return fail("not a stored deflate block");
        }
        last = (z[zp] & 1) != 0;
        const size_t n = z[zp + 1] | (z[zp + 2] << 8);
        const size_t nn = z[zp + 3] | (z[zp + 4] << 8);
        if ((n ^ 0xFFFF) != nn || zp + 5 + n > z.size()) {
            return fail("bad stored block length");
        }
        raw.insert(raw.end(), z.begin() + static_cast<std::ptrdiff_t>(zp + 5),
                   z.begin() + static_cast<std::ptrdiff_t>(zp + 5 + n));
        zp += 5 + n;
    }
    uint32_t a = 1, b = 0;
    for (uint8_t byte : raw) {
        a = (a + byte) % 65521u;
        b = (b + a) % 65521u;
    }
    if (zp + 4 > z.size() || U32(&z[zp]) != ((b << 16) | a)) {
        return fail("bad adler32");
    }
    const size_t stride = static_cast<size_t>(image.width) * 4;
    if (raw.size() != (stride + 1) * static_cast<size_t>(image.height)) {
        return fail("wrong amount of image data");
    }
    for (int y = 0; y < image.height; ++y) {
        const size_t row = static_cast<size_t>(y) * (stride + 1);
        if (raw[row] != 0) {
            return fail("row filter other than none");
        }
        image.pixels.insert(image.pixels.end(), raw.begin() + static_cast<std::ptrdiff_t>(row + 1),
                            raw.begin() + static_cast<std::ptrdiff_t>(row + 1 + stride));
    }
    return image;
}

struct Pixel {
    uint8_t r, g, b, a;
};

inline Pixel At(const platform::RgbaImage& image, int x, int y) {
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(image.width) + static_cast<size_t>(x)) * 4;
    return {image.pixels[i], image.pixels[i + 1], image.pixels[i + 2], image.pixels[i + 3]};
}

inline bool Near(Pixel p, uint8_t r, uint8_t g, uint8_t b, int tolerance = 8) {
    auto close = [&](uint8_t x, uint8_t y) { return std::abs(int{x} - int{y}) <= tolerance; };
    return close(p.r, r) && close(p.g, g) && close(p.b, b);
}

}  // namespace pngtest
