/*
 * Counts one SDK's failed loads and asks the manager for delayed reloads until the limit is
 * passed, and runs a kept reward drop at most once.
 */
#include "mediation/SdkLoadRetry.h"

#include <cmath>

#include "mediation/VORA_Manager.h"

namespace vora::detail {

bool CountLoadFailure(std::int32_t& attempt, std::int32_t limit, VORA_SDKs sdk, VORA_Type type) {
    ++attempt;
    if (attempt > limit) {
        attempt = 0;
        return true;
    }
    const float delay = attempt <= 3 ? 1.0f : 3.0f;
    if (VORA_Manager* manager = VORA_Manager::Instance.get()) {
        manager->ReloadAfterFail(sdk, type, delay);
    }
    return false;
}

float RewardGraceSeconds() {
    constexpr float kWithoutManager = 1.0f;
    const VORA_Manager* manager = VORA_Manager::Instance.get();
    if (manager == nullptr || !std::isfinite(manager->delayCheckSkippedVideo)) {
        return kWithoutManager;
    }
    return manager->delayCheckSkippedVideo;
}

void LingeringReward::DropNow() {
    timer_.Kill();
    if (auto drop = std::move(drop_)) {
        // Emptied before the call because a moved-from std::function may still hold something; a
        // drop that calls Keep or DropNow again then finds nothing pending.
        drop_ = nullptr;
        drop();
    }
}

void LingeringReward::Reset() {
    timer_.Kill();
    drop_ = nullptr;
}

}  // namespace vora::detail
