#pragma once

#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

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

// A rectangle between two anchors of its parent, with its size and its offset from them.
inline platform::RectTransform& AddRect(platform::GameObject& object, platform::Vector2 anchorMin,
                                        platform::Vector2 anchorMax, platform::Vector2 size,
                                        platform::Vector2 position) {
    auto& rect = object.AddComponent<platform::RectTransform>();
    rect.SetAnchors(anchorMin, anchorMax);
    rect.SetSizeDelta(size);
    rect.SetAnchoredPosition(position);
    return rect;
}

// A text that only shows (taps go through it), centred at its offset from its parent's centre.
inline platform::Text& AddLabel(platform::GameObject& parent, const char* name, const std::string& text,
                                platform::Vector2 size, platform::Vector2 position, float fontSize,
                                platform::Color color) {
    platform::GameObject& label = platform::GameObject::Create(name, &parent.transform());
    AddRect(label, platform::Vector2{0.5f, 0.5f}, platform::Vector2{0.5f, 0.5f}, size, position);
    auto& t = label.AddComponent<platform::Text>(text);
    t.SetFontSize(fontSize);
    t.SetColor(color);
    t.SetRaycastTarget(false);
    return t;
}

// A coloured button centred at its offset from its parent's centre, its white caption filling it.
inline platform::GameObject& AddTextButton(platform::GameObject& parent, const std::string& name,
                                           const std::string& caption, platform::Vector2 size,
                                           platform::Vector2 position, platform::Color color,
                                           float fontSize) {
    platform::GameObject& button = platform::GameObject::Create(name, &parent.transform());
    AddRect(button, platform::Vector2{0.5f, 0.5f}, platform::Vector2{0.5f, 0.5f}, size, position);
    button.AddComponent<platform::Image>().SetColor(color);
    button.AddComponent<platform::Button>();
    platform::GameObject& label = platform::GameObject::Create("Label", &button.transform());
    AddRect(label, platform::Vector2{0.0f, 0.0f}, platform::Vector2{1.0f, 1.0f}, platform::Vector2{},
            platform::Vector2{});
    auto& t = label.AddComponent<platform::Text>(caption);
    t.SetFontSize(fontSize);
    t.SetColor(platform::Color::white());
    t.SetRaycastTarget(false);
    return button;
}

}  // namespace content
