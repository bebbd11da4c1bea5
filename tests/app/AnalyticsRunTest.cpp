#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "app/Session.h"
#include "content/AssetDatabase.h"
#include "platform/log/Log.h"
#include "tests/app/ServicesRun.h"

// Analytics sends that fail in a whole run of the program: the game plays on as if they had gone out.
namespace {

using servicesrun::StateOf;
using servicesrun::StepUntil;

class AnalyticsRun : public servicesrun::ServicesRunBase {
protected:
    void SetUp() override {
        ServicesRunBase::SetUp();
        platform::Log::AddSink(sink_);
    }
    void TearDown() override {
        platform::Log::RemoveSink(sink_);
        ServicesRunBase::TearDown();
    }

    std::shared_ptr<platform::CaptureSink> sink_ = std::make_shared<platform::CaptureSink>();
};

// Every progression send fails: the first tap of each level still selects its piece, and the won level
// still reaches Firebase as "level_up".
TEST_F(AnalyticsRun, FailingProgressionSendsCostNoTapAndNoLevelUp) {
    options_.settings = nlohmann::json{{"sdk.gameanalytics", {{"failures", {{"NewProgressionEvent", 1}}}}}};
    constexpr platform::Vector2 kContinue{270.0f, 280.0f};
    app::Session session(options_);
    auto& game = session.assets().game;
    // A move whose piece tap did nothing ends in the advice to pick a piece, never in a valid touch.
    int validTouches = 0;
    auto counter = game.gameplayMachine.StateChanged().Register(std::function<void(const std::string&)>(
        [&](const std::string& state) { validTouches += state == "VALID_TOUCH" ? 1 : 0; }));
    ASSERT_TRUE(WaitingForATouch(session));
    const auto playOneMove = [&] {
        const int before = validTouches;
        ASSERT_TRUE(servicesrun::PlayOneMove(session)) << "no move fits";
        EXPECT_EQ(validTouches, before + 1) << "a tap did nothing at level " << game.CurrentLevel.Value();
    };

    for (int move = 0; move < 200 && StateOf(session) != "FINISH"; ++move) {
        ASSERT_EQ(StateOf(session), "WAIT_TOUCH");
        playOneMove();
    }
    ASSERT_EQ(StateOf(session), "FINISH");
    ASSERT_TRUE(game.won.Value());
    auto& end = session.assets().meta.finishGameManager;
    ASSERT_TRUE(StepUntil(
        session,
        [&] { return end.buttonWinContinue.get() != nullptr && end.buttonWinContinue->activeInHierarchy(); },
        8.0));
    const auto events = servicesrun::LoggedEvents(options_.dataDir);
    EXPECT_EQ(servicesrun::CountLogged(events, "firebase", "LogEvent", "level_up"), 1u);

    // The next level's first tap too.
    servicesrun::Press(session, kContinue);
    ASSERT_TRUE(StepUntil(
        session, [&] { return StateOf(session) == "WAIT_TOUCH"; }, 5.0));
    ASSERT_EQ(game.CurrentLevel.Value(), 2);
    playOneMove();

    EXPECT_FALSE(sink_->Contains(platform::LogSeverity::Error, "Exception in input action handler"));
    size_t startReports = 0;
    for (const auto& text : sink_->Texts(platform::LogSeverity::Error)) {
        startReports += text.find("level start report failed: ") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(startReports, 2u) << "one failed start report a level";
    session.Quit();
}

}  // namespace
