#include "game/ui/RateManager.h"

#include <algorithm>
#include <cstddef>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/log/Log.h"
#include "platform/render/TextLabel.h"
#include "platform/sdk/review/Review.h"
#include "platform/storage/Application.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"

namespace game {
namespace {

using platform::PlayerPrefs;
using platform::sdk::review::ReviewErrorCode;
using platform::sdk::review::ReviewManager;

}  // namespace

void RateManager::Start() {
    if (platform::TextLabel* label = title.get()) {
        label->SetText("Like " + platform::Application::productName() + "?");
    }
    if (ratePanel != nullptr) {
        ratePanel->SetValue(ratepanelGO);
    }
}

void RateManager::CheckIfToShowRatePanel() {
    const std::vector<int>* levels =
        levelsIndexWhereToShowRate != nullptr ? &levelsIndexWhereToShowRate->list() : nullptr;
    const bool listed = levels != nullptr && !levels->empty() && currentLevel != nullptr &&
                        std::find(levels->begin(), levels->end(), currentLevel->Value()) != levels->end();
    // Any stored value but 0 means the player was asked for good: a hand-edited 2 or -1 must not bring
    // the prompt back.
    if (!listed || PlayerPrefs::GetInt(kKeyLastLevel, -1) == currentLevel->Value() ||
        PlayerPrefs::GetInt(kKeyShowedRate, 0) != 0) {
        if (SetUserUI != nullptr) {
            SetUserUI->Raise();
        }
        return;
    }
    const int level = currentLevel->Value();
    PlayerPrefs::SetInt(kKeyLastLevel, level);
    if (level == levels->back()) {
        PlayerPrefs::SetInt(kKeyShowedRate, 1);
        platform::Log::Message("RATE:LIMIT ASKS: don't show rate anymore!!!");
    }
    PlayerPrefs::SaveLater();
    // Each showing starts without stars, so "Rate" waits for a choice; the refresh covers a count that
    // is already 0 and so raises no change.
    if (starsRate != nullptr) {
        starsRate->SetValue(0);
    }
    OnStarRateChange();
    if (ShowRatePopup != nullptr) {
        ShowRatePopup->Raise();
    }
}

void RateManager::OnStarRateChange() {
    const int stars = starsRate != nullptr ? starsRate->Value() : 0;
    if (platform::Button* button = rateBT.get()) {
        button->SetInteractable(stars > 0);
    }
    for (std::size_t i = 0; i < starsImage.size(); ++i) {
        if (platform::Image* image = starsImage[i].get()) {
            image->SetSprite(static_cast<int>(i) < stars ? starON : starOFF);
        }
    }
}

void RateManager::Rate() {
    // A press while the store is still being asked would open a second review flow over the first.
    if (review_.IsRunning()) {
        return;
    }
    PlayerPrefs::SetInt(kKeyShowedRate, 1);
    PlayerPrefs::SaveLater();
    platform::Log::Message("RATE:USER IS RATING: don't show rate anymore!!!");
    HideAfterDelay();
    const int stars = starsRate != nullptr ? starsRate->Value() : 0;
    // Without a minimum no rating is known to be good enough for the store.
    const int minimum =
        minRequiredStars != nullptr ? minRequiredStars->Value() : std::numeric_limits<int>::max();
    if (stars < minimum) {
        platform::Log::Message("low rate");
        return;
    }
    platform::Log::Message("rate game");
    RequestRatingAndroid();
}

void RateManager::SkipPressed() {
    HideAfterDelay();
}

void RateManager::RequestRatingAndroid() {
    review_ = StartRoutine(ReviewRoutine());
}

void RateManager::HideAfterDelay() {
    // The channel is a shared asset and outlives the scene; the call dies with this component.
    platform::Delay(
        kHideDelay,
        [channel = HideRatePopUp] {
            if (channel != nullptr) {
                channel->Raise();
            }
        },
        platform::TimeKind::Scaled, this);
}

platform::Routine RateManager::ReviewRoutine() {
    const auto request = ReviewManager::RequestReviewFlow();
    while (!request->IsDone()) {
        co_await platform::NextFrame{};
    }
    const std::optional<platform::sdk::review::PlayReviewInfo> info = request->GetResult();
    if (request->Error() != ReviewErrorCode::NoError || !info) {
        const ReviewErrorCode code = request->Error() != ReviewErrorCode::NoError
                                         ? request->Error()
                                         : ReviewErrorCode::ErrorRequestingFlow;
        platform::Log::Error(platform::sdk::review::ToString(code));
        co_return;
    }
    const auto launch = ReviewManager::LaunchReviewFlow(*info);
    while (!launch->IsDone()) {
        co_await platform::NextFrame{};
    }
    if (launch->Error() != ReviewErrorCode::NoError) {
        platform::Log::Error(platform::sdk::review::ToString(launch->Error()));
    }
}

}  // namespace game
