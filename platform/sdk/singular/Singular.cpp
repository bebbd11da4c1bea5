/*
 * Simulates an attribution SDK that logs events, purchases and ad revenue and delivers one deep
 * link. Reporting calls build JSON arguments and go through a common send step, which records them
 * and throws if a failure was chosen. The link takes another path: the first non-empty handler
 * starts a delayed delivery, which looks up the current handler when it fires. Handler, user id
 * and the once-only flag share a mutex, and a generation counter cancels a delivery planned before
 * a reset.
 */
#include "platform/sdk/singular/Singular.h"

#include <atomic>
#include <mutex>
#include <stdexcept>

#include "platform/core/ResetRegistry.h"
#include "platform/sdk/SimulatedSdk.h"

namespace platform::sdk::singular {
namespace {

// These names serve as failure knob, script key and log entry alike, so changing one affects all
// three. The first differs from its enumerator: CustomUserId is called "SetCustomUserId".
std::string_view CallName(SingularSDK::Call call) {
    switch (call) {
        case SingularSDK::Call::CustomUserId:
            return "SetCustomUserId";
        case SingularSDK::Call::Event:
            return "Event";
        case SingularSDK::Call::InAppPurchase:
            return "InAppPurchase";
        case SingularSDK::Call::AdRevenue:
            return "AdRevenue";
    }
    return "Unknown";
}

// Keys may be left out, so an empty object passes, but one unknown key or wrong type rejects the
// whole value.
std::string CheckLink(const nlohmann::json& value) {
    constexpr const char* kWanted =
        "{\"link\": text, \"passthrough\": text, \"deferred\": boolean, \"latencySeconds\": 0 to 600}";
    if (!value.is_object()) {
        return kWanted;
    }
    for (const auto& [key, v] : value.items()) {
        const bool ok =
            ((key == "link" || key == "passthrough") && v.is_string()) ||
            (key == "deferred" && v.is_boolean()) ||
            (key == "latencySeconds" && v.is_number() && v.get<double>() >= 0.0 && v.get<double>() <= 600.0);
        if (!ok) {
            return kWanted;
        }
    }
    return {};
}

// Builds an array of pairs rather than an object, so order and repeated names survive: level=3,
// level=4 becomes [["level","3"],["level","4"]]. No attributes give an empty array, not null.
nlohmann::ordered_json ToJson(const Attributes& attributes) {
    auto out = nlohmann::ordered_json::array();
    for (const auto& [name, value] : attributes) {
        out.push_back({name, value});
    }
    return out;
}

class SingularSim final : public SimulatedSdk {
public:
    SingularSim()
        : SimulatedSdk(std::string(SingularSDK::kSdkName), [](SdkBehaviour& b) {
              for (auto call : {SingularSDK::Call::CustomUserId, SingularSDK::Call::Event,
                                SingularSDK::Call::InAppPurchase, SingularSDK::Call::AdRevenue}) {
                  b.FailureRate(std::string(CallName(call)));
              }
              b.Structure("deepLink",
                          {{"link", ""}, {"passthrough", ""}, {"deferred", false}, {"latencySeconds", 0.5}},
                          CheckLink);
          }) {}

    // Records first and throws afterwards, so a failed call is in the log too. A failure switch
    // replaces the error that Decide gave.
    void Send(SingularSDK::Call call, nlohmann::ordered_json args) {
        std::string error = Decide(CallName(call)).error;
        if (auto failure = SingularSDK::failures().Failure(call)) {
            error = *failure;
        }
        Record(CallName(call), std::move(args), error);
        if (!error.empty()) {
            throw std::runtime_error(error);
        }
    }

    // Does not go through Send, so the failure switches and scripted errors do not apply to it.
    void SetLinkHandler(LinkHandler handler) {
        const bool set = static_cast<bool>(handler);
        bool schedule;
        {
            std::lock_guard lock(mutex_);
            handler_ = std::move(handler);
            // Decided under the lock, so of two threads registering at once only one plans the
            // delivery. An empty handler does not use up the single chance; a later real one still
            // starts it.
            schedule = set && !linkScheduled_;
            linkScheduled_ = linkScheduled_ || set;
        }
        Record("SetLinkHandler", {{"handler", set}});
        if (!schedule) {
            return;
        }
        const nlohmann::json link = behaviour().GetStructure("deepLink");
        // Each field has a default because the setting may be an object with some keys left out.
        SingularLinkParams params{link.value("link", std::string()), link.value("passthrough", std::string()),
                                  link.value("deferred", false)};
        // The once-only flag is already set here, so a link configured later is not picked up
        // until a reset.
        if (params.Deeplink.empty()) {
            return;  // the player came without a link
        }
        const std::uint64_t generation = generation_.load();
        AnswerOnMainThread(link.value("latencySeconds", 0.5), [this, generation, params] {
            LinkHandler current;
            {
                std::lock_guard lock(mutex_);
                // Checked under the same lock that Reset takes to clear the handler. As Reset
                // raises the generation before that, an old delivery cannot reach a handler
                // registered after the reset.
                if (generation_.load() != generation) {
                    return;
                }
                // Copied so that it can be called without the lock; a handler that calls
                // SetLinkHandler itself would otherwise block on the mutex its own thread holds.
                current = handler_;
            }
            // Recorded even when the handler has been removed in the meantime, with "delivered"
            // false.
            Record("LinkResolved", {{"deeplink", params.Deeplink},
                                    {"passthrough", params.Passthrough},
                                    {"isDeferred", params.IsDeferred},
                                    {"delivered", static_cast<bool>(current)}});
            if (current) {
                current(params);
            }
        });
    }

    void SetUserId(std::string id) {
        std::lock_guard lock(mutex_);
        userId_ = std::move(id);
    }
    std::string userId() {
        std::lock_guard lock(mutex_);
        return userId_;
    }

    void Reset() {
        generation_.fetch_add(1);
        ClearScript();
        std::lock_guard lock(mutex_);
        handler_ = nullptr;
        // Lets the next non-empty handler plan a delivery again.
        linkScheduled_ = false;
        userId_.clear();
    }

private:
    std::atomic<std::uint64_t> generation_{0};
    std::mutex mutex_;
    LinkHandler handler_;
    bool linkScheduled_ = false;
    std::string userId_;
};

SingularSim& Sdk() {
    static auto* sdk = new SingularSim();  // never destroyed: SDK threads may outlive statics
    return *sdk;
}

}  // namespace

// Send throws on failure, so the id is stored only after a successful call and customUserId()
// keeps the previous one otherwise.
void SingularSDK::SetCustomUserId(std::string_view customUserId) {
    Sdk().Send(Call::CustomUserId, {{"customUserId", std::string(customUserId)}});
    Sdk().SetUserId(std::string(customUserId));
}

void SingularSDK::Event(std::string_view name, const Attributes& attributes) {
    Sdk().Send(Call::Event, {{"name", std::string(name)}, {"attributes", ToJson(attributes)}});
}

// The price travels as text, which keeps its decimal digits exact, while AdRevenue sends its
// revenue as a number.
void SingularSDK::InAppPurchase(std::string_view eventName, const store::Product& product,
                                const Attributes& attributes, bool isRestored) {
    Sdk().Send(Call::InAppPurchase, {{"name", std::string(eventName)},
                                     {"productId", product.definition.id},
                                     {"storeSpecificId", product.definition.storeSpecificId},
                                     {"price", product.metadata.localizedPrice.ToString()},
                                     {"currency", product.metadata.isoCurrencyCode},
                                     {"attributes", ToJson(attributes)},
                                     {"isRestored", isRestored}});
}

void SingularSDK::AdRevenue(const SingularAdData& data) {
    nlohmann::ordered_json args = {
        {"adPlatform", data.adPlatform}, {"currency", data.currency}, {"revenue", data.revenue}};
    // Pairs each key with a pointer to its field, so one loop handles them all. The pointers refer
    // into data, which outlives the loop.
    const std::pair<const char*, const std::optional<std::string>*> optional[] = {
        {"networkName", &data.networkName},   {"adType", &data.adType},
        {"adUnitId", &data.adUnitId},         {"adUnitName", &data.adUnitName},
        {"impressionId", &data.impressionId}, {"adPlacementName", &data.adPlacementName}};
    for (const auto& [name, field] : optional) {
        // Tests whether the field was set, not whether it has text: one set to an empty string is
        // still sent.
        if (*field) {
            args[name] = **field;
        }
    }
    Sdk().Send(Call::AdRevenue, std::move(args));
}

void SingularSDK::SetLinkHandler(LinkHandler handler) {
    Sdk().SetLinkHandler(std::move(handler));
}

std::string SingularSDK::customUserId() {
    return Sdk().userId();
}

FailureSwitches<SingularSDK::Call>& SingularSDK::failures() {
    static auto* switches = new FailureSwitches<Call>();  // never destroyed: SDK threads may outlive statics
    return *switches;
}

SimulatedSdk& SingularSDK::simulation() {
    return Sdk();
}

// The switches live in their own static outside the simulator, so its Reset does not reach them
// and they are cleared here.
void SingularSDK::Reset() {
    failures().Reset();
    Sdk().Reset();
}

namespace {
[[maybe_unused]] const bool kResetRegistered =
    ResetRegistry::Add("SingularSDK", [] { SingularSDK::Reset(); });
}  // namespace

}  // namespace platform::sdk::singular
