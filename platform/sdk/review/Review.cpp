/*
 * Simulates a store's in-app review in two steps: a request issues a one-time info, and a launch
 * spends that info to show a review card. Each step returns an operation at once and completes it
 * later through a delayed answer, after the outcome has been recorded. Failures come from
 * switches, scripts or settings. A mutex guards the issued infos, and a generation counter drops
 * answers planned before a reset. The button pressed goes to the event log but not to the caller.
 */
#include "platform/sdk/review/Review.h"

#include <atomic>
#include <set>
#include <string>

#include "platform/core/EnumText.h"
#include "platform/core/ResetRegistry.h"
#include "platform/sdk/SimulatedSdk.h"
#include "platform/sdk/ads/SdkScreens.h"
#include "platform/storage/Application.h"

namespace platform::sdk::review {
namespace {

constexpr auto kCodeText = MakeEnumText<ReviewErrorCode>({
    {ReviewErrorCode::NoError, "NoError"},
    {ReviewErrorCode::PlayStoreNotFound, "PlayStoreNotFound"},
    {ReviewErrorCode::ErrorRequestingFlow, "ErrorRequestingFlow"},
    {ReviewErrorCode::ErrorLaunchingFlow, "ErrorLaunchingFlow"},
});

// Compares the JSON value with the labels directly, so a value of another type is simply unequal
// and gets the wording of what is accepted.
std::string CheckChoice(const nlohmann::json& value) {
    if (value == ReviewManager::kSubmitLabel || value == ReviewManager::kNotNowLabel) {
        return {};
    }
    return "\"Submit\" or \"Not now\"";
}

using Operation = std::shared_ptr<ReviewOperation>;

class ReviewSdk final : public SimulatedSdk {
public:
    ReviewSdk()
        : SimulatedSdk("review", [](SdkBehaviour& b) {
              b.Latency(0.1, 0.4)
                  .FailureRate("RequestReviewFlow")
                  .FailureRate("LaunchReviewFlow")
                  .Flag("playStoreInstalled", true)
                  .Number("card.autoAnswerSeconds", 3.0, 0.0, 600.0)
                  .Structure("card.autoChoice", std::string(ReviewManager::kSubmitLabel), CheckChoice);
          }) {}

    Operation Request();
    Operation Launch(const PlayReviewInfo& info);
    FailureSwitches<ReviewCall>& failures() { return failures_; }
    // nextInfo_ is deliberately not set back: if info 3 was the last one issued, the next is 4, so
    // an old info cannot match one issued after the reset.
    void Reset() {
        generation_.fetch_add(1);
        ClearScript();
        failures_.Reset();
        std::lock_guard lock(mutex_);
        issued_.clear();
    }

private:
    // Remembers the generation at the time of planning and runs the answer only if it is
    // unchanged. After a reset the answer is dropped, and an operation waiting for it stays
    // undone.
    void Later(double delay, std::function<void()> answer) {
        const std::uint64_t generation = generation_.load();
        Answer(delay, [this, generation, answer = std::move(answer)] {
            if (generation_.load() == generation) {
                answer();
            }
        });
    }
    // Records before completing, so whoever sees the operation done can already find its entry in
    // the event log.
    void Finish(const Operation& op, std::string_view call, ReviewErrorCode code,
                std::optional<PlayReviewInfo> info = std::nullopt) {
        nlohmann::ordered_json args = {{"error", kCodeText.ToText(code)}};
        if (info) {
            args["info"] = info->id;
        }
        Record(call, std::move(args));
        op->Complete(code, info);
    }

    FailureSwitches<ReviewCall> failures_;
    std::atomic<std::uint64_t> generation_{0};
    std::mutex mutex_;
    // Guarded by mutex_, as is nextInfo_.
    std::set<std::uint64_t> issued_;  // infos given and not yet launched
    std::uint64_t nextInfo_ = 1;
};

ReviewSdk& Sdk() {
    static auto* sdk = new ReviewSdk();  // never destroyed: SDK threads may outlive statics
    return *sdk;
}

// Decides the result now and delivers it after the latency. Decide is called even when a failure
// switch has fired; the switch's text is then the one recorded.
Operation ReviewSdk::Request() {
    auto op = std::make_shared<ReviewOperation>();
    const auto failure = failures_.Failure(ReviewCall::RequestReviewFlow);
    Outcome outcome = Decide("RequestReviewFlow");
    Record("RequestReviewFlow", nlohmann::ordered_json::object(),
           failure ? std::string_view(*failure) : std::string_view(outcome.error));
    ReviewErrorCode code = ReviewErrorCode::NoError;
    // A missing store outranks the other failures, so a request that also fails by switch or
    // script still reports PlayStoreNotFound.
    if (!behaviour().GetFlag("playStoreInstalled")) {
        code = ReviewErrorCode::PlayStoreNotFound;
    } else if (failure || !outcome.error.empty()) {
        code = ReviewErrorCode::ErrorRequestingFlow;
    }
    std::optional<PlayReviewInfo> info;
    if (code == ReviewErrorCode::NoError) {
        std::lock_guard lock(mutex_);
        // The info is issued before the answer is planned, so it can be launched as soon as the
        // caller gets it. Ids start at 1, which leaves a default PlayReviewInfo with id 0 unknown
        // to Launch.
        info = PlayReviewInfo{nextInfo_++};
        issued_.insert(info->id);
    }
    Later(outcome.latency.value_or(DrawLatency()),
          [this, op, code, info] { Finish(op, "OnRequestReviewFlowDone", code, info); });
    return op;
}

// Fails after the latency, or plans a card whose answer completes the operation. Without an
// automatic or a manual tap the operation stays open.
Operation ReviewSdk::Launch(const PlayReviewInfo& info) {
    auto op = std::make_shared<ReviewOperation>();
    const auto failure = failures_.Failure(ReviewCall::LaunchReviewFlow);
    Outcome outcome = Decide("LaunchReviewFlow");
    Record("LaunchReviewFlow", {{"info", info.id}},
           failure ? std::string_view(*failure) : std::string_view(outcome.error));
    bool known = false;
    {
        std::lock_guard lock(mutex_);
        // Erasing both checks the info and spends it. This happens before failures are looked at,
        // so an info whose launch fails by script cannot be launched again; a retry needs a new
        // request.
        known = issued_.erase(info.id) > 0;
    }
    const double latency = outcome.latency.value_or(DrawLatency());
    if (!known || failure || !outcome.error.empty()) {
        Later(latency,
              [this, op] { Finish(op, "OnLaunchReviewFlowDone", ReviewErrorCode::ErrorLaunchingFlow); });
        return op;
    }
    // The card can stay on screen across a reset, so its button handler needs the generation of
    // the launch to recognise a late tap.
    const std::uint64_t generation = generation_.load();
    const std::string product = Application::productName();
    auto prompt = std::make_shared<SdkPrompt>(
        name(), "Rate " + product,
        std::vector<std::string>{"\u2605\u2605\u2605\u2605\u2605", "Tell others what you think"},
        std::vector<SdkPrompt::Link>{},
        std::vector<std::string>{std::string(ReviewManager::kNotNowLabel),
                                 std::string(ReviewManager::kSubmitLabel)},
        [this, generation, op](const std::string& button) {
            // Hands the tap over as an answer with no delay, so the operation completes where the
            // SDK's other answers do and not inside the tap.
            Answer(0.0, [this, generation, op, button] {
                if (generation_.load() != generation) {
                    return;
                }
                Record("ReviewCardAnswered", {{"choice", button}});
                // Both buttons lead to NoError; only the log entry above tells them apart.
                Finish(op, "OnLaunchReviewFlowDone", ReviewErrorCode::NoError);
            });
        });
    // The three values are read at launch, so changing the settings while the card is on its way
    // does not affect it.
    const bool selfAnswer = SdkPrompts::autoAnswer();
    const double autoSeconds = behaviour().GetNumber("card.autoAnswerSeconds");
    const std::string choice = behaviour().GetStructure("card.autoChoice").get<std::string>();
    Later(latency, [this, prompt, selfAnswer, autoSeconds, choice] {
        SdkPrompts::Show(prompt);
        Record("ReviewCardShown", nlohmann::ordered_json::object());
        if (selfAnswer) {
            // The wait counts from the showing of the card, not from the launch: a latency of 0.2
            // s and 3.0 s of waiting put the tap about 3.2 s after the call.
            Later(autoSeconds, [prompt, choice] { prompt->Tap(choice); });
        }
    });
    return op;
}

}  // namespace

std::string_view ToString(ReviewErrorCode code) {
    return kCodeText.ToText(code);
}

bool ReviewOperation::IsDone() const {
    std::lock_guard lock(mutex_);
    return done_;
}

ReviewErrorCode ReviewOperation::Error() const {
    std::lock_guard lock(mutex_);
    return error_;
}

std::optional<PlayReviewInfo> ReviewOperation::GetResult() const {
    std::lock_guard lock(mutex_);
    return result_;
}

void ReviewOperation::Complete(ReviewErrorCode error, std::optional<PlayReviewInfo> result) {
    std::lock_guard lock(mutex_);
    // A later completion must not change a result that a caller may have read already.
    if (done_) {
        return;
    }
    done_ = true;
    error_ = error;
    // An info passed along with an error is discarded, so GetResult() has a value only after
    // success.
    result_ = error == ReviewErrorCode::NoError ? result : std::nullopt;
}

// The pointer to const lets the caller poll the operation but not call Complete on it.
std::shared_ptr<const ReviewOperation> ReviewManager::RequestReviewFlow() {
    return Sdk().Request();
}

std::shared_ptr<const ReviewOperation> ReviewManager::LaunchReviewFlow(const PlayReviewInfo& info) {
    return Sdk().Launch(info);
}

SimulatedSdk& ReviewManager::simulation() {
    return Sdk();
}

FailureSwitches<ReviewCall>& ReviewManager::failures() {
    return Sdk().failures();
}

void ReviewManager::Reset() {
    Sdk().Reset();
}

namespace {
[[maybe_unused]] const bool kResetRegistered =
    ResetRegistry::Add("ReviewManager", [] { ReviewManager::Reset(); });
}  // namespace

}  // namespace platform::sdk::review
