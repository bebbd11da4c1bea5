#include "platform/frontend/Pictures.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstring>

#include "platform/frontend/MeshShapes.h"
#include "platform/storage/Files.h"
#include "platform/storage/Settings.h"

#ifndef SLICEFIT_ASSETS_DIR
#define SLICEFIT_ASSETS_DIR "assets"
#endif

namespace platform {

void RegisterPictureSettings() {
    Settings::RegisterDefault(PictureSettings::kAssetsDir, std::string(SLICEFIT_ASSETS_DIR));
}

std::string AssetsFolder() {
    return Settings::GetString(PictureSettings::kAssetsDir, SLICEFIT_ASSETS_DIR);
}

std::optional<std::string> PictureFile(std::string_view folder, std::string_view name) {
    const bool plain = !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
               c == '-';
    });
    if (!plain) {
        return std::nullopt;
    }
    return Files::Join(folder, std::string(name) + ".svg");
}

RgbaImage RasterisePicture(std::string_view svg, int width, int height) {
    if (svg.empty() || width <= 0 || height <= 0) {
        return {};
    }
    SDL_RWops* rw = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
    if (rw == nullptr) {
        return {};
    }
    SDL_Surface* loaded = IMG_LoadSizedSVG_RW(rw, width, height);
    SDL_RWclose(rw);
    if (loaded == nullptr) {
        return {};
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (rgba == nullptr) {
        return {};
    }
    RgbaImage image;
    image.width = rgba->w;
    image.height = rgba->h;
    image.pixels.resize(static_cast<size_t>(rgba->w) * static_cast<size_t>(rgba->h) * 4);
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h; ++y) {
        std::memcpy(image.pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(rgba->w) * 4,
                    static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch,
                    static_cast<size_t>(rgba->w) * 4);
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return image;
}

bool HasOpaquePixel(const RgbaImage& image) {
    for (size_t i = 3; i < image.pixels.size(); i += 4) {
        if (image.pixels[i] == 255) {
            return true;
        }
    }
    return false;
}

std::optional<std::string> PictureOf(const Sprite& sprite) {
    const std::string& name = sprite.texture() ? sprite.texture()->name() : sprite.name();
    if (name.rfind("dot#", 0) == 0 || name.rfind("dot_lit#", 0) == 0 || IsSkinTexture(name)) {
        return std::nullopt;
    }
    return name;
}

}  // namespace platform
