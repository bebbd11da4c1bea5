/*
 * Flattens the canvas hierarchies into one back-to-front list and answers pointer input from that
 * same list. DrawList lays out first, collects the viewports of the active scroll views, then
 * walks each drawn canvas depth first, handing alpha, switches and clip down to the children.
 * RaycastAll builds a fresh list and reads it backwards, so hits agree with what is drawn.
 * HandleTap and Scroll take only the first hit and search upwards from it for a component to act
 * on.
 */
#include "platform/ui/UI.h"

#include <algorithm>
#include <unordered_set>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"

namespace platform {

namespace {

// What an element inherits from above. Walk takes it by value, so changes made for one object
// reach its descendants but not its siblings.
struct WalkState {
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
    std::optional<Rect> clip;
};

// Root canvases that are drawn, in drawing order.
std::vector<Canvas*> DrawnCanvases() {
    std::vector<Canvas*> canvases;
    for (Canvas* c : Canvas::All()) {
        if (c->alive() && c->isActiveAndEnabled() && c->isRootCanvas()) {
            canvases.push_back(c);
        }
    }
    // The sort must be stable: canvases with equal sortingOrder keep their order in Canvas::All().
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder() < b->sortingOrder(); });
    return canvases;
}

void Walk(GameObject& object, Canvas& canvas, WalkState state,
          const std::unordered_set<const RectTransform*>& viewports, std::vector<UiElement>& out) {
    if (!object.activeSelf()) {
        return;
    }
    RectTransform* rt = object.GetComponent<RectTransform>();
    if (!rt) {
        return;
    }
    for (const CanvasGroup* g : object.GetComponents<CanvasGroup>()) {
        if (!g->enabled()) {
            continue;
        }
        // A group that ignores its parents replaces what was inherited; otherwise alphas multiply
        // and switches are and-ed. Groups of alpha 0.5 and 0.4, one below the other, leave 0.2.
        if (g->ignoreParentGroups()) {
            state.alpha = g->alpha();
            state.interactable = g->interactable();
            state.blocksRaycasts = g->blocksRaycasts();
        } else {
            state.alpha *= g->alpha();
            state.interactable = state.interactable && g->interactable();
            state.blocksRaycasts = state.blocksRaycasts && g->blocksRaycasts();
        }
    }
    const Rect screen = rt->screenRect();
    // Pushed before the clip is narrowed: a viewport's own element is cut only by viewports
    // further out, while its descendants are cut by it too.
    out.push_back(UiElement{&object, rt, &canvas, screen, state.alpha, state.interactable,
                            state.blocksRaycasts, state.clip});
    if (viewports.count(rt)) {
        // Nested viewports clip to their common area, so an inner one cannot show content outside
        // the outer one.
        state.clip = state.clip ? state.clip->Intersection(screen) : screen;
    }
    // A copy: nothing here changes the hierarchy, but the walk must not depend on that.
    const std::vector<Transform*> children = object.transform().children();
    for (Transform* child : children) {
        Walk(child->gameObject(), canvas, state, viewports, out);
    }
}

bool IsHitTarget(const GameObject& object) {
    for (const Image* image : object.GetComponents<Image>()) {
        if (image->enabled() && image->raycastTarget()) {
            return true;
        }
    }
    for (const Text* text : object.GetComponents<Text>()) {
        if (text->enabled() && text->raycastTarget()) {
            return true;
        }
    }
    return false;
}

// Returns the nearest match, starting with the object itself, or nullptr once the root has been
// passed.
template <typename T>
T* FindUpwards(GameObject& object) {
    for (Transform* t = &object.transform(); t; t = t->parent()) {
        if (T* found = t->gameObject().GetComponent<T>()) {
            return found;
        }
    }
    return nullptr;
}

}  // namespace

void UI::UpdateLayout() {
    // Canvases are fitted before the grids run, so that the grids lay out against the current
    // screen. Disabled root canvases are fitted too, but only active grids are laid out.
    for (Canvas* c : Canvas::All()) {
        if (c->alive() && c->isRootCanvas()) {
            c->FitToScreen();
        }
    }
    // Copied: laying out never makes groups, but the list must not be walked while it could change.
    const std::vector<GridLayoutGroup*> grids = GridLayoutGroup::All();
    for (GridLayoutGroup* g : grids) {
        if (g->alive() && g->isActiveAndEnabled()) {
            g->Layout();
        }
    }
}

std::vector<UiElement> UI::DrawList() {
    UpdateLayout();
    std::unordered_set<const RectTransform*> viewports;
    for (ScrollRect* s : ScrollRect::All()) {
        if (s->alive() && s->isActiveAndEnabled()) {
            if (const RectTransform* v = s->viewport()) {
                viewports.insert(v);
            }
        }
    }
    std::vector<UiElement> out;
    for (Canvas* c : DrawnCanvases()) {
        if (!c->gameObject().activeInHierarchy()) {
            continue;
        }
        Walk(c->gameObject(), *c, WalkState{}, viewports, out);
    }
    return out;
}

std::vector<UiRaycastResult> UI::RaycastAll(Vector2 screenPoint) {
    const std::vector<UiElement> elements = DrawList();
    std::vector<UiRaycastResult> hits;
    // Later elements are drawn over earlier ones, so the reverse walk yields the top-most hit
    // first.
    for (auto it = elements.rbegin(); it != elements.rend(); ++it) {
        if (!it->blocksRaycasts || !it->screenRect.Contains(screenPoint)) {
            continue;
        }
        if (it->clip && !it->clip->Contains(screenPoint)) {
            continue;
        }
        if (!IsHitTarget(*it->gameObject)) {
            continue;
        }
        hits.push_back(UiRaycastResult{it->gameObject, it->rectTransform, it->screenRect});
    }
    return hits;
}

bool UI::HandleTap(Vector2 screenPoint) {
    const auto hits = RaycastAll(screenPoint);
    if (hits.empty()) {
        return false;
    }
    // Only the front hit counts: an image with no button on it or above it in the hierarchy hides
    // a button drawn beneath it from the tap.
    Button* button = FindUpwards<Button>(*hits.front().gameObject);
    if (!button) {
        return false;
    }
    button->Tap();
    return true;
}

bool UI::Scroll(Vector2 screenPoint, float pixels) {
    const auto hits = RaycastAll(screenPoint);
    if (hits.empty()) {
        return false;
    }
    ScrollRect* scroll = FindUpwards<ScrollRect>(*hits.front().gameObject);
    if (!scroll) {
        return false;
    }
    // The scroll counts as handled even when the content is already at its bound and does not
    // move.
    scroll->ScrollBy(pixels);
    return true;
}

}  // namespace platform
