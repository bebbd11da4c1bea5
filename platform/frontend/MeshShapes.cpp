#include "platform/frontend/MeshShapes.h"

#include <charconv>
#include <optional>
#include <string>

#include "platform/frontend/TextDrawing.h"

namespace platform {

namespace {

constexpr float kDegToRad = Mathf::Deg2Rad;
constexpr int kSlots = 6;
constexpr float kSliceInner = 0.18f;
constexpr float kSliceOuter = kSliceShapeOuterRadius;
constexpr float kSliceGapDegrees = 1.5f;
constexpr float kRingInner = 0.9f;
constexpr float kRingOuter = 1.0f;
constexpr float kBorderWidth = 0.02f;
constexpr float kBarThickness = 0.14f;
constexpr float kBarJoinOverlap = 0.02f;
constexpr float kMarkerInner = 1.0f;
constexpr float kMarkerOuter = 1.12f;
const Color kDefaultUnlit{0.80f, 0.82f, 0.86f, 1.0f};

const Color kSlotPalette[kSlots] = {
    {0.94f, 0.33f, 0.31f, 1.0f},  // red
    {0.98f, 0.62f, 0.18f, 1.0f},  // orange
    {0.97f, 0.84f, 0.24f, 1.0f},  // yellow
    {0.33f, 0.76f, 0.40f, 1.0f},  // green
    {0.24f, 0.55f, 0.93f, 1.0f},  // blue
    {0.65f, 0.40f, 0.86f, 1.0f},  // purple
};

struct Part {
    std::string_view kind;
    std::vector<float> args;
    std::optional<int> slot;
};

std::optional<float> ParseFloat(std::string_view s) {
    float v = 0.0f;
    const auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (s.empty() || ec != std::errc{} || ptr != s.data() + s.size()) {
        return std::nullopt;
    }
    return v;
}

std::optional<Part> ParsePart(std::string_view text) {
    Part part;
    if (text.rfind("slice_", 0) == 0) {
        int slot = -1;
        const std::string_view digits = text.substr(6);
        const auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), slot);
        if (digits.empty() || ec != std::errc{} || ptr != digits.data() + digits.size() || slot < 0) {
            return std::nullopt;
        }
        part.kind = "slice";
        part.slot = slot;
        return part;
    }
    const size_t colon = text.find(':');
    part.kind = text.substr(0, colon);
    if (part.kind != "ring" && part.kind != "bar" && part.kind != "marker" && part.kind != "disc" &&
        part.kind != "quad" && part.kind != "hammer") {
        return std::nullopt;
    }
    if (colon != std::string_view::npos) {
        if (part.kind != "bar") {
            return std::nullopt;
        }
        std::string_view rest = text.substr(colon + 1);
        while (true) {
            const size_t next = rest.find(':');
            const auto value = ParseFloat(rest.substr(0, next));
            if (!value) {
                return std::nullopt;
            }
            part.args.push_back(*value);
            if (next == std::string_view::npos) {
                break;
            }
            rest = rest.substr(next + 1);
        }
        if (part.args.size() != 3) {
            return std::nullopt;
        }
    }
    return part;
}

template <typename F>
bool ForEachPart(std::string_view name, F&& f) {
    size_t index = 0;
    while (true) {
        const size_t bar = name.find('|');
        const auto part = ParsePart(name.substr(0, bar));
        if (!part) {
            return false;
        }
        f(*part, index++);
        if (bar == std::string_view::npos) {
            return true;
        }
        name = name.substr(bar + 1);
    }
}

Color PropertyColor(const Material* m, std::string_view property, Color fallback) {
    return m != nullptr && m->HasColor(property) ? m->GetColor(property) : fallback;
}

// The lit fraction of a ring or bar: 1 - "Slider_Fill_Ref", or all of it when the property is unset.
float LitFraction(const Material* m) {
    if (m == nullptr || !m->HasFloat("Slider_Fill_Ref")) {
        return 1.0f;
    }
    return Mathf::Clamp01(1.0f - m->GetFloat("Slider_Fill_Ref"));
}

Color Tint(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

void AddRing(TriangleBatch& batch, const PlaneToScreen& map, const Material* m) {
    const float lit = LitFraction(m);
    const DrawColor unlit = ToDrawColor(PropertyColor(m, "_BaseColor", kDefaultUnlit));
    const DrawColor on = ToDrawColor(PropertyColor(m, "_Color", Color::white()));
    const float turn = TriangleBatch::kTurn;
    const float top = 90.0f * kDegToRad;
    // Lit from the top, clockwise (towards decreasing angles), as much of the turn as `lit`.
    if (lit < 1.0f) {
        batch.AddRingSector(map, kRingInner, kRingOuter, top - turn, top - turn * lit, unlit);
    }
    if (lit > 0.0f) {
        batch.AddRingSector(map, kRingInner, kRingOuter, top - turn * lit, top, on);
    }
    for (int i = 0; i < kSlots; ++i) {
        const float a = static_cast<float>(i) * (360.0f / kSlots) * kDegToRad;
        batch.AddBar(map, kSliceInner * std::cos(a), kSliceInner * std::sin(a), kRingInner * std::cos(a),
                     kRingInner * std::sin(a), kBorderWidth, unlit);
    }
}

void AddBarPart(TriangleBatch& batch, const PlaneToScreen& map, const Material* m,
                const std::vector<float>& args) {
    const float angle = (args.empty() ? 0.0f : args[0]) * kDegToRad;
    const float from = args.empty() ? -0.5f : args[1];
    // A half bar's far end meets the other half's far end; rasterised edge to edge, the two leave
    // a pixel column uncovered between them, so each reaches a little past the meeting point.
    const float to =
        args.empty() ? 0.5f : args[2] + (args[2] >= args[1] ? kBarJoinOverlap : -kBarJoinOverlap);
    const float dx = std::cos(angle);
    const float dz = std::sin(angle);
    const float lit = LitFraction(m);
    const bool fromEnd = m != nullptr && m->GetInt("Direction_Fill_Ref") == 1;
    const DrawColor unlit = ToDrawColor(PropertyColor(m, "_BaseColor", kDefaultUnlit));
    const DrawColor on = ToDrawColor(PropertyColor(m, "_Color", Color::white()));
    batch.AddBar(map, dx * from, dz * from, dx * to, dz * to, kBarThickness, unlit);
    if (lit > 0.0f) {
        const float a = fromEnd ? to - (to - from) * lit : from;
        const float b = fromEnd ? to : from + (to - from) * lit;
        batch.AddBar(map, dx * a, dz * a, dx * b, dz * b, kBarThickness, on);
    }
}

void AddSlice(TriangleBatch& batch, const PlaneToScreen& map, const Material* m, int slot) {
    std::string_view texture;
    if (m != nullptr && !m->textures().empty() && m->textures().begin()->second) {
        texture = m->textures().begin()->second->name();
    }
    Color color = SliceSlotColor(slot, texture);
    if (m != nullptr && m->HasColor("_Color")) {
        color = Tint(color, m->GetColor("_Color"));
    }
    const float step = 360.0f / kSlots;
    const float start = (static_cast<float>(slot) * step + kSliceGapDegrees) * kDegToRad;
    const float end = (static_cast<float>(slot + 1) * step - kSliceGapDegrees) * kDegToRad;
    batch.AddRingSector(map, kSliceInner, kSliceOuter, start, end, ToDrawColor(color));
}

}  // namespace

Color SliceSlotColor(int slot, std::string_view textureName) {
    // FNV-1a, so a skin's colours are the same on every run and build.
    uint32_t hash = 2166136261u;
    for (char c : textureName) {
        hash = (hash ^ static_cast<uint8_t>(c)) * 16777619u;
    }
    const int shift = textureName.empty() ? 0 : static_cast<int>(hash % kSlots);
    const int index = ((slot % kSlots) + kSlots + shift) % kSlots;
    return kSlotPalette[index];
}

// A hammer lying in the plane, its head at +v: a handle from (0, -0.6) to (0, 0.3) and a head
// 0.8 wide and 0.35 deep centred at (0, 0.4).
void AddHammer(TriangleBatch& batch, const PlaneToScreen& map, const Material* m) {
    batch.AddBar(map, 0.0f, -0.6f, 0.0f, 0.3f, 0.14f,
                 ToDrawColor(PropertyColor(m, "_BaseColor", Color{0.55f, 0.36f, 0.2f, 1.0f})));
    const ScreenPoint head = map.Apply(0.0f, 0.4f);
    const PlaneToScreen headMap{map.ax, map.ay, map.bx, map.by, head.x, head.y};
    batch.AddPlaneRect(headMap, 0.8f, 0.35f,
                       ToDrawColor(PropertyColor(m, "_Color", Color{0.6f, 0.62f, 0.66f, 1.0f})));
}

void AddMeshShape(TriangleBatch& batch, std::string_view meshName, const PlaneToScreen& map,
                  const std::vector<std::shared_ptr<Material>>& materials) {
    if (!IsKnownMeshShape(meshName)) {
        return;
    }
    ForEachPart(meshName, [&](const Part& part, size_t index) {
        const Material* m =
            materials.empty() ? nullptr : materials[std::min(index, materials.size() - 1)].get();
        if (part.kind == "slice") {
            AddSlice(batch, map, m, *part.slot);
        } else if (part.kind == "ring") {
            AddRing(batch, map, m);
        } else if (part.kind == "bar") {
            AddBarPart(batch, map, m, part.args);
        } else if (part.kind == "marker") {
            const Color c = PropertyColor(m, "_Fill_Color", PropertyColor(m, "_Color", Color::white()));
            batch.AddRingSector(map, kMarkerInner, kMarkerOuter, 0.0f, TriangleBatch::kTurn, ToDrawColor(c));
        } else if (part.kind == "disc") {
            batch.AddDisc(map, 1.0f, ToDrawColor(PropertyColor(m, "_Color", Color::white())));
        } else if (part.kind == "quad") {
            batch.AddPlaneRect(map, 1.0f, 1.0f, ToDrawColor(PropertyColor(m, "_Color", Color::white())));
        } else if (part.kind == "hammer") {
            AddHammer(batch, map, m);
        }
    });
}

bool IsKnownMeshShape(std::string_view meshName) {
    return ForEachPart(meshName, [](const Part&, size_t) {});
}

bool IsSliceShape(std::string_view meshName) {
    bool slices = true;
    return ForEachPart(meshName,
                       [&](const Part& part, size_t) { slices = slices && part.slot.has_value(); }) &&
           slices;
}

}  // namespace platform
