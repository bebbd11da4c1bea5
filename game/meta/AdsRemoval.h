#pragma once

namespace game {

// What the player data needs from the ad mediation when a purchase takes the player out of ads:
// the banner and the interstitials go for good, rewarded videos stay. The mediation cannot see
// the game, so the scene wiring hands the player data an adapter over the mediation's manager;
// until one is set, the player data reports that it could not remove the ads.
class AdsRemoval {
public:
    virtual ~AdsRemoval() = default;
    virtual void DestroyBanner() = 0;
    virtual void DestroyInterstitial() = 0;
};

}  // namespace game
