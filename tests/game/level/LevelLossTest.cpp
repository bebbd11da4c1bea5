#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "content/AssetDatabase.h"
#include "platform/core/GameObject.h"
#include "platform/render/SkeletalAnimation.h"
#include "platform/sdk/EventLog.h"
#include "platform/ui/Button.h"
#include "tests/game/level/LevelFixture.h"

namespace game::test {
namespace {

bool Active(const platform::Ref<platform::GameObject>& object) {
    return object.get() != nullptr && object->activeInHierarchy();
}

std::vector<platform::sdk::SdkEvent> Calls(const char* sdk, const char* call) {
    std::vector<platform::sdk::SdkEvent> out;
    for (const auto& e : platform::sdk::EventLog::Events(sdk)) {
        if (e.call == call) {
            out.push_back(e);
        }
    }
    return out;
}

size_t CountOf(const std::vector<std::string>& labels, const std::string& label) {
    return static_cast<size_t>(std::count(labels.begin(), labels.end(), label));
}

// A level past the ones whose pieces are made to fit, with a target out of reach, lost by the
// one move that leaves no container for the remaining pieces.
class LevelLoss : public LevelFixture {
protected:
    void Configure(content::GameAssets& db) override {
        StoreLevel(5);
        db.initialScore.SetValue(1000);
    }
    void SetUp() override {
        LevelFixture::SetUp();
        subscriptions_.push_back(db().OnVibration.Register(std::function<void(const std::string&)>(
            [this](const std::string& l) { vibrations.push_back(l); })));
        subscriptions_.push_back(meta().OnMusic.Register(
            std::function<void(const std::string&)>([this](const std::string& l) { music.push_back(l); })));
    }
    void TearDown() override {
        subscriptions_.clear();
        LevelFixture::TearDown();
    }

    game::SO_FinishGameManager& end() { return meta().finishGameManager; }

    std::vector<std::string> vibrations;
    std::vector<std::string> music;

private:
    std::vector<platform::Subscription> subscriptions_;
};

TEST_F(LevelLoss, ALostLevelReportsFailPlaysLoseAsksForTheFailAdAndRetryPlaysItAgain) {
    LoseByTheLastFittingMove();
    const int lostScore = Score();
    EXPECT_LT(lostScore, Target());
    EXPECT_FALSE(Active(end().lose)) << "nothing before the wait";
    EXPECT_TRUE(Calls("ads-stand-in", "RequestInterstitial").empty());

    Advance(1.01);
    ASSERT_TRUE(Active(end().lose));
    EXPECT_FALSE(Active(end().win));

    // The report: Fail, with the level and the score it ended at.
    std::vector<platform::sdk::SdkEvent> fails;
    for (const auto& e : Calls("gameanalytics", "NewProgressionEvent")) {
        if (e.args.value("status", std::string()) == "Fail") {
            fails.push_back(e);
        }
    }
    ASSERT_EQ(fails.size(), 1u);
    EXPECT_EQ(fails[0].args.value("progression01", std::string()), "Level 005");
    EXPECT_EQ(fails[0].args.value("score", -1), lostScore);
    for (const auto& e : Calls("gameanalytics", "NewProgressionEvent")) {
        EXPECT_NE(e.args.value("status", std::string()), "Complete") << "a loss is no completion";
    }

    // "lose" on the three feedback channels, and nothing of a win.
    EXPECT_EQ(CountOf(fx, "lose"), 1u);
    EXPECT_EQ(CountOf(vibrations, "lose"), 1u);
    EXPECT_EQ(CountOf(music, "lose"), 1u);
    EXPECT_EQ(CountOf(fx, "win") + CountOf(vibrations, "win") + CountOf(music, "win"), 0u);

    // The interstitial of a loss is asked for once, under its own placement.
    const auto interstitials = Calls("ads-stand-in", "RequestInterstitial");
    ASSERT_EQ(interstitials.size(), 1u);
    EXPECT_EQ(interstitials[0].args.value("placement", std::string()), "fail");
    EXPECT_EQ(db().CurrentLevel.Value(), 5) << "a loss upgrades nothing";

    // Retry: "reset", then the same level from its start, waiting for a touch.
    platform::GameObject* retry = platform::GameObject::Find("ButtonRetry");
    ASSERT_NE(retry, nullptr);
    ASSERT_TRUE(retry->activeInHierarchy());
    const size_t before = commands.size();
    retry->GetComponent<platform::Button>()->Tap();
    ASSERT_GT(commands.size(), before);
    EXPECT_EQ(commands[before].what, "reset");
    ASSERT_TRUE(RunUntilState("WAIT_TOUCH"));
    EXPECT_EQ(db().CurrentLevel.Value(), 5);
    EXPECT_FALSE(Active(end().lose));
    EXPECT_FALSE(end().isFinished);
    EXPECT_EQ(Score(), 0);
    EXPECT_FALSE(db().won.Value());
    // The level plays again: a move into an empty container is taken.
    for (int i = 0; i < 6; ++i) {
        EXPECT_TRUE(Container(i).IsEmpty()) << "container " << i << " kept the lost board";
    }
    Place(0, 4);
    EXPECT_EQ(State(), "WAIT_TOUCH");
    EXPECT_GT(Score(), 0);
    EXPECT_EQ(Calls("ads-stand-in", "RequestInterstitial").size(), 1u) << "no second ad for one loss";
}

// What the avatar plays on track 0.
std::string AvatarPlays() {
    platform::GameObject* avatar = platform::GameObject::Find("Avatar");
    const auto* skeleton = avatar != nullptr ? avatar->GetComponent<platform::SkeletalAnimation>() : nullptr;
    const auto* track = skeleton != nullptr ? skeleton->GetCurrent(0) : nullptr;
    return track != nullptr ? track->animation : "(nothing)";
}

TEST_F(LevelLoss, TheAvatarDroopsAtALossAndIdlesAgainWhenTheLevelIsRetried) {
    EXPECT_EQ(AvatarPlays(), "idle") << "a level starts calm";
    LoseByTheLastFittingMove();
    Advance(1.01);
    ASSERT_TRUE(Active(end().lose));
    EXPECT_EQ(AvatarPlays(), "lose");
    Advance(3.0);
    EXPECT_EQ(AvatarPlays(), "lose") << "it holds its droop while the screen is up";

    platform::GameObject* retry = platform::GameObject::Find("ButtonRetry");
    ASSERT_NE(retry, nullptr);
    retry->GetComponent<platform::Button>()->Tap();
    ASSERT_TRUE(RunUntilState("WAIT_TOUCH"));
    EXPECT_EQ(AvatarPlays(), "idle");
}

}  // namespace
}  // namespace game::test
