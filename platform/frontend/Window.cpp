#include "platform/frontend/Window.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <string>
#include <tuple>

namespace platform {

namespace {

// Rendered text is kept this many frames after its last use, so a static label is rendered once.
constexpr int kTextCacheFrames = 60;

struct TextKey {
    std::string text;
    int size;
    uint32_t rgb;
    bool operator<(const TextKey& o) const {
        return std::tie(size, rgb, text) < std::tie(o.size, o.rgb, o.text);
    }
};

struct CachedText {
    SDL_Texture* texture = nullptr;
    int width = 0;
    int height = 0;
    int lastUsedFrame = 0;
};

// Alpha is left out: a fading text reuses its texture with another alpha modulation.
uint32_t PackRgb(DrawColor c) {
    return (uint32_t{c.r} << 16) | (uint32_t{c.g} << 8) | uint32_t{c.b};
}

std::string SdlError(const char* what) {
    return std::string(what) + ": " + SDL_GetError();
}

}  // namespace

struct Window::Impl {
    WindowOptions options;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* canvas = nullptr;
    bool videoInit = false;
    bool ttfInit = false;
    std::map<int, TTF_Font*> fonts;
    std::map<TextKey, CachedText> texts;
    std::vector<SDL_Vertex> vertices;
    int frame = 0;

    ~Impl() {
        for (auto& [key, cached] : texts) {
            SDL_DestroyTexture(cached.texture);
        }
        for (auto& [size, font] : fonts) {
            TTF_CloseFont(font);
        }
        if (canvas != nullptr) {
            SDL_DestroyTexture(canvas);
        }
        if (renderer != nullptr) {
            SDL_DestroyRenderer(renderer);
        }
        if (window != nullptr) {
            SDL_DestroyWindow(window);
        }
        if (ttfInit) {
            TTF_Quit();
        }
        if (videoInit) {
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
        }
    }

    TTF_Font* Font(int size) {
        size = std::max(1, size);
        auto it = fonts.find(size);
        if (it != fonts.end()) {
            return it->second;
        }
        TTF_Font* font = TTF_OpenFont(options.fontPath.c_str(), size);
        fonts.emplace(size, font);  // a failed open is remembered too, so it is not retried each frame
        return font;
    }

    CachedText* RenderText(std::string_view utf8, int size, DrawColor color) {
        if (utf8.empty()) {
            return nullptr;
        }
        TextKey key{std::string(utf8), size, PackRgb(color)};
        auto it = texts.find(key);
        if (it != texts.end()) {
            it->second.lastUsedFrame = frame;
            return &it->second;
        }
        TTF_Font* font = Font(size);
        if (font == nullptr) {
            return nullptr;
        }
        SDL_Surface* surface =
            TTF_RenderUTF8_Blended(font, key.text.c_str(), SDL_Color{color.r, color.g, color.b, 255});
        if (surface == nullptr) {
            return nullptr;
        }
        CachedText cached;
        cached.texture = SDL_CreateTextureFromSurface(renderer, surface);
        cached.width = surface->w;
        cached.height = surface->h;
        cached.lastUsedFrame = frame;
        SDL_FreeSurface(surface);
        if (cached.texture == nullptr) {
            return nullptr;
        }
        SDL_SetTextureBlendMode(cached.texture, SDL_BLENDMODE_BLEND);
        return &texts.emplace(std::move(key), cached).first->second;
    }

    void EvictTexts() {
        for (auto it = texts.begin(); it != texts.end();) {
            if (frame - it->second.lastUsedFrame > kTextCacheFrames) {
                SDL_DestroyTexture(it->second.texture);
                it = texts.erase(it);
            } else {
                ++it;
            }
        }
    }
};

Window::Window(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

Window::~Window() = default;

std::unique_ptr<Window> Window::Open(const WindowOptions& options, std::string* error) {
    auto impl = std::make_unique<Impl>();
    impl->options = options;
    auto fail = [&](std::string message) -> std::unique_ptr<Window> {
        if (error != nullptr) {
            *error = std::move(message);
        }
        return nullptr;
    };

    if (options.offscreen) {
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
        SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, "software", SDL_HINT_OVERRIDE);
        // Keeps SDL from putting a GL renderer behind the software window surface: offscreen
        // needs no GPU, and loading one costs time and leaves the GL stack's allocations behind.
        SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_OVERRIDE);
    } else {
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
        SDL_ResetHint(SDL_HINT_RENDER_DRIVER);
        SDL_ResetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION);
    }
    // A tap must reach the game once: no touches made up from the mouse. Mouse events made up
    // from touches are told apart by their SDL_TOUCH_MOUSEID and dropped in PollEvents.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");

    // Without a display server there is nothing to open (and probing for one makes the display
    // libraries print their own complaints); SDL_VIDEODRIVER still lets a user pick e.g. kmsdrm.
    if (!options.offscreen && std::getenv("DISPLAY") == nullptr &&
        std::getenv("WAYLAND_DISPLAY") == nullptr && std::getenv("SDL_VIDEODRIVER") == nullptr) {
        return fail("no display found (DISPLAY and WAYLAND_DISPLAY are unset); run with --headless");
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        if (!options.offscreen) {
            return fail("no display found (" + std::string(SDL_GetError()) + "); run with --headless");
        }
        return fail(SdlError("cannot start the offscreen video system"));
    }
    impl->videoInit = true;
    if (!options.offscreen) {
        // Without a display SDL falls back to its offscreen or dummy driver, which would run an
        // invisible window: that is no window for a person.
        const char* driver = SDL_GetCurrentVideoDriver();
        const std::string name = driver != nullptr ? driver : "";
        if (name == "offscreen" || name == "dummy" || name.empty()) {
            return fail("no display found (DISPLAY and WAYLAND_DISPLAY give none); run with --headless");
        }
    }
    if (TTF_Init() != 0) {
        return fail(std::string("cannot start the font system: ") + TTF_GetError());
    }
    impl->ttfInit = true;

    const Uint32 windowFlags =
        options.offscreen ? SDL_WINDOW_HIDDEN : (SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    impl->window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                    options.logicalWidth, options.logicalHeight, windowFlags);
    if (impl->window == nullptr) {
        return fail(SdlError("cannot open the window"));
    }
    const Uint32 rendererFlags = SDL_RENDERER_TARGETTEXTURE | (options.offscreen ? SDL_RENDERER_SOFTWARE : 0);
    impl->renderer = SDL_CreateRenderer(impl->window, -1, rendererFlags);
    if (impl->renderer == nullptr && !options.offscreen) {
        impl->renderer =
            SDL_CreateRenderer(impl->window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
    }
    if (impl->renderer == nullptr) {
        return fail(SdlError("cannot create the renderer"));
    }
    SDL_RenderSetLogicalSize(impl->renderer, options.logicalWidth, options.logicalHeight);
    SDL_SetWindowMinimumSize(impl->window, options.logicalWidth / 4, options.logicalHeight / 4);
    impl->canvas = SDL_CreateTexture(impl->renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET,
                                     options.logicalWidth, options.logicalHeight);
    if (impl->canvas == nullptr) {
        return fail(SdlError("cannot create the drawing canvas"));
    }
    if (impl->Font(16) == nullptr) {
        return fail("cannot open the font '" + options.fontPath + "': " + TTF_GetError());
    }
    SDL_SetRenderTarget(impl->renderer, impl->canvas);
    SDL_SetRenderDrawBlendMode(impl->renderer, SDL_BLENDMODE_BLEND);
    return std::unique_ptr<Window>(new Window(std::move(impl)));
}

int Window::logicalWidth() const {
    return impl_->options.logicalWidth;
}

int Window::logicalHeight() const {
    return impl_->options.logicalHeight;
}

std::vector<WindowEvent> Window::PollEvents() {
    std::vector<WindowEvent> events;
    SDL_Event e;
    while (SDL_PollEvent(&e) != 0) {
        switch (e.type) {
            case SDL_QUIT:
                events.push_back({WindowEvent::Kind::Quit, {}, false});
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT) {
                    // With a logical size set, SDL has already mapped the point to logical pixels.
                    events.push_back({WindowEvent::Kind::Press,
                                      {static_cast<float>(e.button.x), static_cast<float>(e.button.y)},
                                      false});
                }
                break;
            case SDL_FINGERDOWN:
                if (e.tfinger.touchId != SDL_MOUSE_TOUCHID) {
                    // Finger points are normalised to the logical viewport.
                    events.push_back({WindowEvent::Kind::Press,
                                      {e.tfinger.x * static_cast<float>(impl_->options.logicalWidth),
                                       e.tfinger.y * static_cast<float>(impl_->options.logicalHeight)},
                                      true});
                }
                break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                    case SDL_WINDOWEVENT_MINIMIZED:
                    case SDL_WINDOWEVENT_HIDDEN:
                        events.push_back({WindowEvent::Kind::FocusLost, {}, false});
                        break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_SHOWN:
                        events.push_back({WindowEvent::Kind::FocusGained, {}, false});
                        break;
                    case SDL_WINDOWEVENT_CLOSE:
                        events.push_back({WindowEvent::Kind::Quit, {}, false});
                        break;
                    default:
                        break;
                }
                break;
            default:
                break;
        }
    }
    return events;
}

void Window::Clear(DrawColor color) {
    SDL_SetRenderTarget(impl_->renderer, impl_->canvas);
    SDL_RenderSetClipRect(impl_->renderer, nullptr);
    SDL_SetRenderDrawColor(impl_->renderer, color.r, color.g, color.b, color.a);
    SDL_RenderClear(impl_->renderer);
}

void Window::Triangles(const TriangleBatch& batch) {
    if (batch.empty()) {
        return;
    }
    auto& out = impl_->vertices;
    out.clear();
    out.reserve(batch.vertices().size());
    for (const auto& v : batch.vertices()) {
        out.push_back(SDL_Vertex{SDL_FPoint{v.position.x, v.position.y},
                                 SDL_Color{v.color.r, v.color.g, v.color.b, v.color.a},
                                 SDL_FPoint{0.0f, 0.0f}});
    }
    SDL_RenderGeometry(impl_->renderer, nullptr, out.data(), static_cast<int>(out.size()), nullptr, 0);
}

void Window::Text(std::string_view utf8, float x, float y, int pixelSize, DrawColor color) {
    CachedText* text = impl_->RenderText(utf8, pixelSize, color);
    if (text == nullptr || color.a == 0) {
        return;
    }
    const SDL_FRect dst{x, y, static_cast<float>(text->width), static_cast<float>(text->height)};
    SDL_SetTextureAlphaMod(text->texture, color.a);
    SDL_RenderCopyF(impl_->renderer, text->texture, nullptr, &dst);
}

ScreenPoint Window::MeasureText(std::string_view utf8, int pixelSize) {
    TTF_Font* font = impl_->Font(pixelSize);
    if (font == nullptr) {
        return {};
    }
    int w = 0;
    int h = TTF_FontHeight(font);
    if (!utf8.empty()) {
        TTF_SizeUTF8(font, std::string(utf8).c_str(), &w, &h);
    }
    return {static_cast<float>(w), static_cast<float>(h)};
}

void Window::SetClip(std::optional<ClipRect> clip) {
    if (!clip) {
        SDL_RenderSetClipRect(impl_->renderer, nullptr);
        return;
    }
    const int x0 = static_cast<int>(std::floor(clip->x));
    const int y0 = static_cast<int>(std::floor(clip->y));
    const int x1 = static_cast<int>(std::ceil(clip->x + clip->width));
    const int y1 = static_cast<int>(std::ceil(clip->y + clip->height));
    const SDL_Rect rect{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    SDL_RenderSetClipRect(impl_->renderer, &rect);
}

void Window::Present() {
    SDL_Renderer* r = impl_->renderer;
    SDL_RenderSetClipRect(r, nullptr);
    SDL_SetRenderTarget(r, nullptr);
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
    SDL_RenderCopy(r, impl_->canvas, nullptr, nullptr);
    SDL_RenderPresent(r);
    SDL_SetRenderTarget(r, impl_->canvas);
    ++impl_->frame;
    impl_->EvictTexts();
}

RgbaImage Window::ReadCanvas() {
    RgbaImage image;
    image.width = impl_->options.logicalWidth;
    image.height = impl_->options.logicalHeight;
    image.pixels.resize(static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4);
    SDL_SetRenderTarget(impl_->renderer, impl_->canvas);
    if (SDL_RenderReadPixels(impl_->renderer, nullptr, SDL_PIXELFORMAT_RGBA32, image.pixels.data(),
                             image.width * 4) != 0) {
        return {};
    }
    return image;
}

}  // namespace platform
