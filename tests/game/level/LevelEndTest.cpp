#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "content/AssetDatabase.h"
#include "content/Game.h"
#include "platform/core/GameObject.h"
#include "platform/render/TextLabel.h"
#include "platform/sdk/EventLog.h"
#include "platform/sdk/gameanalytics/GameAnalytics.h"
#include "platform/storage/SecurePrefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UI.h"
#include "tests/game/level/LevelFixture.h"

namespace game::test {
namespace {

using platform::sdk::gameanalytics::GameAnalytics;

// A missing object counts as inactive, so a false result alone does not prove that the object
// exists. Tests that care check the reference separately.
bool Active(const platform::Ref<platform::GameObject>& object) {
    return object.get() != nullptr && object->activeInHierarchy();
}

// Taps the button component directly, without going through screen input, so it first insists that
// the player could see the button.
void Press(const platform::Ref<platform::GameObject>& object) {
    ASSERT_NE(object.get(), nullptr);
    ASSERT_TRUE(object->activeInHierarchy());
    object->GetComponent<platform::Button>()->Tap();
}

// Copies the matching events in the order they were logged, so a result stays as it was while the
// log grows.
std::vector<platform::sdk::SdkEvent> Calls(const char* sdk, const char* call) {
    std::vector<platform::sdk::SdkEvent> out;
    for (const auto& e : platform::sdk::EventLog::Events(sdk)) {
        if (e.call == call) {
            out.push_back(e);
        }
    }
    return out;
}

// A level won in a few moves (a low target), at the level the test stores.
class LevelEnd : public LevelFixture {
protected:
    virtual int Level() const { return 1; }
    void Configure(content::GameAssets& db) override {
        StoreLevel(Level());
        db.initialScore.SetValue(4);
    }
    game::SO_FinishGameManager& end() { return meta().finishGameManager; }
    void Win() {
        for (int move = 0; move < 60 && State() != "FINISH"; ++move) {
            ASSERT_TRUE(PlayAnyFittingMove()) << "move " << move;
        }
        ASSERT_EQ(State(), "FINISH");
        ASSERT_TRUE(db().won.Value());
        shownAt = Now();
    }
    void GrantCoupons(int amount) {
        platform::SecurePrefs::SetInt("key_COUP_st", amount);
        meta().dataManager.LoadData();
        ASSERT_EQ(static_cast<int>(meta().dataManager.coupons), amount);
    }
    std::string Percent() { return end().percComplation ? end().percComplation->text() : "<none>"; }
    // The end screens' title letters that are drawn, in drawing order.
    static std::string DrawnLetters() {
        std::string drawn;
        for (const platform::UiElement& element : platform::UI::DrawList()) {
            if (element.gameObject->name() == "Letter") {
                drawn += element.gameObject->transform()
                             .GetChild(0)
                             .gameObject()
                             .GetComponent<platform::Text>()
                             ->text();
            }
        }
        return drawn;
    }
    double shownAt = 0.0;
};

TEST_F(LevelEnd, TheFirstLevelStartsWithBothScreensHiddenAndTheFlagDown) {
    EXPECT_FALSE(Active(end().win));
    EXPECT_FALSE(Active(end().lose));
    EXPECT_FALSE(end().isFinished);
    ASSERT_NE(end().percComplation.get(), nullptr);
    ASSERT_NE(end().progressPreviewImage.get(), nullptr);
    EXPECT_NE(end().skin_step3.get(), nullptr);
    ASSERT_FALSE(end().newSkinUIObjects.empty());
    EXPECT_FALSE(Active(end().newSkinUIObjects.front()));
    // The titles' letters lie under the screens' canvas, beside the hidden screens: none is drawn
    // before a level ends.
    EXPECT_EQ(DrawnLetters(), "");
}

class LevelEndThird : public LevelEnd {
protected:
    int Level() const override { return 3; }
};

TEST_F(LevelEndThird, AWinOffersTheSkinForACouponAndAClaimSpendsOneOnlyOnce) {
    GrantCoupons(2);
    Win();
    EXPECT_TRUE(end().isFinished);
    EXPECT_FALSE(Active(end().win)) << "nothing before the wait";

    // Just past the 1 s wait that holds the screen back.
    Advance(1.01);
    EXPECT_TRUE(Active(end().win));
    EXPECT_EQ(Percent(), "100%");
    EXPECT_TRUE(Active(end().buttonClaimCoupons));
    EXPECT_FALSE(Active(end().buttonClaim));
    EXPECT_TRUE(Active(end().buttonWinContinue));
    EXPECT_TRUE(Active(end().preview3DUI));
    EXPECT_EQ(meta().skinManager.numOfPropoused, 1);
    EXPECT_EQ(platform::SecurePrefs::GetInt("num_proposed", 0), 1);
    // The index counts from 0: level 3 is stored as 2, and the win raises it to 3.
    EXPECT_EQ(meta().currentLevelIndex.Value(), 3) << "upgraded to level 4";
    const auto interstitials = Calls("ads-stand-in", "RequestInterstitial");
    ASSERT_EQ(interstitials.size(), 1u);
    EXPECT_EQ(interstitials[0].args.value("placement", std::string()), "win");
    Advance(0.5);
    EXPECT_TRUE(Active(end().completed));

    // Marks the end of the commands so far, so commands[before] is the first one the claim sends.
    const size_t before = commands.size();
    Press(end().buttonClaimCoupons);
    EXPECT_TRUE(meta().currentCollectionSkins.Contains(0));
    EXPECT_EQ(meta().currentSkinIndex.Value(), 0);
    EXPECT_EQ(static_cast<int>(meta().dataManager.coupons), 1);
    ASSERT_GT(commands.size(), before);
    EXPECT_EQ(commands[before].what, "reset");
    const auto claims = Calls("gameanalytics", "NewDesignEvent");
    ASSERT_FALSE(claims.empty());

    // A second claim (a tap that lands before the screen goes) claims and spends nothing.
    end().ClickClaim();
    // Of the two coupons granted, the first claim took one. The second claim must leave the other.
    EXPECT_EQ(static_cast<int>(meta().dataManager.coupons), 1);
    EXPECT_EQ(meta().currentCollectionSkins.Count(), 1u);

    ASSERT_TRUE(RunUntilState("WAIT_TOUCH"));
    EXPECT_EQ(db().CurrentLevel.Value(), 4);
    EXPECT_FALSE(Active(end().win));
    EXPECT_FALSE(end().isFinished);
}

TEST_F(LevelEndThird, WithoutCouponsTheClaimAsksForAVideoAndOnlyItsOwnPlacementPays) {
    Win();
    Advance(1.01);
    // With no coupons granted, the screen offers the video button in place of the coupon button.
    ASSERT_TRUE(Active(end().buttonClaim));
    EXPECT_FALSE(Active(end().buttonClaimCoupons));

    // Someone else's reward, and one for a skin not offered, are ignored.
    meta().perks.OnReward.Raise("win_7");
    meta().perks.OnReward.Raise("gallery_skin_0");
    EXPECT_EQ(meta().currentCollectionSkins.Count(), 0u);
    EXPECT_EQ(State(), "FINISH");

    Press(end().buttonClaim);
    const auto requests = Calls("ads-stand-in", "RequestRewardedVideo");
    ASSERT_EQ(requests.size(), 1u);
    // The placement carries the skin index, here 0, and the reward must come back under the same
    // name to count.
    EXPECT_EQ(requests[0].args.value("placement", std::string()), "win_0");
    ASSERT_TRUE(RunUntilState("WAIT_TOUCH"));
    EXPECT_TRUE(meta().currentCollectionSkins.Contains(0));
    EXPECT_EQ(meta().currentSkinIndex.Value(), 0);
    // The reward delivered again claims nothing more.
    meta().perks.OnReward.Raise("win_0");
    EXPECT_EQ(meta().currentCollectionSkins.Count(), 1u);
    EXPECT_EQ(State(), "WAIT_TOUCH");
}

class LevelEndFourth : public LevelEnd {
protected:
    int Level() const override { return 4; }
};

TEST_F(LevelEndFourth, AWinRunsThePercentageAndContinueStartsTheNextLevel) {
    Win();
    std::vector<double> percAt;
    auto sub = db().OnFX.Register(std::function<void(const std::string&)>([&](const std::string& label) {
        if (label == "perc") {
            percAt.push_back(Now());
        }
    }));
    Advance(1.4);
    EXPECT_TRUE(percAt.empty());
    Advance(0.2);
    ASSERT_EQ(percAt.size(), 1u);
    EXPECT_NEAR(percAt[0] - shownAt, 1.5, 0.05);
    EXPECT_TRUE(Active(platform::Ref<platform::GameObject>(end().progressPreviewImage->gameObject())));
    EXPECT_FALSE(Active(end().buttonWinContinue));
    Advance(2.05);
    EXPECT_EQ(Percent(), "33%");
    EXPECT_EQ(DrawnLetters(), "LEVEL COMPLETE!");
    EXPECT_NEAR(end().progressPreviewImage->fillAmount(), 0.33f, 0.001f);
    EXPECT_TRUE(Active(end().buttonWinContinue));
    EXPECT_FALSE(Active(end().buttonClaim));
    EXPECT_FALSE(Active(end().buttonClaimCoupons));
    EXPECT_EQ(meta().skinManager.numOfPropoused, 0);

    Press(end().buttonWinContinue);
    ASSERT_TRUE(RunUntilState("WAIT_TOUCH"));
    EXPECT_EQ(db().CurrentLevel.Value(), 5);
    EXPECT_FALSE(Active(end().win));
}

class LevelEndAllOffered : public LevelEnd {
protected:
    void Configure(content::GameAssets& db) override {
        // The base call keeps the stored level and the low target. The offer count must be in
        // storage before SetUp loads the scene.
        LevelEnd::Configure(db);
        platform::SecurePrefs::SetInt("num_proposed", 12);
    }
};

TEST_F(LevelEndAllOffered, AWinShowsContinueAtOnceAndNoProgress) {
    Win();
    Advance(1.01);
    EXPECT_TRUE(Active(end().buttonWinContinue));
    EXPECT_FALSE(Active(end().newSkinUIObjects.front()));
    EXPECT_EQ(meta().skinManager.numOfPropoused, 12);
}

TEST_F(LevelEnd, AFailingReportStillShowsTheScreenAndUpgradesTheLevel) {
    Win();
    // Armed after the win but before the wait is over, so the failure meets the report that goes
    // with the screen.
    GameAnalytics::failures().Fail(GameAnalytics::Call::Progression, "offline");
    Advance(1.01);
    EXPECT_TRUE(Active(end().win));
    EXPECT_TRUE(Active(end().newSkinUIObjects.front()));
    EXPECT_EQ(meta().currentLevelIndex.Value(), 1);
    EXPECT_GE(log().Count(platform::LogSeverity::Error), 1u);
    // Brings the time since the win to about 4 s, enough for the percentage to finish and the
    // continue button to appear.
    Advance(3.0);
    Press(end().buttonWinContinue);
    EXPECT_TRUE(RunUntilState("WAIT_TOUCH"));
}

TEST_F(LevelEndThird, AFailingClaimReportStillAddsTheSkinAndStartsTheNextLevel) {
    GrantCoupons(1);
    Win();
    Advance(1.01);
    // Armed once the screen is up, so the press itself runs into the failure. The coupon must
    // still be spent and the skin added.
    GameAnalytics::failures().Fail(GameAnalytics::Call::Design, "offline");
    Press(end().buttonClaimCoupons);
    EXPECT_TRUE(meta().currentCollectionSkins.Contains(0));
    EXPECT_EQ(static_cast<int>(meta().dataManager.coupons), 0);
    EXPECT_TRUE(RunUntilState("WAIT_TOUCH"));
}

TEST_F(LevelEnd, AScreenHiddenBeforeItsWaitShowsNothingLater) {
    Win();
    // Straight on, before the 1 s wait: nothing of that level's end may come up in the next one.
    end().HideScreen();
    // Twice the 1 s wait, so a screen that was still pending would have shown by now.
    Advance(2.0);
    EXPECT_FALSE(Active(end().win));
    EXPECT_FALSE(Active(end().completed));
    EXPECT_EQ(meta().currentLevelIndex.Value(), 0) << "no upgrade";
    EXPECT_TRUE(Calls("ads-stand-in", "RequestInterstitial").empty());
}

TEST_F(LevelEnd, TheWaitsDieWithTheScene) {
    Win();
    content::LoadGameScene();
    // Lets the scene change go through before the requests are counted. The following 2 s outlast
    // the old scene's wait, so any new request would come from it.
    Advance(0.1);
    const size_t before = Calls("ads-stand-in", "RequestInterstitial").size();
    Advance(2.0);
    EXPECT_EQ(Calls("ads-stand-in", "RequestInterstitial").size(), before);
    EXPECT_EQ(log().Count(platform::LogSeverity::Error), 0u);
}

}  // namespace
}  // namespace game::test
