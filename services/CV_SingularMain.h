#pragma once

#include <cstdint>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/ResetRegistry.h"
#include "platform/sdk/singular/Singular.h"
#include "platform/timing/Routine.h"

namespace cv {

// Listens to the attribution service's deep-link resolution: a player who arrives through the
// incentive link is marked as incentivised for good (kept in the tamper-resistant preferences), and
// GameAnalytics records it as its custom dimension 01, retried a few times, 1 s apart, when the SDK
// refuses it. A player marked in an earlier run is not listened for again.
class Main : public platform::Component {
public:
    // The player came through the incentive link, in this or an earlier run.
    static inline bool ISINCENT = false;
    bool debugOn = true;
    platform::RoutineHandle Corutine_SetGADimension;
    // Retries left for the custom dimension.
    std::int32_t numOfTryGADimension = 3;

    static constexpr std::string_view kIncentKey = "CV_incentUser";
    static constexpr std::string_view kIncentLink = "isincent";
    static constexpr std::string_view kIncentDimension = "incentivized";

    void Start() override;

    // The link handler; called by the SDK on the main thread (nothing is queued).
    void OnSingularLinkResolved(const platform::sdk::singular::SingularLinkParams& params);

private:
    platform::Routine RetrySetGADimension();
    void Debug(std::string_view text) const;

    static inline const bool resetRegistered_ =
        platform::ResetRegistry::Add("Main incentive mark", [] { ISINCENT = false; });
};

}  // namespace cv
