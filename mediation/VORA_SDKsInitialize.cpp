/*
 * Starts the SDKs of Status::VORA_SDKs one at a time, in list order. Step checks the configuration
 * while the counter is 0, then starts the SDK at that index, whose success report is queued as
 * TriggerSdkInitialized. Step only reads the counter, so it has to be raised before the next Init
 * call for the chain to move on.
 */
#include "mediation/VORA_SDKsInitialize.h"

#include <algorithm>
#include <atomic>
#include <string>

#include "mediation/IDs.h"
#include "mediation/Logs.h"
#include "mediation/MainThreadDispatcher.h"
#include "mediation/Status.h"
#include "mediation/VORA_EventsManager.h"
#include "mediation/VORA_Listeners.h"
#include "mediation/VORA_Manager.h"
#include "platform/sdk/levelplay/LevelPlay.h"
#include "platform/sdk/max/MaxSdk.h"
#include "platform/storage/Application.h"

namespace vora {

namespace {

namespace lp = platform::sdk::levelplay;
using platform::sdk::max::MaxSdk;
using platform::sdk::max::MaxSdkCallbacks;
using Token = platform::ThreadSafeHandlerList<>::Token;

constexpr const char* kRefused = "VORA_SDKsInitialize : CAN'T INITIALIZE";
constexpr const char* kRefusedBanner = "VORA_SDKsInitialize :CAN'T INITIALIZE";

// MAX's initialised callback stays subscribed for the process; the SDK's success and failure callbacks
// of LevelPlay are dropped at the first report. The LevelPlay tokens are read on the SDK's thread.
Token maxInitToken = Token{};
std::atomic<Token> levelPlaySuccessToken{Token{}};
std::atomic<Token> levelPlayFailedToken{Token{}};

bool Holds(const std::vector<VORA_SDKs>& list, VORA_SDKs sdk) {
    return std::find(list.begin(), list.end(), sdk) != list.end();
}

}  // namespace

void VORA_SDKsInitialize::Init() {
    MainThreadDispatcher::Enqueue([] { Step(); });
}

void VORA_SDKsInitialize::Step() {
    // At 0 no SDK has been counted yet, and only then do the checks run. A second Init while the
    // first SDK is still starting finds IN_PROGRESS and returns.
    if (numberOfSDKsInitialized == 0) {
        if (Status::Request_Init_VORA != VORA_RequestStatus::NOT_REQUEST) {
            return;
        }
        if (!Status::VORA_SDKs) {
            Logs::Error("VORA_SDKs is null", kRefused);
            return;
        }
        if (Status::VORA_SDKs->empty()) {
            Logs::Error("VORA_SDKs list is Empty", kRefused);
            return;
        }
        // Tested before anything starts, because this chain would never initialise a banner SDK
        // that is not in the list.
        if (Status::bannerSDK != VORA_SDKs::NONE && !Holds(*Status::VORA_SDKs, Status::bannerSDK)) {
            Logs::Error("banner sdk is not in current SDKs List", kRefusedBanner);
            return;
        }
        // Set only after the checks have passed, so a refused start stays at NOT_REQUEST and can
        // be tried again with corrected lists.
        Status::Request_Init_VORA = VORA_RequestStatus::IN_PROGRESS;
        VORA_Listeners::Register_Listeners_Init();
    } else if (Status::Request_Init_VORA != VORA_RequestStatus::IN_PROGRESS) {
        return;
    }

    // A success reported once more than there are SDKs (MAX's callback stays subscribed) must not read
    // past the list.
    const int index = numberOfSDKsInitialized;
    if (index < 0 || index >= Status::NumberOfSDKs()) {
        Logs::Error("no SDK at index " + std::to_string(index) + " of " +
                        std::to_string(Status::NumberOfSDKs()) + " SDKs -> nothing more to initialize",
                    "VORA_SDKsInitialize");
        return;
    }
    switch ((*Status::VORA_SDKs)[static_cast<size_t>(index)]) {
        case VORA_SDKs::MAX:
            StartMax();
            return;
        case VORA_SDKs::LEVELPLAY:
            StartLevelPlay();
            return;
        default:
            // Nothing initialises this entry and nothing reports for it: the chain halts here.
            return;
    }
}

void VORA_SDKsInitialize::StartMax() {
    MaxSdk::SetVerboseLogging(false);
    // Consent is set here only while Status::TCF is off, and ahead of InitializeSdk so that it
    // already applies during the start.
    if (!Status::TCF) {
        MaxSdk::SetHasUserConsent(true);
    }
    // An empty token means not subscribed. The test keeps a repeated start from adding a second
    // handler, which would report one initialisation twice.
    if (maxInitToken == Token{}) {
        maxInitToken = MaxSdkCallbacks::OnSdkInitializedEvent().Subscribe([] {
            MainThreadDispatcher::Enqueue([] { VORA_EventsManager::TriggerSdkInitialized(VORA_SDKs::MAX); });
        });
    }
    MaxSdk::InitializeSdk();
}

void VORA_SDKsInitialize::StartLevelPlay() {
    if (platform::Application::isEditor()) {
        // Queued behind the listeners' registration, like an SDK's answer.
        MainThreadDispatcher::Enqueue(
            [] { VORA_EventsManager::TriggerSdkInitialized(VORA_SDKs::LEVELPLAY); });
        return;
    }
    if (!Status::TCF) {
        lp::LevelPlay::SetConsent(true);
    }
    // Rewarded ads are requested through VORA_Loader, so the SDK's automatic loading is turned
    // off.
    lp::LevelPlay::SetManualLoadRewardedVideo(true);
    lp::LevelPlay::SetPauseGame(true);
    // Sent ahead of Init, because the test suite that ShowMediationDebugger opens has to be
    // enabled by then.
    if (const VORA_Manager* manager = VORA_Manager::Instance.get(); manager && manager->debugNetworksON) {
        lp::LevelPlay::SetMetaData("is_test_suite", "enable");
    }
    // Drops what an earlier start may have left, so one success is not reported by two handlers.
    UnsubscribeLevelPlay();
    levelPlaySuccessToken = lp::LevelPlay::OnInitSuccess().Subscribe([] {
        MainThreadDispatcher::Enqueue(
            [] { VORA_EventsManager::TriggerSdkInitialized(VORA_SDKs::LEVELPLAY); });
        UnsubscribeLevelPlay();
    });
    levelPlayFailedToken = lp::LevelPlay::OnInitFailed().Subscribe([](const lp::LevelPlayInitError&) {
        Logs::Error("Error on Initialize LevelPlay");
        UnsubscribeLevelPlay();
    });
    lp::LevelPlay::Init(IDs::appID_LEVELPLAY.value_or(std::string()));
}

void VORA_SDKsInitialize::UnsubscribeLevelPlay() {
    // exchange takes the token and leaves an empty one in a single atomic step, so of two threads
    // arriving together only one gets the real token.
    lp::LevelPlay::OnInitSuccess().Unsubscribe(levelPlaySuccessToken.exchange(Token{}));
    lp::LevelPlay::OnInitFailed().Unsubscribe(levelPlayFailedToken.exchange(Token{}));
}

void VORA_SDKsInitialize::Reset() {
    // Back at 0, the next Step runs the checks again; it also needs Request_Init_VORA at
    // NOT_REQUEST to go ahead.
    numberOfSDKsInitialized = 0;
    if (maxInitToken != Token{}) {
        MaxSdkCallbacks::OnSdkInitializedEvent().Unsubscribe(maxInitToken);
        maxInitToken = Token{};
    }
    UnsubscribeLevelPlay();
}

}  // namespace vora
