#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/frontend/Png.h"
#include "platform/render/Sprite.h"

namespace platform {

// The pictures the front end draws are SVG files, one per picture name ("gear" is gear.svg), in
// one assets folder: the setting "frontend.assetsDir", by default the folder the build was
// configured with.
struct PictureSettings {
    static constexpr std::string_view kAssetsDir = "frontend.assetsDir";
};

// Registers the assets folder's built-in default, so that a settings file may name another one.
void RegisterPictureSettings();
// The assets folder now.
std::string AssetsFolder();

// The path of a picture's file in `folder`; nothing for a name that is not a plain file name
// (letters, digits, '_' and '-'), so that no name reaches outside the folder.
std::optional<std::string> PictureFile(std::string_view folder, std::string_view name);

// The SVG text rasterised at width x height pixels; empty when it cannot be read as SVG.
RgbaImage RasterisePicture(std::string_view svg, int width, int height);
// Whether some pixel is wholly opaque: an SVG that the reader could not follow (a truncated file,
// shapes it drops) comes out blank or only faint.
bool HasOpaquePixel(const RgbaImage& image);

// The picture a sprite is drawn with: its texture's name, or its own for a sprite without a
// texture; nothing for the patterns the drawer makes itself (dots, skin swatches).
std::optional<std::string> PictureOf(const Sprite& sprite);

}  // namespace platform
