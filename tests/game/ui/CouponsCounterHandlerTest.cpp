#include <gtest/gtest.h>

#include <memory>

#include "content/AssetDatabase.h"
#include "content/meta/CouponsCounterBuilder.h"
#include "game/ui/CouponsCounterHandler.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/TextLabel.h"
#include "platform/storage/SecurePrefs.h"
#include "platform/timing/Tween.h"
#include "platform/ui/Canvas.h"
#include "tests/support/EngineFixture.h"

namespace game::test {
namespace {

using platform::Color;

// The HUD's coupon counter as the game scene builds it, over 3 stored coupons, after its first
// frame.
class CouponsCounter : public platform::test::EngineFixture {
protected:
    static constexpr double kStep = 0.05;

    void SetUp() override {
        EngineFixture::SetUp();
        db_ = std::make_unique<content::AssetDatabase>();
        platform::SecurePrefs::SetInt("key_COUP_st", 3);
        {
            platform::BuildScope scope;
            hud_ = &platform::GameObject::Create("Canvas_HUD");
            hud_->AddComponent<platform::Canvas>();
            content::BuildCouponsCounter(db_->meta, *hud_);
        }
        counter_ = hud_->GetComponentInChildren<CouponsCounterHandler>();
        ASSERT_NE(counter_, nullptr);
        ASSERT_NE(counter_->couponsTXT.get(), nullptr);
        StepFrames(1, kStep);
        elapsed_ = 0.0;
    }
    void TearDown() override {
        platform::Time::SetTimeScale(1.0f);
        EngineFixture::TearDown();
        db_.reset();
    }

    content::MetaAssets& meta() { return db_->meta; }
    platform::TextLabel& label() { return *counter_->couponsTXT.get(); }
    float Scale() const { return counter_->transform().localScale().x; }
    // Steps kStep frames up to `seconds` after the last Restart.
    void StepTo(double seconds) {
        while (elapsed_ < seconds - 1e-9) {
            StepFrames(1, kStep);
            elapsed_ += kStep;
        }
    }
    void Restart() { elapsed_ = 0.0; }

    platform::GameObject* hud_ = nullptr;
    CouponsCounterHandler* counter_ = nullptr;

private:
    std::unique_ptr<content::AssetDatabase> db_;
    double elapsed_ = 0.0;
};

TEST_F(CouponsCounter, TheFirstFrameShowsTheStoredCountAtRestInBlack) {
    EXPECT_EQ(label().text(), "3");
    EXPECT_EQ(label().color(), Color::black());
    EXPECT_FLOAT_EQ(Scale(), 1.0f);
}

// 1 -> 1.5 -> 1 -> 1.5 -> 1 in four legs of 0.15 s, on the real clock: a stopped game clock
// does not hold it.
TEST_F(CouponsCounter, ASpentCouponShowsRedThroughOnePulseOnTheRealClock) {
    platform::Time::SetTimeScale(0.0f);
    meta().dataManager.LoadData();
    meta().OnUsedACupon.Raise();
    EXPECT_EQ(label().text(), "2");
    EXPECT_EQ(label().color(), Color::red());

    const struct {
        double at;
        float scale;
    } samples[] = {{0.05, 1.1667f}, {0.15, 1.5f}, {0.3, 1.0f}, {0.45, 1.5f}, {0.55, 1.1667f}};
    for (const auto& s : samples) {
        StepTo(s.at);
        EXPECT_NEAR(Scale(), s.scale, 2e-3) << "at " << s.at;
        EXPECT_EQ(label().color(), Color::red()) << "at " << s.at;
    }
    StepTo(0.6);
    EXPECT_FLOAT_EQ(Scale(), 1.0f);
    EXPECT_EQ(label().color(), Color::black());
    EXPECT_EQ(platform::KillTweensOf(&counter_->transform()), 0) << "the pulse is over";
}

TEST_F(CouponsCounter, BoughtCouponsPulseTheCounterWithoutChangingItsColour) {
    meta().dataManager.LoadData();
    meta().OnCouponAdded.Raise(10);
    EXPECT_EQ(label().text(), "13");
    StepTo(0.15);
    EXPECT_NEAR(Scale(), 1.5f, 2e-3);
    EXPECT_EQ(label().color(), Color::black());
    StepTo(1.0);
    EXPECT_FLOAT_EQ(Scale(), 1.0f);
    EXPECT_EQ(label().color(), Color::black());
}

TEST_F(CouponsCounter, ANewPulseOrAnInitStartsFromRest) {
    meta().dataManager.LoadData();
    meta().OnCouponAdded.Raise(10);
    StepTo(0.1);
    ASSERT_GT(Scale(), 1.2f);
    meta().OnCouponAdded.Raise(25);  // from 1 again, a full pulse
    EXPECT_FLOAT_EQ(Scale(), 1.0f);
    Restart();
    StepTo(0.15);
    EXPECT_NEAR(Scale(), 1.5f, 2e-3);

    // A spent coupon turns the label red; the load's count brings it back to rest at once.
    meta().OnUsedACupon.Raise();
    StepTo(0.25);
    meta().dataManager.LoadData();
    EXPECT_FLOAT_EQ(Scale(), 1.0f);
    EXPECT_EQ(label().color(), Color::black());
    EXPECT_EQ(label().text(), "37");
    StepTo(1.0);
    EXPECT_FLOAT_EQ(Scale(), 1.0f);
}

TEST_F(CouponsCounter, ADisabledCounterHearsNothingUntilEnabledAgain) {
    meta().dataManager.LoadData();
    counter_->gameObject().SetActive(false);
    meta().OnUsedACupon.Raise();
    EXPECT_EQ(label().text(), "3");
    EXPECT_EQ(label().color(), Color::black());
    counter_->gameObject().SetActive(true);
    meta().OnUsedACupon.Raise();
    EXPECT_EQ(label().text(), "1");
    EXPECT_EQ(label().color(), Color::red());
}

// The colour reset belongs to the counter: a counter destroyed while red leaves no call behind
// that would reach into it.
TEST_F(CouponsCounter, ACounterDestroyedWhileRedLeavesNothingBehind) {
    meta().dataManager.LoadData();
    meta().OnUsedACupon.Raise();
    platform::GameObject::Destroy(*hud_);
    StepFrames(1, kStep);
    StepFrames(20, kStep);
    EXPECT_EQ(log().Count(platform::LogSeverity::Error), 0u);
    // Nor a handler: the channels run on without it.
    meta().OnUsedACupon.Raise();
    EXPECT_EQ(platform::SecurePrefs::GetInt("key_COUP_st", -1), 1);
}

}  // namespace
}  // namespace game::test
