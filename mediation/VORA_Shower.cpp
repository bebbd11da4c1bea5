/*
 * Each public method only queues a step, and the two body methods then make the SDK call. The
 * banner's SDK is read from Status, while a full-screen show is told its SDK by the caller. The
 * shared state (Status, the LevelPlay ad objects, the ad unit ids) is read inside the queued step,
 * so it is the state at that moment that counts, not the one at the request. A banner request that
 * cannot be carried out simply ends; a full-screen one must end in EndFailedShow unless its SDK
 * was asked.
 */
#include "mediation/VORA_Shower.h"

#include <exception>
#include <string>

#include "mediation/AdPriorityManager.h"
#include "mediation/ExceptionText.h"
#include "mediation/IDs.h"
#include "mediation/Logs.h"
#include "mediation/MainThreadDispatcher.h"
#include "mediation/Status.h"
#include "mediation/VORA_Listeners.h"
#include "mediation/VORA_Loader.h"
#include "platform/sdk/max/MaxSdk.h"

namespace vora {

namespace {

using platform::sdk::max::MaxSdk;

// An id that is not set becomes an empty string, so the MAX call is still made rather than
// throwing on an empty optional.
std::string Unit(const std::optional<std::string>& id) {
    return id.value_or(std::string());
}

}  // namespace

void VORA_Shower::ShowBanner(bool hide) {
    MainThreadDispatcher::Enqueue([hide] { ShowBannerBody(hide); });
}

void VORA_Shower::ShowInterstitial(VORA_SDKs sdk) {
    MainThreadDispatcher::Enqueue([sdk] { ShowBody(VORA_Type::INTERSTITIAL, sdk); });
}

void VORA_Shower::ShowRewardedVideo(VORA_SDKs sdk) {
    MainThreadDispatcher::Enqueue([sdk] { ShowBody(VORA_Type::REWARDED_VIDEO, sdk); });
}

void VORA_Shower::ShowBannerBody(bool hide) {
    // Tested only in the LEVELPLAY and MAX cases, so a disabled banner logs its warning whatever
    // the load status is.
    const bool loaded = Status::Request_Load_Banner == VORA_RequestStatus::FINISHED;
    switch (Status::bannerSDK) {
        case VORA_SDKs::LEVELPLAY:
            if (!loaded) {
                return;
            }
            try {
                // With no banner object the request ends without a log line, for hide and show
                // alike.
                if (const auto& banner = VORA_Loader::levelplay_bannerAd) {
                    hide ? banner->HideAd() : banner->ShowAd();
                }
            } catch (const std::exception& e) {
                Logs::Warning("CATCHED:Exception -> " + detail::FullDescription(e), "VORA_Shower:levelPlay");
            }
            return;
        case VORA_SDKs::NONE:
            Logs::Warning("can't show banner -> disabled", "VORA_Loader");
            return;
        case VORA_SDKs::MAX:
            if (!loaded) {
                return;
            }
            try {
                hide ? MaxSdk::HideBanner(Unit(IDs::BannerAdUnit_MAX))
                     : MaxSdk::ShowBanner(Unit(IDs::BannerAdUnit_MAX));
            } catch (const std::exception& e) {
                Logs::Warning("CATCHED:Exception -> " + detail::FullDescription(e), "VORA_Shower:maxSdk");
            }
            return;
        default:
            return;
    }
}

void VORA_Shower::ShowBody(VORA_Type type, VORA_SDKs sdk) {
    const bool interstitial = type == VORA_Type::INTERSTITIAL;
    // A missing list and an empty one both mean switched off. This returns before
    // AdPriorityManager::Remove, so the buffer is left as it was. Rewarded video has no such
    // check.
    if (interstitial && (!Status::interstitialSDKs || Status::interstitialSDKs->empty())) {
        Logs::Warning("can't show interstitial -> disabled", "VORA_Loader");
        VORA_Listeners::EndFailedShow(type);
        return;
    }
    // Set only after an SDK call has returned. A throw, a missing LevelPlay object and an SDK
    // handled by the default case therefore all leave it false and share the one failure exit at
    // the end.
    bool asked = false;
    try {
        switch (sdk) {
            case VORA_SDKs::MAX:
                AdPriorityManager::Remove(type, VORA_SDKs::MAX);
                if (interstitial) {
                    MaxSdk::ShowInterstitial(Unit(IDs::InterstitialAdUnit_MAX));
                } else {
                    MaxSdk::ShowRewardedAd(Unit(IDs::RewardedVideoAdUnit_MAX));
                }
                asked = true;
                break;
            case VORA_SDKs::LEVELPLAY:
                // The buffer entry goes even when the ad object below turns out to be null, so the
                // same entry is not left to be picked again.
                AdPriorityManager::Remove(type, VORA_SDKs::LEVELPLAY);
                if (interstitial && VORA_Loader::levelplay_interstitialAd) {
                    VORA_Loader::levelplay_interstitialAd->ShowAd();
                    asked = true;
                } else if (!interstitial && VORA_Loader::levelplay_rewardedAd) {
                    VORA_Loader::levelplay_rewardedAd->ShowAd();
                    asked = true;
                }
                break;
            default:
                break;
        }
    } catch (const std::exception& e) {
        // Logging is all that happens here: asked is still false, so control falls through to
        // EndFailedShow.
        Logs::Error(
            std::string(interstitial
                            ? "SHOULD NOT HAPPEN: something wrong when ShowInterstitial was call!!! -> "
                            : "SHOULD NOT HAPPEN: something wrong when rewarded_video was call!!! -> ") +
                e.what(),
            "VORA_Shower");
    }
    if (!asked) {
        // No SDK will ever close this show.
        VORA_Listeners::EndFailedShow(type);
    }
}

}  // namespace vora
