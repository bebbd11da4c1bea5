#include "content/meta/CouponsCounterBuilder.h"

#include <memory>

#include "content/GameTheme.h"
#include "content/meta/MetaAssets.h"
#include "game/ui/CouponsCounterHandler.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace content {
namespace {

using platform::GameObject;
using platform::Vector2;

// Both anchors are the same point, so the rect does not stretch with its parent: `size` is the
// full size and `position` the offset from that point.
platform::RectTransform& AddRect(GameObject& object, Vector2 anchor, Vector2 size, Vector2 position) {
    auto& rect = object.AddComponent<platform::RectTransform>();
    rect.SetAnchors(anchor, anchor);
    rect.SetSizeDelta(size);
    rect.SetAnchoredPosition(position);
    return rect;
}

}  // namespace

void BuildCouponsCounter(MetaAssets& assets, GameObject& hud) {
    const Vector2 top{0.5f, 1.0f};
    const Vector2 middle{0.5f, 0.5f};
    // Centred at (472, 928) of the 540 x 960 screen, on the score labels' row; it pulses about
    // its centre, so the plate is the object that scales.
    GameObject& plate = GameObject::Create("CouponsCounter", &hud.transform());
    AddRect(plate, top, Vector2{112.0f, 52.0f}, Vector2{202.0f, -32.0f});
    auto& plateImage = plate.AddComponent<platform::Image>();
    plateImage.SetColor(GameTheme().panel);
    plateImage.SetRaycastTarget(false);

    GameObject& icon = GameObject::Create("CouponIcon", &plate.transform());
    AddRect(icon, middle, Vector2{32.0f, 32.0f}, Vector2{-36.0f, 0.0f});
    // The coupon picture, in its own colours.
    auto& iconImage = icon.AddComponent<platform::Image>(std::make_shared<const platform::Sprite>(
        "coupon", nullptr, platform::Rect{0.0f, 0.0f, 32.0f, 32.0f}));
    iconImage.SetRaycastTarget(false);

    GameObject& count = GameObject::Create("CouponsCount", &plate.transform());
    // Between the icon and the store's "+" badge on the right corner; four digits fit at this size.
    AddRect(count, middle, Vector2{60.0f, 40.0f}, Vector2{10.0f, 0.0f});
    auto& label = count.AddComponent<platform::Text>("0");
    label.SetFontSize(26.0f);
    // Black at rest, red for a spent coupon: the counter sets the colour itself.
    label.SetColor(platform::Color::black());
    label.SetRaycastTarget(false);

    auto& counter = plate.AddComponent<game::CouponsCounterHandler>();
    counter.data = &assets.dataManager;
    counter.couponsTXT = platform::Ref<platform::TextLabel>(label);
    counter.Coupons_Init = &assets.CV_OnCouponInit;
    counter.Coupons_Added_SUCCESS = &assets.CV_OnCouponAdded_SUCCESS;
    counter.Coupons_REMOVE = &assets.CV_OnCouponRemove;
    counter.showActivated = true;
    counter.onActivated.AddListener(counter, &game::CouponsCounterHandler::RegisterEvents);
    counter.showDeactivated = true;
    counter.onDeactivated.AddListener(counter, &game::CouponsCounterHandler::UnRegisterEvents);
    counter.showFirstFrame = true;
    counter.onFirstFrame.AddListener(counter, &game::CouponsCounterHandler::Init);
    counter.EV_OnAdded.AddListener(counter, &game::CouponsCounterHandler::Animate);
    counter.EV_OnRemoved.AddListener(counter, &game::CouponsCounterHandler::Animate);
}

}  // namespace content
