#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/sdk/FailureSwitches.h"
#include "platform/sdk/store/Product.h"

namespace platform::sdk {
class SimulatedSdk;
}

namespace platform::sdk::singular {

// Text attributes of an event, in the order they are sent.
using Attributes = std::vector<std::pair<std::string, std::string>>;

// One impression's ad revenue: made with the ad platform, the currency and the revenue, the other
// fields set one by one (unset ones are not sent).
struct SingularAdData {
    SingularAdData(std::string adPlatform, std::string currency, double revenue)
        : adPlatform(std::move(adPlatform)), currency(std::move(currency)), revenue(revenue) {}

    SingularAdData& WithNetworkName(std::string v) { return Set(networkName, std::move(v)); }
    SingularAdData& WithAdType(std::string v) { return Set(adType, std::move(v)); }
    SingularAdData& WithAdUnitId(std::string v) { return Set(adUnitId, std::move(v)); }
    SingularAdData& WithAdUnitName(std::string v) { return Set(adUnitName, std::move(v)); }
    SingularAdData& WithImpressionId(std::string v) { return Set(impressionId, std::move(v)); }
    SingularAdData& WithAdPlacementName(std::string v) { return Set(adPlacementName, std::move(v)); }

    std::string adPlatform;
    std::string currency;
    double revenue = 0.0;
    std::optional<std::string> networkName, adType, adUnitId, adUnitName, impressionId, adPlacementName;

private:
    SingularAdData& Set(std::optional<std::string>& field, std::string v) {
        field = std::move(v);
        return *this;
    }
};

// What a resolved link carries.
struct SingularLinkParams {
    std::string Deeplink;
    std::string Passthrough;
    bool IsDeferred = false;
};
using LinkHandler = std::function<void(const SingularLinkParams&)>;

// Simulated Singular (attribution). Every call is recorded under "singular"; a call kind switched to
// fail, scripted to fail (by call name) or failing by its "failures.<call>" chance records the call with
// its error and throws std::runtime_error. Callable from any thread.
//
// The deep link the player "arrived through" is the knob "deepLink" of "sdk.singular"
// ({"link", "passthrough", "deferred", "latencySeconds"}; no link by default). When a link is set, it is
// resolved once per process: "latencySeconds" after the first SetLinkHandler, the handler registered
// last by then is called with it, on the main thread (at the harness's next drain), since its callers
// act on it there without queueing.
class SingularSDK {
public:
    enum class Call { CustomUserId, Event, InAppPurchase, AdRevenue };

    static void SetCustomUserId(std::string_view customUserId);
    static void Event(std::string_view name, const Attributes& attributes = {});
    // The purchase event of a store product: its ids, price (decimal text) and currency are sent.
    static void InAppPurchase(std::string_view eventName, const store::Product& product,
                              const Attributes& attributes, bool isRestored);
    static void AdRevenue(const SingularAdData& data);
    // Replaces the handler; an empty one stops delivery.
    static void SetLinkHandler(LinkHandler handler);

    static std::string customUserId();

    static FailureSwitches<Call>& failures();
    static SimulatedSdk& simulation();
    // No user id, no handler, the link not yet resolved, no failures or script; for tests.
    static void Reset();

    static constexpr std::string_view kSdkName = "singular";

    SingularSDK() = delete;
};

}  // namespace platform::sdk::singular
