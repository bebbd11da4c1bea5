#pragma once

#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "platform/assets/EventChannel.h"
#include "platform/core/ListenerList.h"
#include "platform/timing/DelayedCall.h"

namespace platform::test {

// Answers the game's rewarded-video requests in place of the ad mediation, for scene tests that do not
// run it: one fixed time step after a request it pays out (OnReward) or reports a skip or no fill
// (OnRewardedVideoDismiss), always with the request's placement. Tests queue the answers; otherwise the
// setting "ads.standIn.rewardedAnswer" ("reward", "skip" or "not available") gives each one. Every request
// and answer is logged and recorded in the SDK event log as "ads-stand-in". Interstitial requests
// are only logged and recorded: nothing is shown.
class AdsStandIn {
public:
    enum class Answer { Reward, Skip, NotAvailable };
    static constexpr std::string_view kAnswerSetting = "ads.standIn.rewardedAnswer";
    static constexpr std::string_view kSdkName = "ads-stand-in";

    AdsStandIn();
    ~AdsStandIn();
    AdsStandIn(const AdsStandIn&) = delete;
    AdsStandIn& operator=(const AdsStandIn&) = delete;

    platform::TextEventChannel* OnRequest_RV = nullptr;
    platform::TextEventChannel* OnReward = nullptr;
    platform::TextEventChannel* OnRewardedVideoDismiss = nullptr;
    // One more rewarded video watched.
    platform::VoidEventChannel* OnIncreaseVideoInSequenceCounter = nullptr;
    platform::TextEventChannel* REQUEST_Interstitial = nullptr;

    void OnLoad();
    void OnUnload();

    // The answer to the next request, ahead of the setting.
    void QueueAnswer(Answer answer);
    static std::string_view ToText(Answer answer);

private:
    void Request(const std::string& placement);
    static void RequestInterstitial(const std::string& placement);
    void Answer_(const std::string& placement, Answer answer);
    Answer NextAnswer();

    std::deque<Answer> queued_;
    std::vector<platform::DelayedCall> pending_;
    platform::Subscription request_;
    platform::Subscription interstitial_;
};

}  // namespace platform::test
