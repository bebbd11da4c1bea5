#include "platform/frontend/PictureCache.h"

#include <SDL.h>

#include "platform/frontend/Pictures.h"
#include "platform/log/Log.h"
#include "platform/storage/Files.h"

namespace platform {

namespace {

// An icon is a few kilobytes; a file far larger than any picture is not one.
constexpr size_t kPictureMaxBytes = size_t{1} << 20;

void DestroyTexture(SDL_Texture*& texture) {
    SDL_DestroyTexture(texture);
}

}  // namespace

PictureCache::PictureCache(SDL_Renderer* renderer, size_t capacity)
    : renderer_(renderer), textures_(capacity, DestroyTexture) {}

void PictureCache::Clear() {
    textures_.Clear();
}

void PictureCache::Fail(const std::string& name, const std::string& why) {
    sources_.insert_or_assign(name, std::nullopt);
    Log::Warning("the picture '" + name + "' cannot be drawn (" + why + "); a plain shape stands in");
}

const std::string* PictureCache::Source(const std::string& name) {
    if (auto it = sources_.find(name); it != sources_.end()) {
        return it->second ? &*it->second : nullptr;
    }
    const std::string folder = AssetsFolder();
    const std::optional<std::string> path = PictureFile(folder, name);
    if (!path) {
        Fail(name, "not a file name");
        return nullptr;
    }
    std::string error;
    std::optional<std::string> text = Files::Read(*path, &error, kPictureMaxBytes);
    if (!text) {
        Fail(name, "cannot read " + *path + ": " + error);
        return nullptr;
    }
    if (text->empty()) {
        Fail(name, *path + " is empty");
        return nullptr;
    }
    return &*sources_.insert_or_assign(name, std::move(text)).first->second;
}

SDL_Texture* PictureCache::Find(std::string_view name, int width, int height) {
    if (width <= 0 || height <= 0) {
        return nullptr;
    }
    Key key{std::string(name), width, height};
    if (SDL_Texture** cached = textures_.Find(key)) {
        return *cached;
    }
    const std::string* source = Source(key.name);
    if (source == nullptr) {
        return nullptr;
    }
    const RgbaImage image = RasterisePicture(*source, width, height);
    ++rasterised_;
    if (image.empty()) {
        Fail(key.name, "not readable as SVG");
        return nullptr;
    }
    if (!HasOpaquePixel(image)) {
        // The reader draws a truncated file, or one of only what it drops, as a blank picture.
        Fail(key.name, "it draws nothing");
        return nullptr;
    }
    SDL_Texture* texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                             image.width, image.height);
    if (texture == nullptr) {
        return nullptr;  // out of texture memory: tried again on the next draw
    }
    SDL_UpdateTexture(texture, nullptr, image.pixels.data(), image.width * 4);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    return textures_.Insert(std::move(key), texture);
}

}  // namespace platform
