#pragma once

#include "mediation/AdData.h"

namespace vora::test {

// A record with every member set, as a player's file holds it after some play; the committed
// encrypted fixtures hold exactly this record.
inline AdData SampleAdData() {
    AdData d;
    d.PayingInterstitialCount = 3;
    d.PayingRewardedVideoCount = 1;
    d.PlayerLTV = 0.0123f;
    d.AdsMissCounter = 2;
    d.BannerSDK = "max";
    d.InterstitialSDK = "max,levelplay";
    d.RewardedVideoSDK = "levelplay";
    d.SDKs = "max,levelplay";
    d.InterstitialCooldown = 30.0f;
    d.RewardedVideoCooldown = 3.0f;
    d.BufferCheckInterval = 1800.0f;
    return d;
}

}  // namespace vora::test
