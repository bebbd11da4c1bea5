/*
 * Drives the mediation from a panel: the data handlers change the ad record and save it, while the
 * banner handlers act on what is configured now.
 */
#include "mediation/TestingScript.h"

#include "mediation/AdDataManager.h"
#include "mediation/Status.h"
#include "mediation/VORA_Manager.h"
#include "mediation/VORA_Shower.h"

namespace vora {

void TestingScript::InitializeVORAData() {
    // A device that has a file keeps it: Initialize then reads it, and the save writes it back.
    AdDataManager::Initialize({}, {}, {}, {}, "max", "max,levelplay", "max,levelplay", "max,levelplay", 15.0f,
                              3.0f, 30.0f);
    AdDataManager::SaveData();
}

void TestingScript::DestroyBanner() {
    if (AdDataManager::adData) {
        // Only the record's text is cleared; Status::bannerSDK is not written here.
        AdDataManager::adData->BannerSDK.clear();
        AdDataManager::SaveData();
    }
}

void TestingScript::DestroyInterstitial() {
    if (AdDataManager::adData) {
        AdDataManager::adData->InterstitialSDK.clear();
        AdDataManager::SaveData();
    }
}

void TestingScript::ShowBannerOnLoad(bool show) {
    // Turning the switch off does nothing, and only a MAX banner is shown from here.
    if (show && Status::bannerSDK == VORA_SDKs::MAX) {
        VORA_Shower::ShowBanner(false);
    }
}

void TestingScript::HideBanner() {
    if (VORA_Manager* manager = VORA_Manager::Instance.get()) {
        manager->HideBanner();
    }
}

}  // namespace vora
