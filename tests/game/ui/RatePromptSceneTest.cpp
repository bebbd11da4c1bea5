#include <gtest/gtest.h>

#include <string>

#include "content/AssetDatabase.h"
#include "game/pieces/SO_PieceManager.h"
#include "game/ui/RateManager.h"
#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/render/TextLabel.h"
#include "platform/sdk/ads/SdkScreens.h"
#include "platform/sdk/review/Review.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/ui/Text.h"
#include "tests/game/level/LevelFixture.h"

namespace game::test {
namespace {

using platform::PlayerPrefs;
using platform::Vector2;
using platform::sdk::SdkPrompts;

// Screen points (origin bottom left) of the prompt's parts: its panel is centred on the screen.
Vector2 Star(int stars) {
    return Vector2{270.0f + 80.0f * static_cast<float>(stars - 3), 520.0f};
}
const Vector2 kRate{270.0f, 410.0f};
const Vector2 kNotNow{270.0f, 330.0f};

// The game scene started at a level, waiting for its first touch: the tutorial check has asked for
// the rating prompt.
class RatePromptScene : public LevelFixture {
protected:
    void Configure(content::GameAssets&) override { StoreLevel(StartLevel()); }
    virtual int StartLevel() const { return 2; }
    bool RatePromptAnswered() const override { return false; }

    void SetUp() override {
        LevelFixture::SetUp();
        // The review card waits for a tap, as in the window.
        SdkPrompts::SetAutoAnswer(false);
        // The prompt's pop-in ends.
        StepFrames(10, 0.05);
    }
    void Tap(Vector2 point) {
        platform::Input::QueueTap(point, platform::PointerSource::Touch);
        StepFrames(1, 0.005);
    }
    bool PromptShown() {
        const platform::GameObject* prompt = meta().rate.ratePanel.Value().get();
        return prompt != nullptr && prompt->activeInHierarchy();
    }
    // Taps a piece slot, which selects its piece when the tap reaches the board.
    bool BoardHearsATap() {
        TapSlot(0);
        return SO_PieceManager::IndexPiecePlaced == 0;
    }
};

class RatePromptSceneAtLevel3 : public RatePromptScene {
protected:
    int StartLevel() const override { return 3; }
};

TEST_F(RatePromptScene, AtLevelTwoTheStarsAndRateHideThePromptAndTheReviewCardShows) {
    ASSERT_TRUE(PromptShown());
    EXPECT_EQ(db().CurrentLevel.Value(), 2);
    EXPECT_EQ(meta().rate.ratePanel.Value()->GetComponentInChildren<platform::Text>()->text(),
              "Like slicefit?");
    EXPECT_EQ(PlayerPrefs::GetInt(RateManager::kKeyLastLevel, -1), 2);

    // The backdrop takes the tap over the piece slots: the board hears nothing.
    EXPECT_FALSE(BoardHearsATap());
    EXPECT_EQ(State(), "WAIT_TOUCH");

    // No star yet: "Rate" does nothing.
    Tap(kRate);
    StepFrames(20, 0.05);
    EXPECT_TRUE(PromptShown());
    EXPECT_FALSE(PlayerPrefs::HasKey(RateManager::kKeyShowedRate));

    for (int stars = 1; stars <= 5; ++stars) {
        Tap(Star(stars));
        EXPECT_EQ(meta().rate.starsRate.Value(), stars);
    }
    Tap(kRate);
    EXPECT_EQ(PlayerPrefs::GetInt(RateManager::kKeyShowedRate, 0), 1);
    EXPECT_TRUE(PromptShown()) << "it stays a moment after the press";
    ASSERT_TRUE(StepUntil([this] { return !PromptShown(); }, 0.5));

    ASSERT_TRUE(StepUntil([] { return SdkPrompts::Current() != nullptr; }, 2.0));
    const auto card = SdkPrompts::Current();
    EXPECT_EQ(card->sdk(), "review");
    EXPECT_EQ(card->buttons(), (std::vector<std::string>{"Not now", "Submit"}));
    // The card takes taps while it is up; once answered the board is the player's again.
    EXPECT_FALSE(BoardHearsATap());
    EXPECT_TRUE(card->Tap(std::string(platform::sdk::review::ReviewManager::kSubmitLabel)));
    StepFrames(10, 0.05);
    EXPECT_EQ(SdkPrompts::Current(), nullptr);
    EXPECT_TRUE(BoardHearsATap());
    EXPECT_EQ(log().Count(platform::LogSeverity::Error), 0u);
}

TEST_F(RatePromptScene, NotNowHidesThePromptAndItDoesNotComeBackInTheSameLevel) {
    ASSERT_TRUE(PromptShown());
    Tap(Star(2));
    Tap(kNotNow);
    ASSERT_TRUE(StepUntil([this] { return !PromptShown(); }, 0.5));
    EXPECT_FALSE(PlayerPrefs::HasKey(RateManager::kKeyShowedRate));
    EXPECT_EQ(SdkPrompts::Current(), nullptr);

    // The next move's tutorial check asks again: the level has had its prompt.
    ASSERT_TRUE(PlayAnyFittingMove());
    ASSERT_EQ(State(), "WAIT_TOUCH");
    EXPECT_FALSE(PromptShown());
    EXPECT_EQ(meta().rate.starsRate.Value(), 2);
}

TEST_F(RatePromptSceneAtLevel3, NoPromptAtALevelOffTheList) {
    EXPECT_FALSE(PromptShown());
    EXPECT_FALSE(PlayerPrefs::HasKey(RateManager::kKeyLastLevel));
    EXPECT_TRUE(BoardHearsATap());
}

}  // namespace
}  // namespace game::test
