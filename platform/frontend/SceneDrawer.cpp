#include "platform/frontend/SceneDrawer.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/frontend/MeshShapes.h"
#include "platform/frontend/PanelShapes.h"
#include "platform/frontend/Pictures.h"
#include "platform/frontend/TextDrawing.h"
#include "platform/log/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Screen.h"
#include "platform/render/SkeletalAnimation.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextMesh.h"
#include "platform/sdk/ads/SdkScreens.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UI.h"

namespace platform {

namespace {

// Dots of a particle burst, and how far they fly: out to the effect's start size.
constexpr int kBurstDots = 12;
constexpr float kBurstDotSize = 0.12f;
// The farthest a burst reaches from its centre, in start sizes: its ring at the end (1) and the
// dots' half size then (0.06). The whole of that stays on the screen.
constexpr float kBurstReach = 1.0f + 0.5f * kBurstDotSize;
// What stands in for a picture that cannot be drawn: a plain, quiet disc of its box, opaque so
// that its triangles leave no seams.
const Color kStandInTint{0.56f, 0.6f, 0.68f, 1.0f};
// Segments of a full turn of a picture's radial fill.
constexpr int kPictureSectorSegments = 48;
// The board stands on an opaque ground at world height 0: objects parked below it (the game moves
// markers to y = -10 to hide them) are not seen.
constexpr float kGroundHidesBelowY = -0.5f;
// Slices rest on the board up to this high (a container holds them at 0.1, a piece slot at 0.22);
// above it a slice is in the air, and the camera looks straight down, so only its size and its
// shadow can show that: it is drawn 1 + kLiftScale x its height above this level larger, over a
// shadow of its resting size.
constexpr float kSliceRestHeight = 0.25f;
constexpr float kLiftScale = 0.6f;
// The shadow: a core and a slightly larger, fainter rim, so it reads as soft; it darkens over the
// first kShadowFullHeight of a rise, so a small hop does not flash a hard shadow in.
constexpr float kShadowCoreAlpha = 0.22f;
constexpr float kShadowRimAlpha = 0.10f;
constexpr float kShadowRimScale = 1.08f;
constexpr float kShadowFullHeight = 0.15f;
// What may not cross the screen's edge keeps this many pixels from it.
constexpr float kEdgeMargin = 2.0f;
// Height of one band of the background's gradient, in screen pixels.
constexpr float kGradientBand = 16.0f;

// Maps the game's screen (Screen.h: origin bottom left, y up) onto the surface (origin top left).
struct ScreenToSurface {
    float sx = 1.0f;
    float sy = 1.0f;
    float height = 0.0f;

    ScreenPoint Point(float x, float y) const { return {x * sx, (height - y) * sy}; }
    ScreenPoint Point(Vector3 p) const { return Point(p.x, p.y); }
    TextBox Box(const Rect& r) const {
        return {r.x * sx, (height - r.yMax()) * sy, r.width * sx, r.height * sy};
    }
};

template <typename T>
bool Visible(const T* c) {
    return c != nullptr && c->alive() && c->enabled() && c->gameObject().activeInHierarchy();
}

TextAlign ToAlign(TextAlignment a) {
    switch (a) {
        case TextAlignment::Left:
            return TextAlign::Left;
        case TextAlignment::Right:
            return TextAlign::Right;
        case TextAlignment::Center:
            break;
    }
    return TextAlign::Center;
}

bool InsideDisabledButton(const GameObject& object) {
    for (const Transform* t = &object.transform(); t != nullptr; t = t->parent()) {
        if (const auto* button = t->gameObject().GetComponent<Button>();
            button && !button->interactable() && button->transition() == Button::Transition::Fade) {
            return true;
        }
    }
    return false;
}

Color WithAlpha(Color c, float alpha) {
    return {c.r, c.g, c.b, c.a * alpha};
}

// One thing in the world, drawn back to front.
struct WorldItem {
    float depth = 0.0f;  // distance in front of the camera: larger is drawn first
    int kind = 0;        // at equal depth: meshes, sprites, particles, skeletons, texts
    size_t order = 0;    // creation order within its kind
    const Component* component = nullptr;
};

float Length(float x, float y) {
    return std::sqrt(x * x + y * y);
}

// The map scaled about the plane's origin.
PlaneToScreen Scaled(const PlaneToScreen& m, float k) {
    return {m.ax * k, m.ay * k, m.bx * k, m.by * k, m.tx, m.ty};
}

// The shift along one axis that keeps [centre - reach, centre + reach] inside [0, size]; a span
// larger than the surface is centred on it.
float Inward(float centre, float reach, float size) {
    const float low = reach + kEdgeMargin;
    const float high = size - reach - kEdgeMargin;
    if (low > high) {
        return size * 0.5f - centre;
    }
    return std::clamp(centre, low, high) - centre;
}

// The map moved so that a circle of `radius` plane units around the plane's origin lies inside
// the surface. The reach is the longer axis's, so a turned or squashed map is kept inside too.
PlaneToScreen KeptInside(const PlaneToScreen& m, float radius, float width, float height) {
    const float reach = radius * std::max(Length(m.ax, m.ay), Length(m.bx, m.by));
    PlaneToScreen out = m;
    out.tx += Inward(m.tx, reach, width);
    out.ty += Inward(m.ty, reach, height);
    return out;
}

std::shared_ptr<Material> ShadowMaterial(float alpha) {
    auto material = Material::Create("FrontEndShadow");
    material->SetColor("_Color", Color{0.0f, 0.0f, 0.0f, alpha});
    return material;
}

// A generated dot picture, named by its texture: "dot#RRGGBB" a flat dot in that colour,
// "dot_lit#RRGGBB" the same dot lit, with a glow around it.
struct Dot {
    Color color;
    bool lit = false;
};
constexpr int kGlowRings = 3;
constexpr float kLitDotRadius = 0.7f;

std::optional<Dot> DotPattern(const Sprite& sprite) {
    if (!sprite.texture()) {
        return std::nullopt;
    }
    std::string_view name = sprite.texture()->name();
    Dot dot;
    if (name.rfind("dot_lit#", 0) == 0) {
        dot.lit = true;
        name.remove_prefix(8);
    } else if (name.rfind("dot#", 0) == 0) {
        name.remove_prefix(4);
    } else {
        return std::nullopt;
    }
    uint32_t rgb = 0;
    const auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), rgb, 16);
    if (name.size() != 6 || ec != std::errc{} || end != name.data() + name.size()) {
        return std::nullopt;
    }
    dot.color = Color{static_cast<float>((rgb >> 16) & 0xFFu) / 255.0f,
                      static_cast<float>((rgb >> 8) & 0xFFu) / 255.0f,
                      static_cast<float>(rgb & 0xFFu) / 255.0f, 1.0f};
    return dot;
}

Color Tint(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

int RasterSide(float pixels) {
    return std::max(1, static_cast<int>(std::lround(pixels)));
}

// The four corners of a box on the surface: top left, top right, bottom right, bottom left.
struct Quad {
    ScreenPoint corner[4];

    static Quad Of(const TextBox& b) {
        return {{{b.x, b.y}, {b.x + b.width, b.y}, {b.x + b.width, b.y + b.height}, {b.x, b.y + b.height}}};
    }
    // The ellipse inscribed in it, as a map of the unit disc (v towards the top edge).
    PlaneToScreen Ellipse() const {
        const ScreenPoint c{(corner[0].x + corner[2].x) * 0.5f, (corner[0].y + corner[2].y) * 0.5f};
        return {(corner[1].x - corner[0].x) * 0.5f,
                (corner[1].y - corner[0].y) * 0.5f,
                (corner[0].x - corner[3].x) * 0.5f,
                (corner[0].y - corner[3].y) * 0.5f,
                c.x,
                c.y};
    }
};

// A box's unit square (0..1 each way, y up) on the surface.
PlaneToScreen UnitSquare(const TextBox& b) {
    return {b.width, 0.0f, 0.0f, -b.height, b.x, b.y + b.height};
}

class Drawer {
public:
    Drawer(DrawSurface& surface, int surfaceWidth, int surfaceHeight)
        : surface_(surface),
          width_(static_cast<float>(surfaceWidth)),
          height_(static_cast<float>(surfaceHeight)) {
        map_.sx = static_cast<float>(surfaceWidth) / static_cast<float>(Screen::width());
        map_.sy = static_cast<float>(surfaceHeight) / static_cast<float>(Screen::height());
        map_.height = static_cast<float>(Screen::height());
    }

    void Draw() {
        Camera* camera = Camera::main();
        surface_.SetClip(std::nullopt);
        const DrawColor clear = ToDrawColor(camera != nullptr ? camera->backgroundColor() : Color::black());
        DrawBackground();
        std::vector<WorldItem> items;
        size_t drawn = 0;
        if (camera != nullptr) {
            items = WorldItems(*camera);
            drawn = AddBackMeshes(*camera, items);
        }
        // The clear, the background and the board's meshes at the back (its rings, the slices at
        // rest) change far less often than the rest: the surface may keep them as one picture.
        surface_.Backdrop(clear, batch_);
        batch_.Clear();
        if (camera != nullptr) {
            DrawWorldItems(*camera, items, drawn);
        }
        DrawUi();
        Flush();
        surface_.SetClip(std::nullopt);
    }

private:
    // The theme's gradient over the whole surface, when it has one.
    void DrawBackground() {
        const Theme& theme = Theme::Current();
        if (theme.backgroundTop.a <= 0.0f) {
            return;
        }
        batch_.AddVerticalGradient(0.0f, 0.0f, width_, height_, ToDrawColor(theme.backgroundTop),
                                   ToDrawColor(theme.backgroundBottom), kGradientBand * map_.sy);
    }

    float DesignScale() const { return std::min(map_.sx, map_.sy); }

    void Flush() {
        if (!batch_.empty()) {
            surface_.Triangles(batch_);
            batch_.Clear();
        }
    }

    // The object's local XZ plane as the camera shows it on the surface.
    PlaneToScreen PlaneOf(const Camera& camera, const Transform& t) const {
        const ScreenPoint o = map_.Point(camera.WorldToScreenPoint(t.TransformPoint({0, 0, 0})));
        const ScreenPoint u = map_.Point(camera.WorldToScreenPoint(t.TransformPoint({1, 0, 0})));
        const ScreenPoint v = map_.Point(camera.WorldToScreenPoint(t.TransformPoint({0, 0, 1})));
        return PlaneToScreen::FromPoints(o, u, v);
    }

    // What the main camera sees of the world, back to front.
    std::vector<WorldItem> WorldItems(const Camera& camera) const {
        std::vector<WorldItem> items;
        auto add = [&](const auto& list, int kind) {
            size_t order = 0;
            for (const auto* c : list) {
                ++order;
                if (!Visible(c)) {
                    continue;
                }
                const Vector3 position = c->transform().position();
                const float depth = camera.WorldToScreenPoint(position).z;
                if (depth < 0.0f || position.y < kGroundHidesBelowY) {
                    continue;  // behind the camera, or under the ground
                }
                items.push_back({depth, kind, order, c});
            }
        };
        // A mesh on a UI element is drawn in its rectangle with the UI, not in the world.
        std::vector<const MeshRenderer*> worldMeshes;
        for (const MeshRenderer* renderer : MeshRenderer::All()) {
            if (renderer == nullptr || renderer->gameObject().GetComponent<RectTransform>() == nullptr) {
                worldMeshes.push_back(renderer);
            }
        }
        add(worldMeshes, 0);
        add(SpriteRenderer::All(), 1);
        add(ParticleSystem::All(), 2);
        add(SkeletalAnimation::All(), 3);
        add(TextMesh::All(), 4);
        std::stable_sort(items.begin(), items.end(), [](const WorldItem& a, const WorldItem& b) {
            if (a.depth != b.depth) {
                return a.depth > b.depth;
            }
            if (a.kind != b.kind) {
                return a.kind < b.kind;
            }
            return a.order < b.order;
        });
        return items;
    }

    // The meshes that lead the world's items (the container rings, the slices resting in them),
    // added to the batch: nothing of the world lies under them. A burst that does not play draws
    // nothing and lets them go on past it. Returns how many items that is.
    size_t AddBackMeshes(const Camera& camera, const std::vector<WorldItem>& items) {
        size_t count = 0;
        for (; count < items.size(); ++count) {
            const WorldItem& item = items[count];
            if (item.kind == 2 && !static_cast<const ParticleSystem&>(*item.component).isPlaying()) {
                continue;
            }
            if (item.kind != 0) {
                break;
            }
            DrawMesh(camera, static_cast<const MeshRenderer&>(*item.component));
        }
        return count;
    }

    // The world's items from `first` on.
    void DrawWorldItems(const Camera& camera, const std::vector<WorldItem>& items, size_t first) {
        for (size_t i = first; i < items.size(); ++i) {
            const WorldItem& item = items[i];
            switch (item.kind) {
                case 0:
                    DrawMesh(camera, static_cast<const MeshRenderer&>(*item.component));
                    break;
                case 1:
                    DrawSprite(camera, static_cast<const SpriteRenderer&>(*item.component));
                    break;
                case 2:
                    DrawBurst(camera, static_cast<const ParticleSystem&>(*item.component));
                    break;
                case 3:
                    DrawWorldSkeleton(camera, static_cast<const SkeletalAnimation&>(*item.component));
                    break;
                default:
                    DrawTextMesh(camera, static_cast<const TextMesh&>(*item.component));
                    break;
            }
        }
    }

    void DrawMesh(const Camera& camera, const MeshRenderer& renderer) {
        const auto* filter = renderer.gameObject().GetComponent<MeshFilter>();
        if (filter == nullptr || filter->meshName().empty()) {
            return;
        }
        const std::string& name = filter->meshName();
        if (!IsKnownMeshShape(name)) {
            WarnOnce("the front end has no shape for the mesh '" + name + "'; it is not drawn");
            return;
        }
        const PlaneToScreen plane = PlaneOf(camera, renderer.transform());
        if (!IsSliceShape(name)) {
            AddMeshShape(batch_, name, plane, renderer.sharedMaterials());
            return;
        }
        const float lift = std::max(0.0f, renderer.transform().position().y - kSliceRestHeight);
        // Near the bottom a slice is drawn no larger than keeps it above the banner strip's band:
        // the selected piece stands at full size over its slot, just above the strip.
        const float fit = AboveBannerBand(plane, (1.0f + kLiftScale * lift) * kSliceShapeOuterRadius);
        if (lift > 0.0f) {
            DrawShadow(name, Scaled(plane, AboveBannerBand(plane, kShadowRimScale * kSliceShapeOuterRadius)),
                       std::min(1.0f, lift / kShadowFullHeight));
        }
        // A piece's slices share their origin and size, so keeping the whole disc of a slot's
        // shape inside moves them together.
        const PlaneToScreen raised = Scaled(plane, (1.0f + kLiftScale * lift) * fit);
        AddMeshShape(batch_, name, KeptInside(raised, kSliceShapeOuterRadius, width_, height_),
                     renderer.sharedMaterials());
    }

    // The factor (at most 1) that keeps a disc of `radius` plane units about the plane's origin
    // above the band along the surface's bottom where banner strips lie. An origin inside the band
    // is left as it is (kept on the surface by KeptInside).
    float AboveBannerBand(const PlaneToScreen& m, float radius) const {
        const float reach = radius * std::max(Length(m.ax, m.ay), Length(m.bx, m.by));
        const float room = height_ - sdk::SdkScreenLayout::kStripHeight * map_.sy - kEdgeMargin - m.ty;
        if (!(reach > room) || !(room > 0.0f)) {
            return 1.0f;
        }
        return room / reach;
    }

    void DrawShadow(const std::string& name, const PlaneToScreen& plane, float strength) {
        AddMeshShape(batch_, name, Scaled(plane, kShadowRimScale),
                     {ShadowMaterial(kShadowRimAlpha * strength)});
        AddMeshShape(batch_, name, plane, {ShadowMaterial(kShadowCoreAlpha * strength)});
    }

    void DrawSprite(const Camera& camera, const SpriteRenderer& renderer) {
        const auto& sprite = renderer.sprite();
        if (!sprite || sprite->pixelsPerUnit() <= 0.0f) {
            return;
        }
        const Rect r = sprite->rect();
        const float w = r.width / sprite->pixelsPerUnit();
        const float h = r.height / sprite->pixelsPerUnit();
        const PlaneToScreen plane = PlaneOf(camera, renderer.transform());
        // The pivot sits on the object's position.
        const float cu = (0.5f - sprite->pivot().x) * w;
        const float cv = (0.5f - sprite->pivot().y) * h;
        const PlaneToScreen centred{
            plane.ax, plane.ay, plane.bx, plane.by, plane.Apply(cu, cv).x, plane.Apply(cu, cv).y};
        batch_.AddPlaneRect(centred, w, h, ToDrawColor(renderer.color()));
    }

    void DrawBurst(const Camera& camera, const ParticleSystem& ps) {
        if (!ps.isPlaying() || ps.duration() <= 0.0f) {
            return;
        }
        const float t = Mathf::Clamp01(ps.time() / ps.duration());
        // Kept inside for its whole play, so the burst does not slide as it grows.
        const PlaneToScreen plane =
            KeptInside(PlaneOf(camera, ps.transform()), kBurstReach * ps.startSize(), width_, height_);
        const float radius = ps.startSize() * (0.25f + 0.75f * t);
        const Color c = ps.startColor();
        const DrawColor color = ToDrawColor(WithAlpha(c, 1.0f - t));
        for (int i = 0; i < kBurstDots; ++i) {
            const float a = TriangleBatch::kTurn * static_cast<float>(i) / kBurstDots;
            const ScreenPoint p = plane.Apply(radius * std::cos(a), radius * std::sin(a));
            const PlaneToScreen dot{plane.ax, plane.ay, plane.bx, plane.by, p.x, p.y};
            batch_.AddDisc(dot, kBurstDotSize * ps.startSize() * (1.0f - 0.5f * t), color);
        }
    }

    void DrawTextMesh(const Camera& camera, const TextMesh& label) {
        const ScreenPoint p = map_.Point(camera.WorldToScreenPoint(label.transform().position()));
        const float size = label.fontSize() * map_.sy;
        // A box one line high centred on the point; the alignment says which side the text grows to.
        TextBox box{p.x, p.y - size * 0.6f, 0.0f, size * 1.2f};
        TextAlign align = ToAlign(label.alignment());
        Flush();
        DrawTextRuns(surface_, label.runs(), box, size, label.faceColor(), align, TextVerticalAlign::Middle);
    }

    // In the world a skeleton's box is the unit square of its object's plane, centred on it.
    void DrawWorldSkeleton(const Camera& camera, const SkeletalAnimation& skeleton) {
        const PlaneToScreen p = PlaneOf(camera, skeleton.transform());
        const PlaneToScreen square{
            p.ax, p.ay, p.bx, p.by, p.tx - 0.5f * (p.ax + p.bx), p.ty - 0.5f * (p.ay + p.by)};
        DrawSkeleton(skeleton, square, {Length(p.ax, p.ay), Length(p.bx, p.by)}, 1.0f);
    }

    // The parts of the skeleton's rig in the poses that track 0 gives them now (at rest when
    // nothing plays), each a picture; `square` lays the skeleton's box (0..1, y up) on the surface
    // and `size` is that box's size at scale 1 in surface pixels. Without a rig, a stand-in.
    void DrawSkeleton(const SkeletalAnimation& skeleton, const PlaneToScreen& square, ScreenPoint size,
                      float alpha) {
        const auto& rig = skeleton.rig();
        if (rig == nullptr || size.x <= 0.0f || size.y <= 0.0f) {
            DrawStandIn(
                Quad{{square.Apply(0, 1), square.Apply(1, 1), square.Apply(1, 0), square.Apply(0, 0)}},
                alpha);
            return;
        }
        const auto* track = skeleton.GetCurrent(0);
        const std::string_view animation = track != nullptr ? std::string_view(track->animation) : "";
        const float time =
            track != nullptr ? std::clamp(track->time, 0.0f, std::max(0.0f, track->length)) : 0.0f;
        const auto& parts = rig->parts();
        for (size_t i = 0; i < parts.size(); ++i) {
            const SkeletonPart& part = parts[i];
            const PartPose pose = rig->Pose(i, animation, time);
            const float a = alpha * pose.alpha;
            if (a <= 0.0f) {
                continue;
            }
            // In pixels of the box at scale 1, y up, so that a turn keeps the part's shape.
            const float x0 = part.box.x * size.x, y0 = part.box.y * size.y;
            const float w = part.box.width * size.x, h = part.box.height * size.y;
            const float px = x0 + part.pivot.x * w, py = y0 + part.pivot.y * h;
            const float c = std::cos(pose.rotation * Mathf::Deg2Rad),
                        s = std::sin(pose.rotation * Mathf::Deg2Rad);
            auto place = [&](float x, float y) {
                const float dx = (x - px) * pose.scale.x, dy = (y - py) * pose.scale.y;
                const float ux = px + pose.offset.x * size.x + c * dx - s * dy;
                const float uy = py + pose.offset.y * size.y + s * dx + c * dy;
                return square.Apply(ux / size.x, uy / size.y);
            };
            const Quad quad{{place(x0, y0 + h), place(x0 + w, y0 + h), place(x0 + w, y0), place(x0, y0)}};
            if (!DrawPicture(part.picture, quad, {w * map_.sx, h * map_.sy},
                             ToDrawColor(WithAlpha(Color::white(), a)))) {
                DrawStandIn(quad, a);
            }
        }
    }

    // The size of a UI element's box at scale 1 on the surface: what scale tweens (a popup, a
    // pulse, a pressed button) do to it leaves its pictures' rasters as they are.
    ScreenPoint RasterSize(const UiElement& e) const {
        const Rect r = e.rectTransform != nullptr ? e.rectTransform->rect() : e.screenRect;
        const float scale = e.canvas != nullptr ? e.canvas->scaleFactor() : 1.0f;
        return {std::fabs(r.width) * scale * map_.sx, std::fabs(r.height) * scale * map_.sy};
    }

    // The picture on a quad, rasterised at `raster` (its box at scale 1); false when it cannot be
    // drawn.
    bool DrawPicture(const std::string& name, const Quad& quad, ScreenPoint raster, DrawColor tint) {
        Flush();
        pictureTriangles_.clear();
        static constexpr int kCorners[6] = {0, 1, 2, 0, 2, 3};
        static constexpr float kU[4] = {0.0f, 1.0f, 1.0f, 0.0f};
        static constexpr float kV[4] = {0.0f, 0.0f, 1.0f, 1.0f};
        for (const int i : kCorners) {
            pictureTriangles_.push_back({quad.corner[i], kU[i], kV[i]});
        }
        return surface_.Picture(name, RasterSide(raster.x), RasterSide(raster.y), pictureTriangles_, tint);
    }

    // The part of the picture's inscribed ellipse between two angles (radians, y up, from the
    // right), as a radial fill shows it.
    bool DrawPictureSector(const std::string& name, const TextBox& box, ScreenPoint raster, float start,
                           float end, DrawColor tint) {
        Flush();
        pictureTriangles_.clear();
        const PlaneToScreen ellipse = Quad::Of(box).Ellipse();
        const int segments = std::max(
            1, static_cast<int>(std::ceil(kPictureSectorSegments * (end - start) / TriangleBatch::kTurn)));
        const PictureVertex centre{ellipse.Apply(0.0f, 0.0f), 0.5f, 0.5f};
        auto rim = [&](float a) {
            const float u = std::cos(a), v = std::sin(a);
            return PictureVertex{ellipse.Apply(u, v), 0.5f + 0.5f * u, 0.5f - 0.5f * v};
        };
        for (int i = 0; i < segments; ++i) {
            const float a0 = start + (end - start) * static_cast<float>(i) / static_cast<float>(segments);
            const float a1 = start + (end - start) * static_cast<float>(i + 1) / static_cast<float>(segments);
            pictureTriangles_.push_back(centre);
            pictureTriangles_.push_back(rim(a0));
            pictureTriangles_.push_back(rim(a1));
        }
        return surface_.Picture(name, RasterSide(raster.x), RasterSide(raster.y), pictureTriangles_, tint);
    }

    // What a picture that cannot be drawn leaves: a plain disc of its box, never its name.
    void DrawStandIn(const Quad& quad, float alpha) {
        batch_.AddDisc(quad.Ellipse(), 1.0f, ToDrawColor(WithAlpha(kStandInTint, alpha)));
    }

    void DrawUi() {
        UI::UpdateLayout();
        for (const UiElement& e : UI::DrawListForDrawnFrame()) {
            // A button that does not work now is drawn faded, with all it holds, so that the
            // player sees which one does.
            const float alpha = e.alpha * (InsideDisabledButton(*e.gameObject) ? 0.5f : 1.0f);
            if (alpha <= 0.0f) {
                continue;
            }
            SetClip(e.clip);
            const TextBox box = map_.Box(e.screenRect);
            const ScreenPoint raster = RasterSize(e);
            for (const auto* image : e.gameObject->GetComponents<Image>()) {
                if (Visible(image)) {
                    DrawImage(*image, box, raster, alpha);
                }
            }
            for (const auto* renderer : e.gameObject->GetComponents<MeshRenderer>()) {
                if (Visible(renderer)) {
                    DrawMeshInRect(*renderer, box);
                }
            }
            for (const auto* text : e.gameObject->GetComponents<Text>()) {
                if (Visible(text)) {
                    const float scale = e.canvas != nullptr ? e.canvas->scaleFactor() : 1.0f;
                    Flush();
                    // Fitted to its box as it is drawn: the label's own size stays as set.
                    DrawTextRuns(surface_, text->runs(), box, text->fontSize() * scale * map_.sy,
                                 WithAlpha(text->faceColor(), alpha), ToAlign(text->alignment()),
                                 TextVerticalAlign::Middle, Theme::Current().minTextSize * scale * map_.sy);
                }
            }
            for (const auto* skeleton : e.gameObject->GetComponents<SkeletalAnimation>()) {
                if (Visible(skeleton)) {
                    DrawSkeleton(*skeleton, UnitSquare(box), raster, alpha);
                }
            }
        }
        SetClip(std::nullopt);
    }

    // The mesh's local XZ plane laid on the rectangle: +X to the right, +Z up, its outer edge
    // (a slice's wedges, else a unit ring) touching the rectangle's shorter sides.
    void DrawMeshInRect(const MeshRenderer& renderer, const TextBox& box) {
        const auto* filter = renderer.gameObject().GetComponent<MeshFilter>();
        if (filter == nullptr || filter->meshName().empty() || box.width <= 0.0f || box.height <= 0.0f) {
            return;
        }
        const std::string& name = filter->meshName();
        if (!IsKnownMeshShape(name)) {
            WarnOnce("the front end has no shape for the mesh '" + name + "'; it is not drawn");
            return;
        }
        const float outer = IsSliceShape(name) ? kSliceShapeOuterRadius : 1.0f;
        const float r = 0.5f * std::min(box.width, box.height) / outer;
        const PlaneToScreen plane{r, 0.0f, 0.0f, -r, box.x + box.width * 0.5f, box.y + box.height * 0.5f};
        AddMeshShape(batch_, name, plane, renderer.sharedMaterials());
    }

    // A skin's picture: a disc of six wedges in the skin's palette, the first wedge from the right
    // counter-clockwise, as a ring's slots lie; only the part between `from` and `to` (radians,
    // y up, to - from at most a turn) for a radial fill.
    void DrawSwatch(std::string_view textureName, const TextBox& box, Color tint, float alpha,
                    float from = 0.0f, float to = TriangleBatch::kTurn) {
        const float r = 0.5f * std::min(box.width, box.height);
        const PlaneToScreen disc{r, 0.0f, 0.0f, -r, box.x + box.width * 0.5f, box.y + box.height * 0.5f};
        constexpr int kWedges = 6;
        constexpr float kWedge = TriangleBatch::kTurn / kWedges;
        // Wedges over two turns from below `from`, so every wedge that the span crosses is met.
        const float first = std::floor(from / TriangleBatch::kTurn) * TriangleBatch::kTurn;
        for (int k = 0; k < 2 * kWedges; ++k) {
            const float start = std::max(from, first + kWedge * static_cast<float>(k));
            const float end = std::min(to, first + kWedge * static_cast<float>(k + 1));
            if (end <= start) {
                continue;
            }
            const Color c = Tint(SliceSlotColor(k % kWedges, textureName), tint);
            batch_.AddRingSector(disc, 0.0f, 1.0f, start, end, ToDrawColor(WithAlpha(c, alpha)));
        }
    }

    void DrawImage(const Image& image, const TextBox& box, ScreenPoint raster, float alpha) {
        const DrawColor color = ToDrawColor(WithAlpha(image.color(), alpha));
        if (color.a == 0 || box.width <= 0.0f || box.height <= 0.0f) {
            return;
        }
        const auto& texture = image.sprite() ? image.sprite()->texture() : nullptr;
        const bool swatch = texture && IsSkinTexture(texture->name());
        const std::optional<std::string> picture = image.sprite() ? PictureOf(*image.sprite()) : std::nullopt;
        if (image.type() == Image::Type::Simple || image.fillAmount() >= 1.0f) {
            if (const auto dot = image.sprite() ? DotPattern(*image.sprite()) : std::nullopt) {
                DrawDot(*dot, box, image.color(), alpha);
            } else if (swatch) {
                DrawSwatch(texture->name(), box, image.color(), alpha);
            } else if (picture) {
                const Quad quad = Quad::Of(box);
                if (!DrawPicture(*picture, quad, raster, color)) {
                    DrawStandIn(quad, alpha);
                }
            } else {
                AddThemedRect(batch_, Theme::Current(), DesignScale(), width_, height_, box.x, box.y,
                              box.width, box.height, color);
            }
            return;
        }
        const float f = image.fillAmount();
        if (f <= 0.0f) {
            return;
        }
        switch (image.fillMethod()) {
            case Image::FillMethod::Horizontal: {
                const float w = box.width * f;
                batch_.AddRect(image.fillOrigin() == 1 ? box.x + box.width - w : box.x, box.y, w, box.height,
                               color);
                break;
            }
            case Image::FillMethod::Vertical: {
                const float h = box.height * f;
                // Origin 0 is the bottom, which is the larger surface y.
                batch_.AddRect(box.x, image.fillOrigin() == 1 ? box.y : box.y + box.height - h, box.width, h,
                               color);
                break;
            }
            case Image::FillMethod::Radial360: {
                // Origins: 0 bottom, 1 right, 2 top, 3 left; angles with y up, as on the screen.
                static constexpr float kOrigins[] = {270.0f, 0.0f, 90.0f, 180.0f};
                const float start = kOrigins[std::clamp(image.fillOrigin(), 0, 3)] * Mathf::Deg2Rad;
                const float span = TriangleBatch::kTurn * f;
                const PlaneToScreen ellipse{
                    box.width * 0.5f,         0.0f, 0.0f, -box.height * 0.5f, box.x + box.width * 0.5f,
                    box.y + box.height * 0.5f};
                // Beyond the ellipse's edge the rectangle's corners stay unfilled: fine for the
                // round timers, badges and wheels that use a radial fill.
                const float from = image.fillClockwise() ? start - span : start;
                const float to = image.fillClockwise() ? start : start + span;
                if (swatch) {
                    DrawSwatch(texture->name(), box, image.color(), alpha, from, to);
                } else if (!picture || !DrawPictureSector(*picture, box, raster, from, to, color)) {
                    batch_.AddRingSector(ellipse, 0.0f, 1.0f, from, to, color);
                }
                break;
            }
        }
    }

    void DrawDot(const Dot& dot, const TextBox& box, Color tint, float alpha) {
        const PlaneToScreen oval{
            box.width * 0.5f,         0.0f, 0.0f, box.height * 0.5f, box.x + box.width * 0.5f,
            box.y + box.height * 0.5f};
        const Color c = Tint(dot.color, tint);
        if (dot.lit) {
            // A glow that fades outwards, then the dot inside it, a little smaller, with a bright
            // spot: the dot seems to shine rather than be painted on.
            for (int ring = 0; ring < kGlowRings; ++ring) {
                const float outer = 1.0f - 0.1f * static_cast<float>(ring);
                const float a = 0.12f + 0.06f * static_cast<float>(ring);
                batch_.AddDisc(oval, outer, ToDrawColor(WithAlpha(c, a * alpha)));
            }
            batch_.AddDisc(oval, kLitDotRadius, ToDrawColor(WithAlpha(c, alpha)));
            const Color spot = Color::Lerp(c, Color::white(), 0.6f);
            const PlaneToScreen off = PlaneToScreen{
                oval.ax, oval.ay, oval.bx, oval.by, oval.tx - box.width * 0.1f, oval.ty - box.height * 0.1f};
            batch_.AddDisc(off, kLitDotRadius * 0.3f, ToDrawColor(WithAlpha(spot, alpha)));
        } else {
            batch_.AddDisc(oval, kLitDotRadius, ToDrawColor(WithAlpha(c, alpha)));
        }
    }

    void SetClip(const std::optional<Rect>& clip) {
        const bool same = clip.has_value() == clip_.has_value() && (!clip || *clip == *clip_);
        if (same) {
            return;
        }
        Flush();
        clip_ = clip;
        if (clip) {
            const TextBox b = map_.Box(*clip);
            surface_.SetClip(DrawSurface::ClipRect{b.x, b.y, b.width, b.height});
        } else {
            surface_.SetClip(std::nullopt);
        }
    }

    static void WarnOnce(const std::string& message) {
        static std::set<std::string> said;
        if (said.insert(message).second) {
            Log::Warning(message);
        }
    }

    DrawSurface& surface_;
    float width_;
    float height_;
    ScreenToSurface map_;
    TriangleBatch batch_;
    std::vector<PictureVertex> pictureTriangles_;
    std::optional<Rect> clip_;
};

}  // namespace

void SceneDrawer::Draw(DrawSurface& surface, int surfaceWidth, int surfaceHeight) {
    Drawer(surface, surfaceWidth, surfaceHeight).Draw();
}

}  // namespace platform
