#pragma once

#include <string>
#include <thread>
#include <vector>

#include "mediation/AdPriorityManager.h"
#include "mediation/IDs.h"
#include "mediation/MainThreadDispatcher.h"
#include "mediation/Status.h"
#include "mediation/VORA_EventsManager.h"
#include "mediation/VORA_Manager.h"
#include "platform/core/GameObject.h"
#include "platform/sdk/SdkHarness.h"
#include "platform/sdk/levelplay/LevelPlay.h"
#include "platform/sdk/max/MaxSdk.h"
#include "tests/support/EngineFixture.h"

namespace vora::test {

// One heard hub event: its name, a detail text, when (engine real time) and on which thread.
struct HubEvent {
    std::string name;
    std::string detail;
    double at = 0.0;
    std::thread::id thread;
};

// Hears every hub event the adapters raise and, standing in for the package listeners, puts each
// loaded ad (revenue first) or given-up load (a failure marker) into its buffer.
class HubRecorder {
public:
    void Listen(bool buffer = true);
    void Unlisten();
    std::vector<std::string> Names() const;
    std::vector<HubEvent> events;
    bool buffer_ = true;

private:
    void Note(std::string name, std::string detail = {});
    void InterstitialLoaded(AdInfoPtr info);
    void RewardedLoaded(AdInfoPtr info);
    void InterstitialFailed(const std::string& error, bool loadFail);
    void RewardedFailed(const std::string& error, bool loadFail);
    void InterstitialClosed(VORA_SDKs sdk);
    void RewardedClosed(VORA_SDKs sdk);
    void InterstitialShowed();
    void RewardedShow();
    void Reward();
    void Paid(AdInfoPtr info, VORA_Type type);
    void BannerLoaded(const std::string& network);
    void BannerFailed(const std::string& error);
};

class MediationFixture : public platform::test::EngineFixture {
protected:
    void SetUp() override;
    // Both SDKs listed for both full-screen types (MAX first), ids from the settings, a manager.
    void UseBoth();
    void UseOnly(VORA_SDKs sdk);
    void InitSdks();
    void CreateManager();
    // Engine real time, in seconds since the test began.
    double Now() const;

    HubRecorder hub;
};

}  // namespace vora::test
