#include "tests/support/FreeSdks.h"

#include "platform/sdk/SdkHarness.h"
#include "platform/storage/Settings.h"

namespace platform::test {

nlohmann::json FreeSdks::InstantAdAnswers() {
    return {{"init", {{"latencySeconds", 0.0}}},
            {"interstitial", {{"latencySeconds", 0.0}}},
            {"rewarded", {{"latencySeconds", 0.0}}}};
}

void FreeSdks::Start(Overrides overrides, std::uint64_t seed, const std::function<void()>& make) {
    overrides_ = std::move(overrides);
    for (const auto& [key, value] : overrides_) {
        Settings::SetOverride(key, value);
    }
    if (make) {
        make();
    }
    sdk::SdkHarness::Start(sdk::SdkMode::Free, seed);
}

void FreeSdks::Stop() {
    sdk::SdkHarness::Stop();
    for (const auto& [key, value] : overrides_) {
        Settings::ClearOverride(key);
    }
    overrides_.clear();
}

void FreeSdks::DrainMainThread() {
    sdk::SdkHarness::DrainMainThread();
}

}  // namespace platform::test
