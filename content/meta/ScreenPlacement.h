#pragma once

#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/ui/RectTransform.h"

namespace content {

// A rectangle placed by its centre in screen pixels of the 540 x 960 layout (origin bottom left),
// under a parent that covers the screen.
inline platform::RectTransform& PlaceAt(platform::GameObject& object, platform::Vector2 centre,
                                        platform::Vector2 size) {
    auto& rect = object.AddComponent<platform::RectTransform>();
    rect.SetAnchors(platform::Vector2{0.0f, 0.0f}, platform::Vector2{0.0f, 0.0f});
    rect.SetSizeDelta(size);
    rect.SetAnchoredPosition(centre);
    return rect;
}

// A rectangle placed by its centre's offset from its parent's centre.
inline platform::RectTransform& PlaceIn(platform::GameObject& object, platform::Vector2 offset,
                                        platform::Vector2 size) {
    auto& rect = object.AddComponent<platform::RectTransform>();
    rect.SetAnchors(platform::Vector2{0.5f, 0.5f}, platform::Vector2{0.5f, 0.5f});
    rect.SetSizeDelta(size);
    rect.SetAnchoredPosition(offset);
    return rect;
}

}  // namespace content
