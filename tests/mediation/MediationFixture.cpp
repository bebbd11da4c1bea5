/*
 * Turns events raised on the mediation hub into a list that tests can read, and prepares the ids,
 * status lists, SDKs and manager that mediation tests start from. Each subscribed handler passes a
 * short name, and a detail text where it has one, to a single noting function, which adds the time
 * and the thread. With buffering on, the load and load-failure handlers of the two full-screen
 * types also feed AdPriorityManager. SetUp has to run before InitSdks, because the ids it sets are
 * read there.
 */
#include "tests/mediation/MediationFixture.h"

#include "mediation/VORA_Listeners.h"
#include "platform/core/Time.h"

namespace vora::test {

namespace {
// A null info gives "none", while an info without a network gives the SDK's text followed by
// "none", so the two cases stay distinct in a recorded detail.
std::string Describe(const AdInfoPtr& info) {
    if (!info) {
        return "none";
    }
    return std::string(ToString(info->SDK())) + " " + info->GetAdNetwork().value_or("none");
}
}  // namespace

// With buffer false the recorder only notes events and leaves AdPriorityManager untouched. The
// handlers are bound to this object's address, so the recorder has to stay in place while it is
// subscribed.
void HubRecorder::Listen(bool buffer) {
    buffer_ = buffer;
    // The recorder stands in for the package listeners: their groups count as joined, so the loader's
    // registrations leave the hub to the recorder alone.
    VORA_Listeners::listening_banner = true;
    VORA_Listeners::listening_interstitial = true;
    VORA_Listeners::listening_rewardedVideo = true;
    using H = VORA_EventsManager;
    H::InterstitialLoadedTriggered.Subscribe(
        H::onInterstitialLoaded::Member<&HubRecorder::InterstitialLoaded>(this));
    H::RewardedVideoLoadedTriggered.Subscribe(
        H::onRewardedVideoLoaded::Member<&HubRecorder::RewardedLoaded>(this));
    H::InterstitialFailedTriggered.Subscribe(
        H::onInterstitialFailed::Member<&HubRecorder::InterstitialFailed>(this));
    H::RewardedVideoFailedTriggered.Subscribe(
        H::onRewardedVideoFailed::Member<&HubRecorder::RewardedFailed>(this));
    H::InterstitialClosedTriggered.Subscribe(
        H::onInterstitialClosed::Member<&HubRecorder::InterstitialClosed>(this));
    H::RewardedVideoClosedTriggered.Subscribe(
        H::onRewardedVideoClose::Member<&HubRecorder::RewardedClosed>(this));
    H::InterstitialShowedTriggered.Subscribe(
        H::onInterstitialShowed::Member<&HubRecorder::InterstitialShowed>(this));
    H::RewardedVideoShowTriggered.Subscribe(H::onRewardedVideoShow::Member<&HubRecorder::RewardedShow>(this));
    H::RewardedVideoRewardTriggered.Subscribe(H::onRewardedVideoReward::Member<&HubRecorder::Reward>(this));
    // The three paid events share one handler, since each passes the ad type that tells them apart
    // in the noted name.
    H::InterstitialPaidTriggered.Subscribe(H::onInterstitialPaid::Member<&HubRecorder::Paid>(this));
    H::RewardedVideoPaidTriggered.Subscribe(H::onRewardedVideoPaid::Member<&HubRecorder::Paid>(this));
    H::BannerPaidTriggered.Subscribe(H::onBannerPaid::Member<&HubRecorder::Paid>(this));
    H::BannerLoadedTriggered.Subscribe(H::onBannerLoaded::Member<&HubRecorder::BannerLoaded>(this));
    H::BannerFailedTriggered.Subscribe(H::onBannerFailed::Member<&HubRecorder::BannerFailed>(this));
}

// Clears the hub as a whole instead of removing this recorder's handlers one by one.
void HubRecorder::Unlisten() {
    VORA_EventsManager::Reset();
}

std::vector<std::string> HubRecorder::Names() const {
    std::vector<std::string> out;
    for (const auto& e : events) {
        out.push_back(e.name);
    }
    return out;
}

// Time and thread are read here, inside the handler's own call, so they belong to the moment and
// the thread on which the hub ran the handler.
void HubRecorder::Note(std::string name, std::string detail) {
    events.push_back({std::move(name), std::move(detail), platform::Time::realtimeSinceStartupAsDouble(),
                      std::this_thread::get_id()});
}

// A null info can be noted but not buffered: Describe handles it, while the registration below
// reads the SDK, revenue and network from it.
void HubRecorder::InterstitialLoaded(AdInfoPtr info) {
    Note("i.loaded", Describe(info));
    if (buffer_) {
        AdPriorityManager::Register_Revenue_OnLoad(info->SDK(), info->GetAdRevenue(), VORA_Type::INTERSTITIAL,
                                                   info->GetAdNetwork());
        AdPriorityManager::Add(VORA_Type::INTERSTITIAL, info);
    }
}
void HubRecorder::RewardedLoaded(AdInfoPtr info) {
    Note("r.loaded", Describe(info));
    if (buffer_) {
        AdPriorityManager::Register_Revenue_OnLoad(info->SDK(), info->GetAdRevenue(),
                                                   VORA_Type::REWARDED_VIDEO, info->GetAdNetwork());
        AdPriorityManager::Add(VORA_Type::REWARDED_VIDEO, info);
    }
}
// Only a failed load puts the null marker into the buffer. With loadFail false the event is noted
// as "i.displayFailed" and the buffer stays as it was.
void HubRecorder::InterstitialFailed(const std::string& error, bool loadFail) {
    Note(loadFail ? "i.loadFailed" : "i.displayFailed", error);
    if (buffer_ && loadFail) {
        AdPriorityManager::Add(VORA_Type::INTERSTITIAL, nullptr);
    }
}
void HubRecorder::RewardedFailed(const std::string& error, bool loadFail) {
    Note(loadFail ? "r.loadFailed" : "r.displayFailed", error);
    if (buffer_ && loadFail) {
        AdPriorityManager::Add(VORA_Type::REWARDED_VIDEO, nullptr);
    }
}
void HubRecorder::InterstitialClosed(VORA_SDKs sdk) {
    Note("i.closed", std::string(ToString(sdk)));
}
void HubRecorder::RewardedClosed(VORA_SDKs sdk) {
    Note("r.closed", std::string(ToString(sdk)));
}
void HubRecorder::InterstitialShowed() {
    Note("i.showed");
}
void HubRecorder::RewardedShow() {
    Note("r.show");
}
void HubRecorder::Reward() {
    Note("r.reward");
}
// The name starts with the type's full text, unlike the "i.", "r." and "b." prefixes of the other
// events, so tests have to look for it in that form.
void HubRecorder::Paid(AdInfoPtr info, VORA_Type type) {
    Note(std::string(ToString(type)) + ".paid", Describe(info));
}
void HubRecorder::BannerLoaded(const std::string& network) {
    Note("b.loaded", network);
}
void HubRecorder::BannerFailed(const std::string& error) {
    Note("b.failed", error);
}

void MediationFixture::SetUp() {
    EngineFixture::SetUp();
    IDs::SetIDs(VORA_IDsConfig::FromSettings());
    MainThreadDispatcher::Create();
}

void MediationFixture::UseBoth() {
    Status::VORA_SDKs = {{VORA_SDKs::MAX, VORA_SDKs::LEVELPLAY}};
    Status::interstitialSDKs = {{VORA_SDKs::MAX, VORA_SDKs::LEVELPLAY}};
    Status::rewardedVideoSDKs = {{VORA_SDKs::MAX, VORA_SDKs::LEVELPLAY}};
}

// The outer braces fill the optional, the inner ones a list of one SDK. The banner SDK is left as
// it was, so a test that needs banners sets Status::bannerSDK itself.
void MediationFixture::UseOnly(VORA_SDKs sdk) {
    Status::VORA_SDKs = {{sdk}};
    Status::interstitialSDKs = {{sdk}};
    Status::rewardedVideoSDKs = {{sdk}};
}

void MediationFixture::InitSdks() {
    platform::sdk::max::MaxSdk::InitializeSdk();
    // The dereference needs the app id to be present, which is why SetUp loads the ids first.
    platform::sdk::levelplay::LevelPlay::Init(*IDs::appID_LEVELPLAY);
    // Time moves on before returning, so that initialisation work the SDKs put off can run before
    // the test continues.
    Advance(0.6);
}

void MediationFixture::CreateManager() {
    platform::GameObject::Create("VORA_Manager").AddComponent<VORA_Manager>();
}

// Reads the clock that HubRecorder::Note stamps events with, so a result can be compared directly
// with HubEvent::at.
double MediationFixture::Now() const {
    return platform::Time::realtimeSinceStartupAsDouble();
}

}  // namespace vora::test
