#pragma once

#include <cstdint>

#include "mediation/VORA_Enums.h"
#include "platform/timing/DelayedCall.h"

namespace vora::detail {

// One SDK's own retry of failed loads of one ad type: reloads after 1, 1, 1, 3 and 3 s, the sixth
// consecutive failure gives up. Returns true when it gives up (the counter is then back at 0); the
// caller then drops its listeners and reports the failure. Without a manager a failure is counted and
// not retried.
bool CountLoadFailure(std::int32_t& attempt, std::int32_t limit, VORA_SDKs sdk, VORA_Type type);

// The seconds a closed rewarded video's reward is still heard: the manager's skip check.
float RewardGraceSeconds();

// A reward handler kept after its video closed, dropped when the grace time ends or on the next
// registration of the type, whichever comes first.
class LingeringReward {
public:
    // Drops any earlier one, then arms `drop` to run once the grace time has passed.
    template <typename Drop>
    void Keep(Drop drop);
    // Runs the pending drop now (when there is one).
    void DropNow();
    void Reset();

private:
    std::function<void()> drop_;
    platform::DelayedCall timer_;
};

template <typename Drop>
void LingeringReward::Keep(Drop drop) {
    DropNow();
    drop_ = std::move(drop);
    timer_ = platform::Delay(
        RewardGraceSeconds(), [this] { DropNow(); }, platform::TimeKind::Real);
}

}  // namespace vora::detail
