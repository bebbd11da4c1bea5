#include "services/AdsStandIn.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Time.h"
#include "platform/sdk/EventLog.h"
#include "platform/storage/Settings.h"
#include "tests/support/EngineFixture.h"

namespace cv {
namespace {

using Answer = AdsStandIn::Answer;

class AdsStandInTest : public platform::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        platform::sdk::EventLog::Clear();
        standIn.OnRequest_RV = &request;
        standIn.OnReward = &reward;
        standIn.OnRewardedVideoDismiss = &dismiss;
        standIn.OnIncreaseVideoInSequenceCounter = &watched;
        standIn.OnLoad();
        listeners.push_back(reward.Register(std::function<void(const std::string&)>(
            [this](const std::string& p) { heard.push_back("reward " + p); })));
        listeners.push_back(dismiss.Register(std::function<void(const std::string&)>(
            [this](const std::string& p) { heard.push_back("dismiss " + p); })));
        listeners.push_back(watched.Register(std::function<void()>([this] { heard.push_back("watched"); })));
    }
    void TearDown() override {
        listeners.clear();
        standIn.OnUnload();
        platform::Settings::ClearOverride(AdsStandIn::kAnswerSetting);
        EngineFixture::TearDown();
    }
    // The one fixed step the stand-in waits, in small frames.
    void StepOneAnswer() {
        // Half a step brings nothing, then 0.6 more makes 1.1 steps and the answer is due. With a
        // step of 0.02 s, say, that is 0.01 s and then 0.022 s. A failed ASSERT leaves just this
        // helper, not the test.
        const double step = platform::Time::fixedDeltaTime();
        StepFrames(1, step * 0.5);
        ASSERT_TRUE(heard.empty()) << "answered before its step";
        StepFrames(1, step * 0.6);
    }

    platform::TextEventChannel request{"OnRequest_RV", 0};
    platform::TextEventChannel reward{"OnReward", 0};
    platform::TextEventChannel dismiss{"OnRewardedVideoDismiss", 0};
    platform::VoidEventChannel watched{"OnIncreaseVideoInSequenceCounter"};
    // Keeps pointers to the channels above; members are destroyed in reverse order, so it goes
    // before they do.
    AdsStandIn standIn;
    std::vector<std::string> heard;
    std::vector<platform::Subscription> listeners;
};

// A reward counts the video as watched before it pays. Skip and not available look the same to
// listeners: one dismiss.
TEST_F(AdsStandInTest, EachAnswerComesOneFixedStepLaterWithTheRequestsPlacement) {
    struct Case {
        Answer answer;
        std::vector<std::string> heard;
    };
    const Case cases[] = {
        {Answer::Reward, {"watched", "reward undo"}},
        {Answer::Skip, {"dismiss undo"}},
        {Answer::NotAvailable, {"dismiss undo"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(AdsStandIn::ToText(c.answer)));
        heard.clear();
        standIn.QueueAnswer(c.answer);
        request.Raise("undo");
        StepOneAnswer();
        EXPECT_EQ(heard, c.heard);
        StepFrames(3);
        EXPECT_EQ(heard, c.heard) << "one answer per request";
    }
}

// Three requests wait at once with two answers queued, so the third falls back to the setting's
// "skip". The heard texts can't tell skip from not available, hence the look into the event log.
TEST_F(AdsStandInTest, QueuedAnswersGoInOrderThenTheSettingAnswers) {
    platform::Settings::SetOverride(AdsStandIn::kAnswerSetting, "skip");
    standIn.QueueAnswer(Answer::Reward);
    standIn.QueueAnswer(Answer::NotAvailable);
    for (const char* placement : {"undo", "trash", "hammer"}) {
        request.Raise(placement);
    }
    StepFrames(2);
    EXPECT_EQ(heard, (std::vector<std::string>{"watched", "reward undo", "dismiss trash", "dismiss hammer"}));
    const auto events = platform::sdk::EventLog::Events("ads-stand-in");
    std::vector<std::string> answers;
    for (const auto& e : events) {
        if (e.call == "RewardedVideoAnswer") {
            answers.push_back(e.args.at("placement").get<std::string>() + " " +
                              e.args.at("answer").get<std::string>());
        }
    }
    EXPECT_EQ(answers, (std::vector<std::string>{"undo reward", "trash not available", "hammer skip"}));
}

// Text that matches no known answer, such as "Reward!", ends as a dismiss plus a warning. A valid
// "not available" ends in the same dismiss without the warning.
TEST_F(AdsStandInTest, WithoutQueuedAnswersTheSettingDecidesAndAnUnknownValuePaysNothing) {
    struct Case {
        const char* setting;  // nullptr: the default
        std::vector<std::string> heard;
        bool warned;
    };
    const Case cases[] = {
        {nullptr, {"watched", "reward trash"}, false},
        {"reward", {"watched", "reward trash"}, false},
        {"skip", {"dismiss trash"}, false},
        {"not available", {"dismiss trash"}, false},
        {"Reward!", {"dismiss trash"}, true},
        {"", {"dismiss trash"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting ? c.setting : "(default)");
        heard.clear();
        log().Clear();
        if (c.setting) {
            platform::Settings::SetOverride(AdsStandIn::kAnswerSetting, c.setting);
        } else {
            platform::Settings::ClearOverride(AdsStandIn::kAnswerSetting);
        }
        request.Raise("trash");
        StepOneAnswer();
        EXPECT_EQ(heard, c.heard);
        EXPECT_EQ(log().Contains(platform::LogSeverity::Warning, "answered as not available"), c.warned);
    }
}

TEST_F(AdsStandInTest, RequestsAndAnswersAreLoggedAndRecorded) {
    standIn.QueueAnswer(Answer::Skip);
    request.Raise("hammer");
    StepFrames(2);
    EXPECT_TRUE(log().Contains(platform::LogSeverity::Message, "rewarded video requested for \"hammer\""));
    EXPECT_TRUE(log().Contains(platform::LogSeverity::Message, "rewarded video for \"hammer\": skip"));
    const auto events = platform::sdk::EventLog::Events("ads-stand-in");
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].call, "RequestRewardedVideo");
    EXPECT_EQ(events[0].args.dump(), R"({"placement":"hammer"})");
    EXPECT_EQ(events[1].call, "RewardedVideoAnswer");
    // The dumped text also fixes the key order: placement comes before answer, which is not
    // alphabetical.
    EXPECT_EQ(events[1].args.dump(), R"({"placement":"hammer","answer":"skip"})");
}

// TearDown unloads once more after this, so OnUnload has to stand a second call.
TEST_F(AdsStandInTest, AnAnswerStillPendingAtUnloadNeverArrives) {
    request.Raise("undo");
    standIn.OnUnload();
    StepFrames(3);
    EXPECT_TRUE(heard.empty());
    request.Raise("undo");
    StepFrames(3);
    EXPECT_TRUE(heard.empty()) << "no longer listening";
}

}  // namespace
}  // namespace cv
