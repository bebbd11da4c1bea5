#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "platform/frontend/Geometry.h"
#include "platform/render/Material.h"

namespace platform {

// The shapes the front end draws for mesh names. A mesh lies in its object's local XZ plane (the
// board's plane, seen from above by the main camera); sizes are in local units, so a ring of
// radius 1 under an object of scale 1.5 covers 1.5 world units. Angles are in degrees in that
// plane, from local +X towards local +Z (counter-clockwise as the top-down camera sees it).
//
// A name is one part or several joined by '|'; part i is drawn with material i of the renderer
// (the last material when there are fewer), so one renderer can draw a container's ring and its
// connection bars, each with its own material. Parts:
//
//   "slice_N"            the wedge of slot N (0..5) of a six-slot ring: from 60N to 60(N+1) degrees,
//                        radii 0.18 to 0.86. Colour: the slot's colour in the palette of the
//                        material's texture (a skin, SliceSlotColor), tinted by "_Color" when the
//                        material has one.
//   "ring"               a container ring (radii 0.9 to 1) with the six slot borders. Lit part:
//                        1 - "Slider_Fill_Ref" of the turn, from the top clockwise, in "_Color"; the
//                        rest in "_BaseColor" (default light grey). Without "Slider_Fill_Ref" the
//                        whole ring is in "_Color".
//   "bar"                a connection bar from (-0.5, 0) to (0.5, 0), 0.14 thick, lit like the ring
//   "bar:A:FROM:TO"      along the direction A degrees from FROM to TO units from the centre; lit
//                        from its start, or from its end when "Direction_Fill_Ref" is 1. Drawn
//                        0.02 past TO, so two halves that meet at their TO ends join without a gap.
//   "marker"             a highlight or selection ring, radii 1 to 1.12, in "_Fill_Color" (else
//                        "_Color").
//   "disc"               a disc of radius 1 in "_Color".
//   "quad"               a 1 x 1 square centred on the origin in "_Color".
//   "hammer"             a hammer, head towards +Z: a handle from z -0.6 to 0.3 in "_BaseColor"
//                        (default brown) and a 0.8 x 0.35 head at z 0.4 in "_Color" (default grey).
//
// A colour property that was never set reads as white.
void AddMeshShape(TriangleBatch& batch, std::string_view meshName, const PlaneToScreen& map,
                  const std::vector<std::shared_ptr<Material>>& materials);

// Whether every part of the name is one of the shapes above.
bool IsKnownMeshShape(std::string_view meshName);
// Whether every part of the name is a "slice_N" wedge.
bool IsSliceShape(std::string_view meshName);
// How far a "slice_N" wedge reaches from its object's origin, in local units.
inline constexpr float kSliceShapeOuterRadius = 0.86f;

// The colour of slot N's slices before any tint, for a material with the given texture name ("" for
// none). The skins' textures "skin_00" to "skin_11" each have a six-colour palette of their own;
// "skin_default", no texture and any other name show the default palette.
Color SliceSlotColor(int slot, std::string_view textureName);

inline constexpr int kSkinPaletteCount = 12;
// The skin a texture name stands for (0 .. 11), or -1 when it names none of them.
int SkinPaletteIndex(std::string_view textureName);
// Whether the texture is a skin's or the default look's (a UI image shows it as a swatch).
bool IsSkinTexture(std::string_view textureName);

}  // namespace platform
