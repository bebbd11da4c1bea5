#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/SceneRevision.h"

namespace platform {

// Fades and gates a whole branch of the UI: every element on this object and below it is drawn
// with its alpha multiplied by alpha(), its buttons act only while interactable(), and it is hit
// by UI raycasts only while blocksRaycasts(). Nested groups combine (alphas multiply, switches
// must all be on) unless a group ignores the groups above it. A disabled group has no effect.
class CanvasGroup : public Component {
public:
    float alpha() const { return alpha_; }
    void SetAlpha(float alpha) {
        alpha_ = Mathf::Clamp01(alpha);
        SceneRevision::Bump();
    }
    bool interactable() const { return interactable_; }
    void SetInteractable(bool on) {
        interactable_ = on;
        SceneRevision::Bump();
    }
    bool blocksRaycasts() const { return blocksRaycasts_; }
    void SetBlocksRaycasts(bool on) {
        blocksRaycasts_ = on;
        SceneRevision::Bump();
    }
    bool ignoreParentGroups() const { return ignoreParentGroups_; }
    void SetIgnoreParentGroups(bool on) {
        ignoreParentGroups_ = on;
        SceneRevision::Bump();
    }

private:
    float alpha_ = 1.0f;
    bool interactable_ = true;
    bool blocksRaycasts_ = true;
    bool ignoreParentGroups_ = false;
};

}  // namespace platform
