// The manager's life on its object, its SDK lists from the ad data record, the no-ads state and the
// debug operations. Its loads, shows and countdowns are in the VORA_Manager_*.cpp beside it.

#include "mediation/VORA_Manager.h"

#include <algorithm>
#include <string_view>

#include "mediation/AdDataManager.h"
#include "mediation/Logs.h"
#include "mediation/MainThreadDispatcher.h"
#include "mediation/Status.h"
#include "mediation/VORA_EventsManager.h"
#include "mediation/VORA_Loader.h"
#include "mediation/VORA_SDKsInitialize.h"
#include "platform/core/GameObject.h"
#include "platform/log/AsciiText.h"
#include "platform/sdk/levelplay/LevelPlay.h"
#include "platform/sdk/max/MaxSdk.h"

namespace vora {

namespace {

bool Contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

// The SDK an item names, NONE for none. The order of the tests decides for an item naming several.
VORA_SDKs Named(std::string_view item) {
    const std::string lower = platform::ascii::Lower(item);
    if (Contains(lower, "google")) {
        return VORA_SDKs::GOOGLE;
    }
    if (Contains(lower, "levelplay") || Contains(lower, "ironsource")) {
        return VORA_SDKs::LEVELPLAY;
    }
    if (Contains(lower, "max")) {
        return VORA_SDKs::MAX;
    }
    return VORA_SDKs::NONE;
}

// The SDKs a list text names, in order of first mention, without repeats. A record whose field holds
// no text is an error (the list is then empty); no record at all reads as the empty text.
std::vector<VORA_SDKs> ParseList(const std::string AdData::*field, std::string_view failure) {
    std::vector<VORA_SDKs> list;
    if (!AdDataManager::adData) {
        return list;
    }
    const std::string& text = (*AdDataManager::adData).*field;
    if (text.empty()) {
        Logs::Error(std::string(failure) + "the list text is none", VORA_Manager::kLogPrefix);
        return list;
    }
    std::string_view rest = text;
    for (;;) {
        const std::size_t comma = rest.find(',');
        const VORA_SDKs sdk = Named(rest.substr(0, comma));
        if (sdk != VORA_SDKs::NONE && std::find(list.begin(), list.end(), sdk) == list.end()) {
            list.push_back(sdk);
        }
        if (comma == std::string_view::npos) {
            break;
        }
        rest.remove_prefix(comma + 1);
    }
    return list;
}

std::string RecordText(const std::string AdData::*field) {
    return AdDataManager::adData ? (*AdDataManager::adData).*field : std::string();
}

}  // namespace

void VORA_Manager::Awake() {
    if (Instance.get() != nullptr && Instance.get() != this) {
        // Set before Destroy, so a lifecycle callback that follows, such as OnDisable during the
        // removal, already finds the flag and stays silent.
        duplicate_ = true;
        platform::GameObject::Destroy(gameObject());
        UE_Created.Invoke();
        return;
    }
    // Assigned before UE_Created is raised, so that handlers of the event can already reach the
    // manager through Instance.
    Instance = platform::Ref<VORA_Manager>(*this);
    platform::GameObject::DontDestroyOnLoad(gameObject());
    UE_Created.Invoke();
}

void VORA_Manager::OnEnable() {
    if (!duplicate_) {
        UE_Activated.Invoke();
    }
}

void VORA_Manager::Start() {
    if (!duplicate_) {
        UE_FirstFrame.Invoke();
    }
}

void VORA_Manager::OnDisable() {
    if (!duplicate_) {
        UE_Deactivated.Invoke();
    }
}

void VORA_Manager::OnDestroy() {
    // A duplicate being destroyed must leave the live manager's reference in place.
    if (Instance.get() == this) {
        Instance.Reset();
    }
}

void VORA_Manager::OnApplicationPause(bool paused) {
    // Countdown reads this flag, so setting it also freezes the waits.
    isPaused = paused;
    if (paused) {
        // Saved on the way into the pause, because a mobile system may end a paused application
        // without another callback.
        Save();
    }
}

// ---- SDK lists and start-up ----

void VORA_Manager::SetSDKs() {
    // A list is assigned in every case: without a record or text it is an empty one, not nullopt,
    // and VORA_SDKsInitialize reports those two differently.
    Status::VORA_SDKs =
        ParseList(&AdData::SDKs, "Impssible convert the string 'sdks' to an string array -> ");
}

void VORA_Manager::SetRewardedVideoSDKs() {
    Status::rewardedVideoSDKs =
        ParseList(&AdData::RewardedVideoSDK, "Impossible convert the string 'sdks' to an string array -> ");
}

void VORA_Manager::SetInterstitialSDKs() {
    const std::string text = RecordText(&AdData::InterstitialSDK);
    if (!platform::ascii::IsBlank(text) && !Contains(platform::ascii::Lower(text), "null")) {
        Status::interstitialSDKs =
            ParseList(&AdData::InterstitialSDK, "Impssible convert the string 'sdks' to an string array -> ");
        return;
    }
    StopRoutine(CO_retryLoadInterstitial);
    CO_retryLoadInterstitial.Reset();
    if (Status::interstitialSDKs && !Status::interstitialSDKs->empty()) {
        const std::vector<VORA_SDKs> copy = *Status::interstitialSDKs;
        for (const VORA_SDKs sdk : copy) {
            VORA_EventsManager::TriggerInterstitialDestroy(sdk);
        }
        return;
    }
    Status::interstitialSDKs.reset();
}

void VORA_Manager::SetBannerSdk() {
    const std::string text = RecordText(&AdData::BannerSDK);
    const VORA_SDKs named = Named(text);
    if (named != VORA_SDKs::NONE) {
        Status::bannerSDK = named;
        return;
    }
    if (!Contains(platform::ascii::Lower(text), "null") && !platform::ascii::IsBlank(text)) {
        return;
    }
    // A LevelPlay banner object is on its way to the screen before its load is reported (the request
    // state only moves then), so it too needs the destroyer.
    const bool bannerUnderway = Status::Request_Load_Banner != VORA_RequestStatus::NOT_REQUEST ||
                                VORA_Loader::levelplay_bannerAd != nullptr;
    if (bannerUnderway && Status::bannerSDK != VORA_SDKs::NONE) {
        MainThreadDispatcher::Enqueue([] { VORA_EventsManager::TriggerBannerDestroy(Status::bannerSDK); });
        return;
    }
    Status::bannerSDK = VORA_SDKs::NONE;
}

void VORA_Manager::Save() {
    if (AdDataManager::adData) {
        AdDataManager::SaveData();
    }
}

void VORA_Manager::Init() {
    // Without ids nothing could be loaded; the reference check says what is missing.
    if (!Ids) {
        CheckReferences();
        return;
    }
    // The ids go in before the start-up is queued, since StartLevelPlay takes its app id from IDs.
    IDs::SetIDs(*Ids);
    VORA_SDKsInitialize::Init();
}

// ---- The no-ads state ----

void VORA_Manager::DestroyBanner() {
    const platform::Ref<VORA_Manager> self(*this);
    MainThreadDispatcher::Enqueue([self] {
        if (AdDataManager::adData) {
            // Cleared and saved ahead of the event, and even when the manager is gone by now. A
            // later SetBannerSdk over this record reads blank text, which it takes as the banner
            // being off.
            AdDataManager::adData->BannerSDK.clear();
            AdDataManager::SaveData();
        }
        if (VORA_Manager* manager = self.get()) {
            manager->UE_DestroyBanner.Invoke();
        }
    });
}

void VORA_Manager::DestroyInterstitial() {
    const platform::Ref<VORA_Manager> self(*this);
    MainThreadDispatcher::Enqueue([self] {
        if (AdDataManager::adData) {
            // Blank text is what SetInterstitialSDKs takes for a type that is off, so the state
            // holds the next time the lists are set.
            AdDataManager::adData->InterstitialSDK.clear();
            AdDataManager::SaveData();
        }
        if (VORA_Manager* manager = self.get()) {
            manager->UE_Destroy_Interstitial.Invoke();
        }
    });
}

// ---- Debug operations ----

void VORA_Manager::ShowMediationDebugger(const std::string& sdk) {
    // Takes the same loose names as the record's lists, so "IronSource" opens the LevelPlay test
    // suite. Google and unknown names do nothing.
    switch (Named(sdk)) {
        case VORA_SDKs::LEVELPLAY:
            platform::sdk::levelplay::LevelPlay::LaunchTestSuite();
            return;
        case VORA_SDKs::MAX:
            platform::sdk::max::MaxSdk::ShowMediationDebugger();
            return;
        default:
            return;
    }
}

void VORA_Manager::ActivateDebugButtons() {
    for (const auto& button : {debugButtonMax, debugButtonLevelPlay}) {
        if (platform::GameObject* object = button.get()) {
            // Hides the buttons as well as showing them, depending on the flag; a button that is
            // not assigned reads as null and is passed over.
            object->SetActive(debugNetworksON);
        }
    }
}

std::vector<std::string> VORA_Manager::TestDevices() const {
    return Ids ? Ids->testDevicesIDs : std::vector<std::string>{};
}

void VORA_Manager::CheckReferences() {
    if (!Ids) {
        Logs::Error("Ids is not assigned in " + gameObject().name(), "VORA_MANAGER:Check Reference Result");
    }
}

}  // namespace vora
