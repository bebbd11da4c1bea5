#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/frontend/DrawSurface.h"
#include "platform/frontend/Png.h"

namespace platform {

struct WindowOptions {
    int logicalWidth = 540;
    int logicalHeight = 960;
    std::string title = "slicefit";
    std::string fontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    // No visible window: SDL's offscreen video driver with the software renderer, for headless
    // screenshots and for tests.
    bool offscreen = false;
};

// What the window reports, already reduced to what the game cares about.
struct WindowEvent {
    enum class Kind {
        Quit,         // window closed, or Ctrl+C
        Press,        // a mouse button press or a finger touching down
        FocusLost,    // focus lost or window minimised
        FocusGained,  // focus regained or window restored
    };
    Kind kind = Kind::Quit;
    ScreenPoint point;   // Press: logical pixels, origin top left
    bool touch = false;  // Press: from a finger rather than the mouse
};

// How much text work the window has done since it opened: texts rasterised into textures and
// texts measured with the font (each once per distinct text while it stays cached), and the
// textures held now.
struct TextCacheStats {
    size_t rasterised = 0;
    size_t measured = 0;
    size_t textures = 0;
};

// The SDL2 window, its renderer and font. Everything is drawn into a logical-size canvas that
// is then scaled into the window with its aspect kept, so the picture and the screenshots are
// the same whatever the window's size.
class Window : public DrawSurface {
public:
    ~Window() override;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Opens a window (or an offscreen one). On failure returns nothing and sets `error` to one
    // line; without a display that line says so.
    static std::unique_ptr<Window> Open(const WindowOptions& options, std::string* error);

    int logicalWidth() const;
    int logicalHeight() const;

    // Takes every pending event.
    std::vector<WindowEvent> PollEvents();

    // DrawSurface, onto the logical canvas.
    void Clear(DrawColor color) override;
    void Triangles(const TriangleBatch& batch) override;
    // Kept as a canvas-sized picture and copied while the frames start the same.
    void Backdrop(DrawColor color, const TriangleBatch& batch) override;
    void Text(std::string_view utf8, float x, float y, int pixelSize, DrawColor color) override;
    ScreenPoint MeasureText(std::string_view utf8, int pixelSize) override;
    void SetClip(std::optional<ClipRect> clip) override;
    bool Picture(std::string_view name, int width, int height, const std::vector<PictureVertex>& triangles,
                 DrawColor tint) override;

    // Shows the canvas in the window.
    void Present();
    // The canvas as it stands (the last drawn frame), logical size.
    RgbaImage ReadCanvas();

    TextCacheStats textCacheStats() const;
    // Pictures rasterised since the window opened, and picture textures held now.
    struct PictureStats {
        size_t rasterised = 0;
        size_t textures = 0;
    };
    PictureStats pictureStats() const;
    // Frames whose backdrop was drawn, and those that copied the kept one.
    struct BackdropStats {
        size_t drawn = 0;
        size_t copied = 0;
    };
    BackdropStats backdropStats() const;

private:
    struct Impl;
    explicit Window(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform
