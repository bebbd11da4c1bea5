#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/score/SO_ScoreManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Material.h"
#include "platform/render/TextLabel.h"
#include "tests/game/board/GameSceneFixture.h"

namespace game::test {
namespace {

using platform::LogSeverity;

class Burst : public GameSceneFixture {
protected:
    void SetUp() override {
        GameSceneFixture::SetUp();
        states.clear();
        enteredCompletion = -1.0;
        StartLevel();
        EnterPlay();
        states_ = db().gameplayMachine.StateChanged().Register(
            std::function<void(const std::string&)>([this](const std::string& state) {
                states.push_back(state);
                if (state == "COMPLETED_PIE" && enteredCompletion < 0) {
                    enteredCompletion = now();
                }
            }));
    }

    // Runs the move check and steps until the burst's completion phase begins.
    void EnterCompletion() {
        RunMoveCheck();
        ASSERT_TRUE(StepUntil([this] { return enteredCompletion >= 0; }, 0.2));
    }
    // Steps until `seconds` after the entry into "COMPLETED_PIE".
    void StepTo(double seconds) {
        ASSERT_TRUE(StepUntil([&] { return now() - enteredCompletion >= seconds; }, seconds + 1.0));
    }
    float RingFill(int container) {
        return Container(container).GetCircleMaterial()->GetFloat("Slider_Fill_Ref");
    }
    static int Score() { return SO_ScoreManager::protectedScore; }
    static bool Shown(const platform::Ref<platform::TextLabel>& label) {
        return label->transform().parent()->gameObject().activeSelf();
    }

    std::vector<std::string> states;
    double enteredCompletion = -1.0;

private:
    platform::Subscription states_;
};

// Capacity 6: container 0 full, its neighbours 1 and 2 holding 2 and 3 slices. The burst scores
// 6 + 2 + 3 whether or not the neighbours burst with it.
TEST_F(Burst, FullContainerScoresItsCapacityPlusItsNeighboursSlicesWithTheSwitchOnOrOff) {
    struct Case {
        bool adjacentBursts;
        std::string neighbour1After, neighbour2After;
    };
    for (const Case& c : {Case{true, "", ""}, Case{false, "01", "345"}}) {
        SCOPED_TRACE(c.adjacentBursts ? "switch on" : "switch off");
        TearDown();
        SetUp();
        db().adiacentExplosions.SetValue(c.adjacentBursts);
        SetStatus(1, "01");
        SetStatus(2, "345");
        SetStatus(0, "012345");
        const std::vector<platform::GameObject*> fullSlices = [this] {
            std::vector<platform::GameObject*> out;
            for (const auto& s : Container(0).slices) {
                out.push_back(&s->gameObject());
            }
            return out;
        }();
        ASSERT_EQ(Score(), 0);
        EnterCompletion();

        // The ring lights over 0.3 s, the bars over the next 0.3 s, the neighbours' rings from
        // 0.6 s to 0.9 s; the burst waits for all of it because a neighbour holds slices.
        StepTo(0.31);
        EXPECT_FLOAT_EQ(RingFill(0), 0.0f);
        EXPECT_FLOAT_EQ(RingFill(1), 1.0f);
        StepTo(0.88);
        EXPECT_EQ(Score(), 0);
        EXPECT_EQ(Container(0).Status(), "012345");
        StepTo(0.91);
        EXPECT_EQ(Score(), 11);
        EXPECT_FLOAT_EQ(RingFill(1), 0.0f);
        EXPECT_FLOAT_EQ(RingFill(2), 0.0f);
        EXPECT_EQ(Container(0).Status(), "");
        EXPECT_EQ(Container(1).Status(), c.neighbour1After);
        EXPECT_EQ(Container(2).Status(), c.neighbour2After);

        // The burst ends after rise + turn (0.6 s): lights off, popups, back to the check.
        StepTo(0.9 + 0.58);
        EXPECT_EQ(db().gameplayMachine.CurrentState(), "COMPLETED_PIE");
        StepTo(0.9 + 0.6 + 0.03);
        EXPECT_EQ(std::count(states.begin(), states.end(), "CHECK_STATUS"), 2);
        EXPECT_FLOAT_EQ(RingFill(0), 1.0f);
        EXPECT_FLOAT_EQ(RingFill(1), 1.0f);
        EXPECT_TRUE(Shown(Container(0).pointFull));
        EXPECT_EQ(Shown(Container(2).pointExplosion), c.adjacentBursts);
        if (c.adjacentBursts) {
            EXPECT_EQ(Container(2).pointExplosion->text(), "+3");
        }
        // Only the full container scored: the neighbours' own bursts add nothing.
        EXPECT_EQ(Score(), 11);

        // The burst wedges switch themselves off 3 s after their turn ended, not before.
        for (platform::GameObject* s : fullSlices) {
            EXPECT_TRUE(s->activeSelf());
        }
        StepTo(0.9 + 0.6 + 2.95);
        for (platform::GameObject* s : fullSlices) {
            EXPECT_TRUE(s->activeSelf());
        }
        StepTo(0.9 + 0.6 + 3.05);
        for (platform::GameObject* s : fullSlices) {
            EXPECT_FALSE(s->activeSelf());
        }
    }
}

TEST_F(Burst, WithEmptyNeighboursTheBurstComesAfterSixTenths) {
    SetStatus(0, "012345");
    EnterCompletion();
    StepTo(0.58);
    EXPECT_EQ(Score(), 0);
    StepTo(0.61);
    EXPECT_EQ(Score(), 6);
}

TEST_F(Burst, TwoFullContainersBurstOneAfterTheOtherInBoardOrder) {
    // Filled in the other order: the board order decides, not the order of completion.
    SetStatus(5, "543210");
    SetStatus(0, "012345");
    EnterCompletion();
    ASSERT_TRUE(
        StepUntil([this] { return Container(0).slices.empty() || Container(5).slices.empty(); }, 2.0));
    EXPECT_TRUE(Container(0).slices.empty());
    EXPECT_EQ(Container(5).Status(), "543210");
    EXPECT_EQ(Score(), 6);
    ASSERT_TRUE(StepUntil([this] { return Container(5).slices.empty(); }, 3.0));
    EXPECT_EQ(Score(), 12);
    // Then the check finds no full container; the dealt pieces fit the emptied board, so play goes on.
    ASSERT_TRUE(StepUntil([this] { return db().gameplayMachine.CurrentState() == "WAIT_TOUCH"; }, 2.0));
    const std::vector<std::string> expected = {"CHECK_STATUS",  "COMPLETED_PIE", "CHECK_STATUS",
                                               "COMPLETED_PIE", "CHECK_STATUS",  "WAIT_TOUCH"};
    EXPECT_EQ(states, expected);
    EXPECT_EQ(log().Count(LogSeverity::Error), 0u);
}

TEST_F(Burst, CompletionWithoutAFullContainerSaysSoAndGoesOnToTheNextCheck) {
    std::vector<std::string> commands;
    auto spy = db().SUBFSM_dispatch.Register(std::function<void(const std::string&)>(
        [&commands](const std::string& c) { commands.push_back(c); }));
    db().boardManager.fullContainer = {};
    db().boardManager.FreeSpaceOnCompletedPie();
    EXPECT_EQ(log().Count(LogSeverity::Error), 1u);
    EXPECT_TRUE(log().Contains(LogSeverity::Error, "SHOULD NOT HAPPEN"));
    EXPECT_TRUE(commands.empty());
    StepFrames(1);
    EXPECT_EQ(commands, (std::vector<std::string>{"continue_check"}));
}

TEST_F(Burst, AvatarGoesBackToIdleUnlessTheLevelEndScreenIsUp) {
    for (bool screenUp : {false, true}) {
        SCOPED_TRACE(screenUp ? "screen up" : "screen down");
        TearDown();
        SetUp();
        std::vector<std::string> avatar;
        auto spy = db().SkeletalAnimation_Avatar.Register(std::function<void(const std::string&)>(
            [&avatar](const std::string& a) { avatar.push_back(a); }));
        db().boardManager.finishGameManager = [screenUp] { return screenUp; };
        SetStatus(0, "012345");
        EnterCompletion();
        StepTo(0.61);
        EXPECT_EQ(avatar, (std::vector<std::string>{"happy"}));
        StepTo(0.6 + 2.31);
        const std::vector<std::string> expected =
            screenUp ? std::vector<std::string>{"happy"} : std::vector<std::string>{"happy", "idle"};
        EXPECT_EQ(avatar, expected);
    }
}

}  // namespace
}  // namespace game::test
