#pragma once

#include "platform/core/GameObject.h"

namespace content {

class MetaAssets;

// Object names the store's parts go by (tests and the tutorial find them so).
inline constexpr const char* kStoreButtonName = "ButtonStore";
inline constexpr const char* kStoreScreenName = "CanvasStore";
inline constexpr const char* kStoreCloseName = "ButtonClose";
// A pack's buy button is "Buy_" followed by its product id.
inline constexpr const char* kStoreBuyPrefix = "Buy_";
// A price caption before the store has fetched its product.
inline constexpr const char* kPriceNotFetched = "\xE2\x80\xA6";  // "…"

// The coupon store: the counter's "+" badge, which opens it, and the screen itself, a dim backdrop
// that takes every tap with a panel of the packs, each with a buy button captioned by its price.
// The screen starts closed; its root is returned (the touch input waits while it is open, and the
// tutorial opens it). Registers the screen with the tutorial through the HUD, which must carry the
// game UI's tag.
platform::GameObject& BuildStore(MetaAssets& meta, platform::GameObject& hud);

}  // namespace content
