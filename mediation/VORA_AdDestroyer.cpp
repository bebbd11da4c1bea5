#include "mediation/VORA_AdDestroyer.h"

#include <exception>
#include <string>
#include <utility>

#include "mediation/IDs.h"
#include "mediation/LEVELPLAY_Ad_Listeners.h"
#include "mediation/Logs.h"
#include "mediation/MAX_Ad_Listeners.h"
#include "mediation/MainThreadDispatcher.h"
#include "mediation/Status.h"
#include "mediation/VORA_Listeners.h"
#include "mediation/VORA_Loader.h"
#include "platform/sdk/max/MaxSdk.h"

namespace vora {

namespace {

void DestroyBody(VORA_SDKs sdk) {
    try {
        switch (sdk) {
            case VORA_SDKs::MAX: {
                // A MAX banner exists while MAX is the banner SDK and its banner has loaded; this body
                // ends that, so a second destroy (the no-ads state is set from two places) asks MAX
                // nothing: MAX would refuse it, naming the ad unit.
                const bool bannerExists = Status::bannerSDK == VORA_SDKs::MAX &&
                                          Status::Request_Load_Banner == VORA_RequestStatus::FINISHED;
                MAX_Ad_Listeners::Unregister_Listeners_Banner();
                VORA_Listeners::Unregister_Listeners_Banner();
                Status::bannerSDK = VORA_SDKs::NONE;
                if (bannerExists) {
                    platform::sdk::max::MaxSdk::DestroyBanner(IDs::BannerAdUnit_MAX.value_or(std::string()));
                }
                return;
            }
            case VORA_SDKs::LEVELPLAY:
                LEVELPLAY_Ad_Listeners::Unregister_Listeners_Banner();
                VORA_Listeners::Unregister_Listeners_Banner();
                Status::bannerSDK = VORA_SDKs::NONE;
                // A LevelPlay banner shows itself once loaded, before its load is reported: an existing
                // object goes whatever the request state says.
                if (const auto banner = std::exchange(VORA_Loader::levelplay_bannerAd, nullptr)) {
                    banner->DestroyAd();
                }
                return;
            default:
                return;
        }
    } catch (const std::exception& e) {
        Logs::Warning(std::string("Catched exception on trying destroy banner!!! -> exception = ") + e.what(),
                      "VORA_AdDestroyer");
    }
}

}  // namespace

void VORA_AdDestroyer::Destroy_Banner(VORA_SDKs sdk) {
    MainThreadDispatcher::Enqueue([sdk] { DestroyBody(sdk); });
}

}  // namespace vora
