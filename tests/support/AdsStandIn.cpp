/*
 * Turns ad requests raised on event channels into delayed, predictable answers. OnLoad subscribes
 * to the request channels; a rewarded request picks its answer at once, and a delayed call later
 * hands it to Answer_, which raises the outcome channels. Those calls are kept in pending_ so that
 * OnUnload can stop them. The channel pointers must be set before OnLoad, which skips null ones.
 */
#include "tests/support/AdsStandIn.h"

#include <functional>

#include "platform/core/EnumText.h"
#include "platform/core/Time.h"
#include "platform/log/Log.h"
#include "platform/sdk/EventLog.h"
#include "platform/storage/Settings.h"

namespace platform::test {
namespace {

constexpr std::string_view kTag = "AdsStandIn";

constexpr auto kAnswers = platform::MakeEnumText<AdsStandIn::Answer>({
    {AdsStandIn::Answer::Reward, "reward"},
    {AdsStandIn::Answer::Skip, "skip"},
    {AdsStandIn::Answer::NotAvailable, "not available"},
});

}  // namespace

AdsStandIn::AdsStandIn() {
    platform::Settings::RegisterDefault(kAnswerSetting, "reward");
}

// The subscription and the delayed calls capture this, so they must be gone before the object is.
AdsStandIn::~AdsStandIn() {
    OnUnload();
}

std::string_view AdsStandIn::ToText(Answer answer) {
    return kAnswers.ToText(answer);
}

void AdsStandIn::OnLoad() {
    // Cleared first, so that loading again with a null channel does not keep the earlier
    // subscription.
    request_ = {};
    if (OnRequest_RV) {
        request_ = OnRequest_RV->Register(std::function<void(const std::string&)>(
            [this](const std::string& placement) { Request(placement); }));
    }
    interstitial_ = {};
    if (REQUEST_Interstitial) {
        interstitial_ = REQUEST_Interstitial->Register(std::function<void(const std::string&)>(
            [](const std::string& placement) { RequestInterstitial(placement); }));
    }
}

void AdsStandIn::OnUnload() {
    // Requests are cut off before the pending calls are killed. Answers still in queued_ stay
    // there for a later load.
    request_ = {};
    interstitial_ = {};
    for (platform::DelayedCall& call : pending_) {
        call.Kill();
    }
    pending_.clear();
}

void AdsStandIn::QueueAnswer(Answer answer) {
    queued_.push_back(answer);
}

// Queued answers go first, in the order they were added, and each serves one request. With Skip
// queued and the setting at "reward", the first request is skipped and the second pays out.
AdsStandIn::Answer AdsStandIn::NextAnswer() {
    if (!queued_.empty()) {
        const Answer answer = queued_.front();
        queued_.pop_front();
        return answer;
    }
    const std::string text = platform::Settings::GetString(kAnswerSetting, "reward");
    if (const auto answer = kAnswers.FromText(text)) {
        return *answer;
    }
    // An unknown answer pays nothing: a typo in a settings file must not hand out rewards.
    platform::Log::Warning("unknown rewarded answer \"" + text + "\": answered as not available", kTag);
    return Answer::NotAvailable;
}

void AdsStandIn::Request(const std::string& placement) {
    // Fixed at request time: changing the setting before the answer arrives does not affect this
    // request.
    const Answer answer = NextAnswer();
    platform::Log::Message("rewarded video requested for \"" + placement + "\"", kTag);
    platform::sdk::EventLog::Record(kSdkName, "RequestRewardedVideo", {{"placement", placement}});
    // Answered later, as an ad network would: the requester has turned its input off by then.
    std::erase_if(pending_, [](const platform::DelayedCall& call) { return !call.IsActive(); });
    // The placement is captured by value because the caller's string may be gone when the call
    // runs. Finished calls were erased just above, which keeps the list from growing with every
    // request.
    pending_.push_back(platform::Delay(
        platform::Time::fixedDeltaTime(), [this, placement, answer] { Answer_(placement, answer); },
        platform::TimeKind::Real));
}

void AdsStandIn::RequestInterstitial(const std::string& placement) {
    platform::Log::Message("interstitial requested for \"" + placement + "\": not shown", kTag);
    platform::sdk::EventLog::Record(kSdkName, "RequestInterstitial", {{"placement", placement}});
}

void AdsStandIn::Answer_(const std::string& placement, Answer answer) {
    const std::string text(ToText(answer));
    platform::Log::Message("rewarded video for \"" + placement + "\": " + text, kTag);
    platform::sdk::EventLog::Record(kSdkName, "RewardedVideoAnswer",
                                    {{"placement", placement}, {"answer", text}});
    // The counter goes up before the reward is raised, so reward listeners run after the
    // counter's. Skip and NotAvailable share the dismiss channel; only the log and the event
    // record tell them apart.
    if (answer == Answer::Reward) {
        if (OnIncreaseVideoInSequenceCounter) {
            OnIncreaseVideoInSequenceCounter->Raise();
        }
        if (OnReward) {
            OnReward->Raise(placement);
        }
    } else if (OnRewardedVideoDismiss) {
        OnRewardedVideoDismiss->Raise(placement);
    }
}

}  // namespace platform::test
