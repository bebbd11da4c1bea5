#include "platform/frontend/Window.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/frontend/LruCache.h"
#include "platform/frontend/PictureCache.h"
#include "platform/frontend/Pictures.h"

namespace platform {

namespace {

// Distinct texts kept rasterised, and distinct (text, size) kept measured. A board's worth of
// labels and popups is a few dozen; the rest of the room is for texts that change (scores),
// which fall out as they age.
constexpr size_t kTextTextures = 256;
constexpr size_t kTextExtents = 512;
// Distinct (picture, size) pairs kept rasterised: every picture of every screen at its one size
// is well under a hundred.
constexpr size_t kPictureTextures = 192;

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
};

using ExtentKey = std::pair<std::string, int>;

// Alpha is left out: a fading text reuses its texture with another alpha modulation.
uint32_t PackRgb(DrawColor c) {
    return (uint32_t{c.r} << 16) | (uint32_t{c.g} << 8) | uint32_t{c.b};
}

bool SamePoint(ScreenPoint a, ScreenPoint b) {
    return a.x == b.x && a.y == b.y;
}

// Equal to well within a pixel's rasterisation: a turned shape's sines leave such crumbs.
bool Level(float a, float b) {
    return std::fabs(a - b) < 1e-3f;
}

// The pixels of triangles i..i+5 when they make a screen-aligned rectangle of one colour: those
// whose centres lie inside it, as the triangles would cover them.
std::optional<SDL_Rect> PixelRect(const std::vector<DrawVertex>& v, size_t i) {
    const ScreenPoint a = v[i].position, b = v[i + 1].position, c = v[i + 2].position, d = v[i + 5].position;
    if (!SamePoint(v[i + 3].position, a) || !SamePoint(v[i + 4].position, c)) {
        return std::nullopt;
    }
    for (size_t k = i + 1; k < i + 6; ++k) {
        if (!(v[k].color == v[i].color)) {
            return std::nullopt;
        }
    }
    const bool alongX = Level(a.y, b.y) && Level(b.x, c.x) && Level(c.y, d.y) && Level(d.x, a.x);
    const bool alongY = Level(a.x, b.x) && Level(b.y, c.y) && Level(c.x, d.x) && Level(d.y, a.y);
    if (!alongX && !alongY) {
        return std::nullopt;
    }
    const int x0 = static_cast<int>(std::ceil(std::min(a.x, c.x) - 0.5f));
    const int x1 = static_cast<int>(std::ceil(std::max(a.x, c.x) - 0.5f));
    const int y0 = static_cast<int>(std::ceil(std::min(a.y, c.y) - 0.5f));
    const int y1 = static_cast<int>(std::ceil(std::max(a.y, c.y) - 0.5f));
    return SDL_Rect{x0, y0, x1 - x0, y1 - y0};
}

// The opaque rectangle fills of a batch (where Triangles meets them) from the vertex `from` on.
std::vector<SDL_Rect> OpaqueRectsFrom(const std::vector<DrawVertex>& v, size_t from) {
    std::vector<SDL_Rect> rects;
    for (size_t i = 0; i + 3 <= v.size();) {
        if (i + 6 <= v.size()) {
            if (const auto rect = PixelRect(v, i)) {
                if (i >= from && v[i].color.a == 255 && rect->w > 0 && rect->h > 0) {
                    rects.push_back(*rect);
                }
                i += 6;
                continue;
            }
        }
        i += 3;
    }
    return rects;
}

// The largest place at or before `limit` where Triangles, walking the batch, starts a triangle or a
// rectangle fill: drawn in two parts split there, the batch gives the same pixels as drawn whole.
size_t SplitPlace(const std::vector<DrawVertex>& v, size_t limit) {
    size_t place = 0;
    for (size_t i = 0; i + 3 <= v.size() && i <= limit;) {
        place = i;
        i += i + 6 <= v.size() && PixelRect(v, i) ? 6 : 3;
    }
    return limit >= v.size() ? v.size() : place;
}

// How many leading vertices two lists share, bit for bit: equal bits draw equal pixels, and a NaN
// never passes for itself.
size_t SharedVertices(const std::vector<DrawVertex>& a, const std::vector<DrawVertex>& b) {
    static_assert(sizeof(DrawVertex) == 12, "vertices are compared as bytes");
    const size_t n = std::min(a.size(), b.size());
    size_t i = 0;
    // Whole blocks first: a still board shares all of them.
    constexpr size_t kBlock = 64;
    while (i + kBlock <= n && std::memcmp(&a[i], &b[i], kBlock * sizeof(DrawVertex)) == 0) {
        i += kBlock;
    }
    while (i < n && std::memcmp(&a[i], &b[i], sizeof(DrawVertex)) == 0) {
        ++i;
    }
    return i;
}

// Vertices [from, to) of a batch.
TriangleBatch Part(const std::vector<DrawVertex>& v, size_t from, size_t to) {
    TriangleBatch part;
    for (size_t i = from; i + 3 <= to; i += 3) {
        part.AddTriangle(v[i].position, v[i + 1].position, v[i + 2].position, v[i].color);
    }
    return part;
}

// The parts of `rect` that none of `covers` overlaps. It stops cutting at a few dozen parts: what
// is left uncut is only blended in vain.
std::vector<SDL_Rect> Uncovered(const SDL_Rect& rect, const std::vector<SDL_Rect>& covers) {
    constexpr size_t kMostParts = 32;
    std::vector<SDL_Rect> parts{rect};
    std::vector<SDL_Rect> next;
    for (const SDL_Rect& cover : covers) {
        if (parts.empty() || parts.size() > kMostParts) {
            break;
        }
        next.clear();
        for (const SDL_Rect& p : parts) {
            SDL_Rect in;
            if (SDL_IntersectRect(&p, &cover, &in) != SDL_TRUE) {
                next.push_back(p);
                continue;
            }
            // Above and below the overlap, across the whole part; then left and right of it.
            if (in.y > p.y) {
                next.push_back({p.x, p.y, p.w, in.y - p.y});
            }
            if (in.y + in.h < p.y + p.h) {
                next.push_back({p.x, in.y + in.h, p.w, p.y + p.h - (in.y + in.h)});
            }
            if (in.x > p.x) {
                next.push_back({p.x, in.y, in.x - p.x, in.h});
            }
            if (in.x + in.w < p.x + p.w) {
                next.push_back({in.x + in.w, in.y, p.x + p.w - (in.x + in.w), in.h});
            }
        }
        parts.swap(next);
    }
    return parts;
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
    LruCache<TextKey, CachedText> texts{kTextTextures,
                                        [](CachedText& cached) { SDL_DestroyTexture(cached.texture); }};
    LruCache<ExtentKey, ScreenPoint> extents{kTextExtents};
    TextCacheStats stats;
    std::vector<SDL_Vertex> vertices;
    std::unique_ptr<PictureCache> pictures;
    // Full-screen dims: a canvas-sized picture of the dim's colour, and how far this frame is dimmed
    // already (0 to 1; back to 0 at each Clear).
    SDL_Texture* dim = nullptr;
    DrawColor dimColor{0, 0, 0, 0};
    float dimmed = 0.0f;
    // The picture of a backdrop's first `backdropKept` vertices (none: no picture) over its colour,
    // and how far they dimmed the canvas; the last frame's backdrop, to see what stays the same.
    SDL_Texture* backdrop = nullptr;
    size_t backdropKept = 0;
    DrawColor backdropColor;
    std::vector<DrawVertex> backdropVertices;
    float backdropDimmed = 0.0f;
    DrawColor lastColor;
    std::vector<DrawVertex> lastVertices;
    BackdropStats backdropStats;

    // The canvas as it stands, copied into the backdrop picture. False when it cannot be kept.
    bool KeepBackdrop() {
        const int w = options.logicalWidth;
        const int h = options.logicalHeight;
        if (backdrop == nullptr) {
            backdrop = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, w, h);
            if (backdrop == nullptr) {
                return false;
            }
            SDL_SetTextureBlendMode(backdrop, SDL_BLENDMODE_NONE);
        }
        // Copied as it is, alpha included, so that copying it back gives the same bytes.
        SDL_BlendMode canvasMode = SDL_BLENDMODE_NONE;
        SDL_GetTextureBlendMode(canvas, &canvasMode);
        SDL_SetTextureBlendMode(canvas, SDL_BLENDMODE_NONE);
        const bool copied = SDL_SetRenderTarget(renderer, backdrop) == 0 &&
                            SDL_RenderCopy(renderer, canvas, nullptr, nullptr) == 0;
        SDL_SetRenderTarget(renderer, canvas);
        SDL_SetTextureBlendMode(canvas, canvasMode);
        return copied;
    }

    bool CoversCanvas(const SDL_Rect& rect) const {
        return rect.x <= 0 && rect.y <= 0 && rect.x + rect.w >= options.logicalWidth &&
               rect.y + rect.h >= options.logicalHeight;
    }

    // A translucent layer over the whole canvas. Drawn as one blit of an opaque picture at the layer's
    // alpha: SDL's software blitter blends a surface of one alpha two pixels a word, where a blended
    // fill goes pixel by pixel at more than twice the cost. A dim over a dim of the same frame
    // darkens only up to the stronger of the two, so that dims never stack (an ad card's backdrop
    // over a dimmed screen). False when the picture cannot be made; the caller fills instead.
    bool FullScreenDim(DrawColor color) {
        const float alpha = static_cast<float>(color.a) / 255.0f;
        if (alpha <= dimmed) {
            return true;
        }
        const int w = options.logicalWidth;
        const int h = options.logicalHeight;
        if (dim == nullptr) {
            // The canvas's own channel order without its alpha: the blitter's fast path.
            dim = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_XBGR8888, SDL_TEXTUREACCESS_STATIC, w, h);
            if (dim == nullptr) {
                return false;
            }
            SDL_SetTextureBlendMode(dim, SDL_BLENDMODE_BLEND);
            dimColor.a = 0;  // no colour in it yet
        }
        if (dimColor.a == 0 || dimColor.r != color.r || dimColor.g != color.g || dimColor.b != color.b) {
            const Uint32 pixel = static_cast<Uint32>(color.r) | (static_cast<Uint32>(color.g) << 8) |
                                 (static_cast<Uint32>(color.b) << 16) | 0xff000000u;
            const std::vector<Uint32> pixels(static_cast<size_t>(w) * static_cast<size_t>(h), pixel);
            if (SDL_UpdateTexture(dim, nullptr, pixels.data(), w * 4) != 0) {
                return false;
            }
            dimColor = {color.r, color.g, color.b, 255};
        }
        // What is still to darken, over what this frame's earlier dims have darkened.
        const float rest = (alpha - dimmed) / (1.0f - dimmed);
        SDL_SetTextureAlphaMod(dim, static_cast<Uint8>(std::lround(rest * 255.0f)));
        const SDL_Rect all{0, 0, w, h};
        SDL_RenderCopy(renderer, dim, nullptr, &all);
        dimmed = alpha;
        return true;
    }

    ~Impl() {
        // Before the renderer that owns the textures.
        texts.Clear();
        pictures.reset();
        for (auto& [size, font] : fonts) {
            TTF_CloseFont(font);
        }
        if (canvas != nullptr) {
            SDL_DestroyTexture(canvas);
        }
        if (dim != nullptr) {
            SDL_DestroyTexture(dim);
        }
        if (backdrop != nullptr) {
            SDL_DestroyTexture(backdrop);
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
        if (CachedText* cached = texts.Find(key)) {
            return cached;
        }
        TTF_Font* font = Font(size);
        if (font == nullptr) {
            return nullptr;
        }
        SDL_Surface* surface =
            TTF_RenderUTF8_Blended(font, key.text.c_str(), SDL_Color{color.r, color.g, color.b, 255});
        ++stats.rasterised;
        if (surface == nullptr) {
            return nullptr;
        }
        CachedText cached;
        cached.texture = SDL_CreateTextureFromSurface(renderer, surface);
        cached.width = surface->w;
        cached.height = surface->h;
        SDL_FreeSurface(surface);
        if (cached.texture == nullptr) {
            return nullptr;
        }
        SDL_SetTextureBlendMode(cached.texture, SDL_BLENDMODE_BLEND);
        return &texts.Insert(std::move(key), cached);
    }

    ScreenPoint Measure(std::string_view utf8, int size) {
        ExtentKey key{std::string(utf8), size};
        if (const ScreenPoint* known = extents.Find(key)) {
            return *known;
        }
        TTF_Font* font = Font(size);
        if (font == nullptr) {
            return {};  // not kept: a font that failed to open is already remembered in `fonts`
        }
        int w = 0;
        int h = TTF_FontHeight(font);
        if (!key.first.empty() && TTF_SizeUTF8(font, key.first.c_str(), &w, &h) != 0) {
            w = 0;
            h = TTF_FontHeight(font);
        }
        ++stats.measured;
        return extents.Insert(std::move(key), ScreenPoint{static_cast<float>(w), static_cast<float>(h)});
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
    RegisterPictureSettings();
    impl->pictures = std::make_unique<PictureCache>(impl->renderer, kPictureTextures);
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
    impl_->dimmed = 0.0f;
}

void Window::Triangles(const TriangleBatch& batch) {
    const auto& v = batch.vertices();
    SDL_Renderer* renderer = impl_->renderer;
    auto& run = impl_->vertices;
    bool runOpaque = true;
    // Runs of opaque triangles are drawn without blending: blended, the software renderer puts
    // every triangle through a scratch surface of its own, which costs far more than the fill.
    // Everything is drawn in the batch's order, so what comes later still covers what came before.
    auto flush = [&] {
        if (!run.empty()) {
            SDL_SetRenderDrawBlendMode(renderer, runOpaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
            SDL_RenderGeometry(renderer, nullptr, run.data(), static_cast<int>(run.size()), nullptr, 0);
            run.clear();
        }
    };
    for (size_t i = 0; i + 3 <= v.size();) {
        // A screen-aligned rectangle of one colour (two triangles a, b, c and a, c, d, as the
        // batch makes them) is a rectangle fill: the rasteriser tests every pixel of a triangle's
        // bounding box, twice over for the two halves, where a fill only writes the rectangle.
        if (i + 6 <= v.size()) {
            if (const auto rect = PixelRect(v, i)) {
                flush();
                const DrawColor c = v[i].color;
                if (c.a != 255 && impl_->CoversCanvas(*rect) && impl_->FullScreenDim(c)) {
                    i += 6;
                    continue;
                }
                SDL_SetRenderDrawBlendMode(renderer, c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
                SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, c.a);
                if (c.a == 255) {
                    SDL_RenderFillRect(renderer, &*rect);
                } else {
                    // A blended fill costs several times an opaque one, pixel by pixel; where a
                    // later opaque rectangle of the batch overwrites it (a panel over its own
                    // shadow), it is left out.
                    const std::vector<SDL_Rect> parts = Uncovered(*rect, OpaqueRectsFrom(v, i + 6));
                    if (!parts.empty()) {
                        SDL_RenderFillRects(renderer, parts.data(), static_cast<int>(parts.size()));
                    }
                }
                i += 6;
                continue;
            }
        }
        const bool opaque = v[i].color.a == 255 && v[i + 1].color.a == 255 && v[i + 2].color.a == 255;
        if (opaque != runOpaque) {
            flush();
            runOpaque = opaque;
        }
        for (size_t k = i; k < i + 3; ++k) {
            run.push_back(SDL_Vertex{SDL_FPoint{v[k].position.x, v[k].position.y},
                                     SDL_Color{v[k].color.r, v[k].color.g, v[k].color.b, v[k].color.a},
                                     SDL_FPoint{0.0f, 0.0f}});
        }
        i += 3;
    }
    flush();
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
}

void Window::Backdrop(DrawColor color, const TriangleBatch& batch) {
    Impl& impl = *impl_;
    const auto& v = batch.vertices();
    // What has stayed the same since the last frame, split where the batch can be split.
    const size_t still = color == impl.lastColor ? SplitPlace(v, SharedVertices(v, impl.lastVertices)) : 0;
    const size_t kept = impl.backdropKept;
    const bool keptStill = kept > 0 && color == impl.backdropColor && kept <= v.size() &&
                           SharedVertices(v, impl.backdropVertices) >= kept;
    impl.lastColor = color;
    impl.lastVertices = v;
    // The picture is copied while it holds all that stays still; when more has come to rest
    // (the end of a move), that is drawn and kept instead.
    if (keptStill && kept >= still) {
        SDL_SetRenderTarget(impl.renderer, impl.canvas);
        SDL_RenderSetClipRect(impl.renderer, nullptr);
        if (SDL_RenderCopy(impl.renderer, impl.backdrop, nullptr, nullptr) == 0) {
            impl.dimmed = impl.backdropDimmed;
            ++impl.backdropStats.copied;
            if (kept < v.size()) {
                Triangles(Part(v, kept, v.size()));
            }
            return;
        }
    }
    ++impl.backdropStats.drawn;
    Clear(color);
    // Kept once it has stayed the same for a frame: while something at the back moves (slices
    // dropping in, a burst), each frame would copy the canvas for nothing.
    impl.backdropKept = 0;
    if (still > 0) {
        Triangles(still == v.size() ? batch : Part(v, 0, still));
        if (impl.KeepBackdrop()) {
            impl.backdropKept = still;
            impl.backdropColor = color;
            impl.backdropVertices.assign(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(still));
            impl.backdropDimmed = impl.dimmed;
        }
    }
    if (still < v.size()) {
        Triangles(still == 0 ? batch : Part(v, still, v.size()));
    }
}

Window::BackdropStats Window::backdropStats() const {
    return impl_->backdropStats;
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
    return impl_->Measure(utf8, pixelSize);
}

bool Window::Picture(std::string_view name, int width, int height,
                     const std::vector<PictureVertex>& triangles, DrawColor tint) {
    // Everything is drawn into the logical canvas, so a canvas pixel is a logical one: the pixel
    // ratio that a picture's raster follows is the canvas's, not the window's.
    SDL_Texture* texture = impl_->pictures->Find(name, width, height);
    if (texture == nullptr) {
        return false;
    }
    auto& run = impl_->vertices;
    run.clear();
    for (const PictureVertex& v : triangles) {
        run.push_back(SDL_Vertex{SDL_FPoint{v.position.x, v.position.y},
                                 SDL_Color{tint.r, tint.g, tint.b, tint.a}, SDL_FPoint{v.u, v.v}});
    }
    if (!run.empty() && tint.a > 0) {
        SDL_RenderGeometry(impl_->renderer, texture, run.data(), static_cast<int>(run.size()), nullptr, 0);
    }
    run.clear();
    return true;
}

Window::PictureStats Window::pictureStats() const {
    return {impl_->pictures->rasterised(), impl_->pictures->textures()};
}

TextCacheStats Window::textCacheStats() const {
    TextCacheStats stats = impl_->stats;
    stats.textures = impl_->texts.size();
    return stats;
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
    // The canvas was cleared at the frame's start and the copy covers the window's viewport; only
    // bars beside it (a window of another shape than the canvas) need clearing.
    SDL_Rect viewport{};
    SDL_RenderGetViewport(r, &viewport);
    float scaleX = 1.0f, scaleY = 1.0f;
    SDL_RenderGetScale(r, &scaleX, &scaleY);
    int outputWidth = 0, outputHeight = 0;
    SDL_GetRendererOutputSize(r, &outputWidth, &outputHeight);
    const bool bars = viewport.x != 0 || viewport.y != 0 ||
                      std::lround(static_cast<float>(viewport.w) * scaleX) < outputWidth ||
                      std::lround(static_cast<float>(viewport.h) * scaleY) < outputHeight;
    if (bars) {
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderClear(r);
    }
    SDL_RenderCopy(r, impl_->canvas, nullptr, nullptr);
    SDL_RenderPresent(r);
    SDL_SetRenderTarget(r, impl_->canvas);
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
