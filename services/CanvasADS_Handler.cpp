/*
 * Drives the ads-dependent interface and the FairPlay start-up from one question, whether ads are
 * on. The component's methods queue their work for the main thread with a handle to the component,
 * so nothing happens if it is gone by then. The purchase condition asks directly and returns its
 * answer.
 */
#include "services/CanvasADS_Handler.h"

#include "mediation/MainThreadDispatcher.h"
#include "platform/core/GameObject.h"
#include "platform/core/Resources.h"
#include "platform/log/Log.h"
#include "services/AdsHandler.h"

namespace cv {

bool CanvasADS_Handler::AreAdsOn() {
    return AdsHandler::AreAdsOn();
}

void CanvasADS_Handler::SetUserUI() {
    const platform::Ref<CanvasADS_Handler> self(*this);
    vora::MainThreadDispatcher::Enqueue([self] {
        if (CanvasADS_Handler* handler = self.get()) {
            // Asked when the action runs, so the event matches the ads state at that moment.
            if (AreAdsOn()) {
                handler->UE_AdsSet.Invoke();
            } else {
                handler->UE_NOAdsSet.Invoke();
            }
        }
    });
}

void CanvasADS_Handler::FairPlayInit() {
    const platform::Ref<CanvasADS_Handler> self(*this);
    vora::MainThreadDispatcher::Enqueue([self] {
        CanvasADS_Handler* handler = self.get();
        if (handler == nullptr) {
            return;
        }
        // An unset fairplayON counts as off.
        if (AreAdsOn() && handler->fairplayON != nullptr && handler->fairplayON->Value()) {
            platform::Log::Message("FairPlay: INITIALIZE");
            platform::Prefab prefab = platform::Resources::Load(kFairPlayResource);
            if (prefab) {
                platform::Instantiate(prefab);
            }
            return;
        }
        platform::Log::Message("FairPlay: DONT INITIALIZE");
    });
}

bool BoughtNoAds::Call() {
    const bool noAds = !AdsHandler::AreAdsOn();
    // With ads off, noAds is true: the result is true normally and false when checkDONTBought
    // inverts it.
    return checkDONTBought ? !noAds : noAds;
}

}  // namespace cv
