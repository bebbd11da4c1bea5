/*
 * Tests use this to turn encoded bytes into a tightly packed RGBA image and then judge single
 * pixels of it. Decode checks the signature, lets SDL load and convert the picture, and copies it
 * out of SDL's memory, so the result outlives the surfaces. At picks a pixel from that image and
 * Near compares it with an expected colour, allowing a small error. Check Decode's result before
 * passing it on, since a failure carries no image.
 */
#pragma once

// Reads a PNG back into pixels with SDL2_image, so a test can look at the pixels of a screenshot.

#include <SDL.h>
#include <SDL_image.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/frontend/Png.h"

namespace pngtest {

// Nothing when the bytes are not a PNG; `why` says what was wrong.
inline std::optional<platform::RgbaImage> Decode(const std::vector<uint8_t>& png,
                                                 std::string* why = nullptr) {
    // Every failure leaves through here, so the reason is filled in whenever the caller asked for
    // one; a null `why` is allowed.
    auto fail = [&](const std::string& reason) -> std::optional<platform::RgbaImage> {
        if (why != nullptr) {
            *why = reason;
        }
        return std::nullopt;
    };
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (png.size() < 8 || std::memcmp(png.data(), kSignature, 8) != 0) {
        return fail("no PNG signature");
    }
    SDL_RWops* rw = SDL_RWFromConstMem(png.data(), static_cast<int>(png.size()));
    SDL_Surface* loaded = rw != nullptr ? IMG_LoadPNG_RW(rw) : nullptr;
    if (rw != nullptr) {
        // The loader leaves the stream open, so it is closed here whether or not loading worked.
        SDL_RWclose(rw);
    }
    if (loaded == nullptr) {
        return fail(std::string("not a readable PNG: ") + SDL_GetError());
    }
    // RGBA32 means the bytes lie in memory as R, G, B, A on either byte order, which is what At's
    // offsets rely on.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (rgba == nullptr) {
        return fail(std::string("cannot convert to RGBA: ") + SDL_GetError());
    }
    platform::RgbaImage image{rgba->w, rgba->h, {}};
    const size_t stride = static_cast<size_t>(rgba->w) * 4;
    image.pixels.resize(stride * static_cast<size_t>(rgba->h));
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h; ++y) {
        // Rows are copied one at a time because SDL may pad them: pitch can exceed the 4 bytes per
        // pixel of stride, and one big copy would then slant the picture.
        std::memcpy(image.pixels.data() + stride * static_cast<size_t>(y),
                    static_cast<const uint8_t*>(rgba->pixels) +
                        static_cast<size_t>(rgba->pitch) * static_cast<size_t>(y),
                    stride);
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return image;
}

struct Pixel {
    uint8_t r, g, b, a;
};

inline Pixel At(const platform::RgbaImage& image, int x, int y) {
    // Rows are packed from the top: in an image 540 wide, x = 3, y = 2 gives (2 * 540 + 3) * 4 =
    // 4332. The indexing is unchecked, so x and y must lie inside the image.
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(image.width) + static_cast<size_t>(x)) * 4;
    return {image.pixels[i], image.pixels[i + 1], image.pixels[i + 2], image.pixels[i + 3]};
}

// The tolerance is inclusive and applies to each channel alone: with 8, 200 matches 208 but not
// 209. Alpha is not compared.
inline bool Near(Pixel p, uint8_t r, uint8_t g, uint8_t b, int tolerance = 8) {
    auto close = [&](uint8_t x, uint8_t y) { return std::abs(int{x} - int{y}) <= tolerance; };
    return close(p.r, r) && close(p.g, g) && close(p.b, b);
}

}  // namespace pngtest
