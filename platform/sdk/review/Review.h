#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>

#include "platform/sdk/FailureSwitches.h"

namespace platform::sdk {
class SimulatedSdk;
}

// The store's in-app review, simulated. Requesting the flow yields a review info (or an error code);
// launching it with that info shows the review card ("Not now", "Submit") and completes once the card is
// answered, whichever button: the caller never learns whether a review was written. Both operations
// complete on the SDK's thread. Setting "sdk.review": latency.min/max, failures.<call>, playStoreInstalled,
// card.autoAnswerSeconds, card.autoChoice.
namespace platform::sdk::review {

enum class ReviewErrorCode { NoError, PlayStoreNotFound, ErrorRequestingFlow, ErrorLaunchingFlow };
std::string_view ToString(ReviewErrorCode code);

struct PlayReviewInfo {
    std::uint64_t id = 0;
};

// An operation on its way: done once, with an error code and, for a request, the info. Thread-safe.
class ReviewOperation {
public:
    bool IsDone() const;
    ReviewErrorCode Error() const;
    // The request's info once done without error.
    std::optional<PlayReviewInfo> GetResult() const;

    // The SDK's side; the first completion counts.
    void Complete(ReviewErrorCode error, std::optional<PlayReviewInfo> result = std::nullopt);

private:
    mutable std::mutex mutex_;
    bool done_ = false;
    ReviewErrorCode error_ = ReviewErrorCode::NoError;
    std::optional<PlayReviewInfo> result_;
};

enum class ReviewCall { RequestReviewFlow, LaunchReviewFlow };

class ReviewManager {
public:
    static constexpr std::string_view kSubmitLabel = "Submit";
    static constexpr std::string_view kNotNowLabel = "Not now";

    static std::shared_ptr<const ReviewOperation> RequestReviewFlow();
    // An info that no request gave, or one launched already, fails with ErrorLaunchingFlow.
    static std::shared_ptr<const ReviewOperation> LaunchReviewFlow(const PlayReviewInfo& info);

    static SimulatedSdk& simulation();
    static FailureSwitches<ReviewCall>& failures();
    static void Reset();

    ReviewManager() = delete;
};

}  // namespace platform::sdk::review
