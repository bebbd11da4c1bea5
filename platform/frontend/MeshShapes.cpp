/*
 * Turns a mesh name into coloured triangles. A name is a list of parts joined by '|', such as
 * "ring|slice_0"; ForEachPart splits it and ParsePart reads each piece. AddMeshShape first checks
 * that the whole name parses, then draws the parts in order, pairing each with a material by its
 * position. Colours and fill levels come from material properties with fallbacks, and slice
 * colours from a palette chosen by texture name.
 */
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
// Taken off both ends of a slice, so each covers 57 of its 60 degrees and neighbours stand 3
// degrees apart.
constexpr float kSliceGapDegrees = 1.5f;
constexpr float kRingInner = 0.9f;
constexpr float kRingOuter = 1.0f;
constexpr float kBorderWidth = 0.02f;
constexpr float kBarThickness = 0.14f;
constexpr float kBarJoinOverlap = 0.02f;
constexpr float kMarkerInner = 1.0f;
constexpr float kMarkerOuter = 1.12f;
const Color kDefaultUnlit{0.80f, 0.82f, 0.86f, 1.0f};

// Six colours a look: the default look ("" or "skin_default", and any texture the front end does
// not know), then skins "skin_00" to "skin_11", each in a palette of its own.
using Palette = Color[kSlots];
// Unpacks 0xRRGGBB into opaque float channels: 0xFF8FAB gives 255, 143 and 171, each divided by
// 255.
constexpr Color Rgb(int rgb) {
    return {static_cast<float>((rgb >> 16) & 0xFF) / 255.0f, static_cast<float>((rgb >> 8) & 0xFF) / 255.0f,
            static_cast<float>(rgb & 0xFF) / 255.0f, 1.0f};
}
const Palette kDefaultPalette = {
    {0.94f, 0.33f, 0.31f, 1.0f},  // red
    {0.98f, 0.62f, 0.18f, 1.0f},  // orange
    {0.97f, 0.84f, 0.24f, 1.0f},  // yellow
    {0.33f, 0.76f, 0.40f, 1.0f},  // green
    {0.24f, 0.55f, 0.93f, 1.0f},  // blue
    {0.65f, 0.40f, 0.86f, 1.0f},  // purple
};
const Palette kSkinPalettes[kSkinPaletteCount] = {
    {Rgb(0xFF8FAB), Rgb(0xFFB3C6), Rgb(0xFB6F92), Rgb(0xC9184A), Rgb(0xFFCCD5), Rgb(0xA4133C)},  // 00 candy
    {Rgb(0x03045E), Rgb(0x0077B6), Rgb(0x00B4D8), Rgb(0x48CAE4), Rgb(0x90E0EF), Rgb(0x023E8A)},  // 01 ocean
    {Rgb(0x2D6A4F), Rgb(0x40916C), Rgb(0x52B788), Rgb(0x74C69D), Rgb(0x95D5B2), Rgb(0x1B4332)},  // 02 forest
    {Rgb(0x9D0208), Rgb(0xD00000), Rgb(0xDC2F02), Rgb(0xE85D04), Rgb(0xF48C06), Rgb(0xFAA307)},  // 03 fire
    {Rgb(0x7400B8), Rgb(0x6930C3), Rgb(0x5E60CE), Rgb(0x5390D9), Rgb(0x4EA8DE), Rgb(0x48BFE3)},  // 04 dusk
    {Rgb(0x6F4518), Rgb(0x8B5E34), Rgb(0xA47148), Rgb(0xBC8A5F), Rgb(0xD4A276), Rgb(0xE7BC91)},  // 05 cocoa
    {Rgb(0xF72585), Rgb(0x7209B7), Rgb(0x3A0CA3), Rgb(0x4361EE), Rgb(0x4CC9F0), Rgb(0xB5179E)},  // 06 neon
    {Rgb(0x212529), Rgb(0x495057), Rgb(0x6C757D), Rgb(0xADB5BD), Rgb(0xCED4DA), Rgb(0x343A40)},  // 07 slate
    {Rgb(0xFFBE0B), Rgb(0xFB5607), Rgb(0xFF006E), Rgb(0x8338EC), Rgb(0x3A86FF), Rgb(0x06D6A0)},  // 08 party
    {Rgb(0xCDB4DB), Rgb(0xFFC8DD), Rgb(0xFFAFCC), Rgb(0xBDE0FE), Rgb(0xA2D2FF), Rgb(0xE2ECE9)},  // 09 pastel
    {Rgb(0x606C38), Rgb(0x283618), Rgb(0xDDA15E), Rgb(0xBC6C25), Rgb(0x8A9A5B), Rgb(0xFEFAE0)},  // 10 olive
    {Rgb(0x0B090A), Rgb(0x660708), Rgb(0xA4161A), Rgb(0xE5383B), Rgb(0xB1A7A6), Rgb(0xD3D3D3)},  // 11 noir
};

// The palette of a texture name: "skin_NN" with NN in 00 .. 11 has its own, everything else the
// default.
const Palette& PaletteOf(std::string_view textureName) {
    const int skin = SkinPaletteIndex(textureName);
    return skin >= 0 ? kSkinPalettes[skin] : kDefaultPalette;
}

// One parsed piece of a mesh name. The kind may point into that name, so a Part must not outlive
// it. Args is empty or, for a bar, may hold three numbers; slot is set for slices only.
struct Part {
    std::string_view kind;
    std::vector<float> args;
    std::optional<int> slot;
};

std::optional<float> ParseFloat(std::string_view s) {
    float v = 0.0f;
    const auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // from_chars stops quietly at the first character it cannot use, so the end pointer must be
    // checked for "0.5x" to be refused.
    if (s.empty() || ec != std::errc{} || ptr != s.data() + s.size()) {
        return std::nullopt;
    }
    return v;
}

std::optional<Part> ParsePart(std::string_view text) {
    Part part;
    // Slices carry their number after an underscore and are handled apart from the kinds below,
    // which take arguments after colons.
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
    // Without a colon the position is npos, and substr then returns the whole text.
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
        // Reads the numbers between colons: "bar:90:0:0.5" gives 90, 0 and 0.5. An empty field, as
        // in "bar:90::1", fails in ParseFloat.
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
        // A bar has either no arguments or exactly three; AddBarPart relies on this when it
        // indexes them after testing only for empty.
        if (part.args.size() != 3) {
            return std::nullopt;
        }
    }
    return part;
}

// Calls f with each part and its index, and returns false at the first part that does not parse.
// By then f has already seen the parts before it, so a caller that must not act on half a name has
// to check it beforehand. An empty name or a trailing '|' yields an empty part and fails.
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
    // The property holds the unlit share, so 0.25 means three quarters lit; the clamp keeps values
    // outside 0 to 1 from drawing past the shape.
    return Mathf::Clamp01(1.0f - m->GetFloat("Slider_Fill_Ref"));
}

Color Tint(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

// Draws the unlit and lit arcs side by side rather than one over the other. With lit at 0.25 and
// the top at 90 degrees, the unlit arc runs from -270 to 0 degrees and the lit one from 0 to 90.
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
    // Spokes at every 60 degrees, from the slices' inner radius to the ring; they run along the
    // middle of the gaps that AddSlice leaves.
    for (int i = 0; i < kSlots; ++i) {
        const float a = static_cast<float>(i) * (360.0f / kSlots) * kDegToRad;
        batch.AddBar(map, kSliceInner * std::cos(a), kSliceInner * std::sin(a), kRingInner * std::cos(a),
                     kRingInner * std::sin(a), kBorderWidth, unlit);
    }
}

// Draws a straight bar along a direction through the plane's origin. From and to are signed
// distances along it; without arguments the bar runs from -0.5 to 0.5 on the u axis.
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
    // The unlit bar covers the full length, and the lit part is added after it so that it lies on
    // top.
    batch.AddBar(map, dx * from, dz * from, dx * to, dz * to, kBarThickness, unlit);
    if (lit > 0.0f) {
        // Lights the bar from one end or the other. For "bar:90:0:0.5" the overlap makes to 0.52;
        // a quarter lit is then 0 to 0.13, or 0.39 to 0.52 when filling from the far end.
        const float a = fromEnd ? to - (to - from) * lit : from;
        const float b = fromEnd ? to : from + (to - from) * lit;
        batch.AddBar(map, dx * a, dz * a, dx * b, dz * b, kBarThickness, on);
    }
}

void AddSlice(TriangleBatch& batch, const PlaneToScreen& map, const Material* m, int slot) {
    std::string_view texture;
    // Only the first entry of the material's textures counts; without one the name stays empty,
    // which selects the default palette.
    if (m != nullptr && !m->textures().empty() && m->textures().begin()->second) {
        texture = m->textures().begin()->second->name();
    }
    Color color = SliceSlotColor(slot, texture);
    // The tint multiplies channel by channel, so white leaves the palette colour as it is.
    if (m != nullptr && m->HasColor("_Color")) {
        color = Tint(color, m->GetColor("_Color"));
    }
    const float step = 360.0f / kSlots;
    // Slot 1 runs from 61.5 to 118.5 degrees. Slot 7 is a full turn further and lands in the same
    // place, with the same colour, since SliceSlotColor wraps too.
    const float start = (static_cast<float>(slot) * step + kSliceGapDegrees) * kDegToRad;
    const float end = (static_cast<float>(slot + 1) * step - kSliceGapDegrees) * kDegToRad;
    batch.AddRingSector(map, kSliceInner, kSliceOuter, start, end, ToDrawColor(color));
}

}  // namespace

int SkinPaletteIndex(std::string_view textureName) {
    constexpr std::string_view kPrefix = "skin_";
    // The exact length is required, so "skin_1" and "skin_001" are refused, and the two digit
    // reads below stay in range.
    if (textureName.size() != kPrefix.size() + 2 || textureName.substr(0, kPrefix.size()) != kPrefix) {
        return -1;
    }
    const char tens = textureName[kPrefix.size()];
    const char ones = textureName[kPrefix.size() + 1];
    if (tens < '0' || tens > '9' || ones < '0' || ones > '9') {
        return -1;
    }
    const int index = (tens - '0') * 10 + (ones - '0');
    // Numbers past the last palette give -1, which keeps PaletteOf inside the table and sends them
    // to the default.
    return index < kSkinPaletteCount ? index : -1;
}

bool IsSkinTexture(std::string_view textureName) {
    // "skin_default" needs its own test because SkinPaletteIndex returns -1 for it.
    return textureName == "skin_default" || SkinPaletteIndex(textureName) >= 0;
}

Color SliceSlotColor(int slot, std::string_view textureName) {
    // The remainder of a negative slot is negative in C++, so it is shifted and reduced again: -1
    // becomes 5.
    return PaletteOf(textureName)[((slot % kSlots) + kSlots) % kSlots];
}

// A hammer lying in the plane, its head at +v: a handle from (0, -0.6) to (0, 0.3) and a head
// 0.8 wide and 0.35 deep centred at (0, 0.4).
void AddHammer(TriangleBatch& batch, const PlaneToScreen& map, const Material* m) {
    batch.AddBar(map, 0.0f, -0.6f, 0.0f, 0.3f, 0.14f,
                 ToDrawColor(PropertyColor(m, "_BaseColor", Color{0.55f, 0.36f, 0.2f, 1.0f})));
    const ScreenPoint head = map.Apply(0.0f, 0.4f);
    // AddPlaneRect centres on the map's origin, so the head gets a map with the same axes and its
    // origin moved to the head's centre. The head starts at v = 0.225, below the handle's end at
    // 0.3, so the two overlap.
    const PlaneToScreen headMap{map.ax, map.ay, map.bx, map.by, head.x, head.y};
    batch.AddPlaneRect(headMap, 0.8f, 0.35f,
                       ToDrawColor(PropertyColor(m, "_Color", Color{0.6f, 0.62f, 0.66f, 1.0f})));
}

void AddMeshShape(TriangleBatch& batch, std::string_view meshName, const PlaneToScreen& map,
                  const std::vector<std::shared_ptr<Material>>& materials) {
    // Parsing the name once before drawing means a name with one bad part draws nothing at all.
    if (!IsKnownMeshShape(meshName)) {
        return;
    }
    ForEachPart(meshName, [&](const Part& part, size_t index) {
        // Parts beyond the last material share it: with two materials, a third part uses the
        // second. With none, m is null and the fallback colours apply.
        const Material* m =
            materials.empty() ? nullptr : materials[std::min(index, materials.size() - 1)].get();
        if (part.kind == "slice") {
            AddSlice(batch, map, m, *part.slot);
        } else if (part.kind == "ring") {
            AddRing(batch, map, m);
        } else if (part.kind == "bar") {
            AddBarPart(batch, map, m, part.args);
        } else if (part.kind == "marker") {
            // "_Fill_Color" wins over "_Color", and white is used when neither is set.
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

// Runs the parser with a callback that does nothing, so what counts as known is exactly what
// AddMeshShape will draw.
bool IsKnownMeshShape(std::string_view meshName) {
    return ForEachPart(meshName, [](const Part&, size_t) {});
}

// True only when the name parses and each part is a slice: "slice_0|slice_1" passes,
// "slice_0|ring" does not. The flag is read after ForEachPart has returned, once the callback has
// seen the parts.
bool IsSliceShape(std::string_view meshName) {
    bool slices = true;
    return ForEachPart(meshName,
                       [&](const Part& part, size_t) { slices = slices && part.slot.has_value(); }) &&
           slices;
}

}  // namespace platform
