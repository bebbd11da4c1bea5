#pragma once

namespace platform {
class GameObject;
}

namespace content {

class MetaAssets;

// The coupon counter in the HUD's top row, at its right edge: a light plate with the coupon
// icon and the count, which pulses as coupons come and go.
void BuildCouponsCounter(MetaAssets& assets, platform::GameObject& hud);

}  // namespace content
