#pragma once

#include <optional>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Rect.h"

namespace platform {

class Canvas;
class GameObject;
class RectTransform;

// One UI element as the front end draws it: its rectangle on screen, the alpha and switches of the
// fading groups above it, and the clip rectangle of a scroll view around it.
struct UiElement {
    GameObject* gameObject = nullptr;
    RectTransform* rectTransform = nullptr;
    Canvas* canvas = nullptr;  // its root canvas
    Rect screenRect;
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
    std::optional<Rect> clip;  // draw and hit only inside this
};

struct UiRaycastResult {
    GameObject* gameObject = nullptr;
    RectTransform* rectTransform = nullptr;
    Rect screenRect;
};

// The UI as a whole (main thread only).
struct UI {
    // Fits the root canvases to the screen and runs the grid layouts. The other calls do it first.
    static void UpdateLayout();

    // Every element of the active root canvases (enabled), back to front: canvases by sortingOrder
    // (ties: creation order), within one canvas in hierarchy order, an object before its children
    // and earlier siblings before later ones. Inactive objects and everything below them are left
    // out, and so is anything below an object without a RectTransform. The front end draws, for each
    // element, its enabled Image, Text and SkeletalAnimation components.
    static std::vector<UiElement> DrawList();

    // DrawList for the frame being drawn, kept until the next drawn frame: taps and scrolls in the
    // frame after it hit-test against what the player sees instead of building the list again.
    // Without a drawn frame just before (headless, or nothing drawn lately) they build it, and the
    // taps after it in the same frame use that list while no scene revision (SceneRevision.h) and no
    // change of screen size has come since.
    static const std::vector<UiElement>& DrawListForDrawnFrame();

    // The elements under a screen point that can be hit, top-most first: those with an enabled
    // Image or Text that is a raycast target, not under a group that stops raycasts, inside their
    // clip.
    static std::vector<UiRaycastResult> RaycastAll(Vector2 screenPoint);

    // A tap on the UI: the button on the top-most hit, or above it in the hierarchy, takes it
    // (Button::Tap) and the tap is consumed (true). Anything else lets the tap through to the world.
    static bool HandleTap(Vector2 screenPoint);

    // Scrolls the scroll view at or above the top-most hit under the point by `pixels`; false when
    // there is none.
    static bool Scroll(Vector2 screenPoint, float pixels);
};

}  // namespace platform
