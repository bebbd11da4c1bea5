#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

#include "platform/frontend/LruCache.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace platform {

// The pictures of the assets folder as textures of one renderer. A file is read once, when its
// picture is first drawn; each picture is rasterised once per size asked and kept while it is
// drawn (the least recently used go beyond `capacity`). A picture that cannot be drawn (no file,
// unreadable, empty, or one that rasterises to nothing) gets one warning that says why and is not
// tried again.
class PictureCache {
public:
    PictureCache(SDL_Renderer* renderer, size_t capacity);
    PictureCache(const PictureCache&) = delete;
    PictureCache& operator=(const PictureCache&) = delete;

    // The texture of `name` at width x height pixels; nullptr when it cannot be drawn.
    SDL_Texture* Find(std::string_view name, int width, int height);
    // Drops every texture (before the renderer goes).
    void Clear();

    // Rasterisations since the cache was made, and textures held now.
    size_t rasterised() const { return rasterised_; }
    size_t textures() const { return textures_.size(); }

private:
    struct Key {
        std::string name;
        int width;
        int height;
        bool operator<(const Key& o) const {
            return std::tie(name, width, height) < std::tie(o.name, o.width, o.height);
        }
    };

    // The file's text, read on first use; nullptr once it has failed.
    const std::string* Source(const std::string& name);
    void Fail(const std::string& name, const std::string& why);

    SDL_Renderer* renderer_;
    std::map<std::string, std::optional<std::string>, std::less<>> sources_;
    LruCache<Key, SDL_Texture*> textures_;
    size_t rasterised_ = 0;
};

}  // namespace platform
