/*
 * Checks how the game-over check judges a position and how it reports the verdict. Each test
 * builds containers, piece slots and a score, calls the checker and steps time, since the commands
 * go out later than the call. The verdict shows in two command streams, the shared won flag and
 * the fill of the progress bar. The fixture records the flag and the sequence of commands as they
 * arrive, so a test can judge their order as well as the end result.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "game/flow/SO_CheckerStatusManager.h"
#include "game/score/SO_ScoreManager.h"
#include "game/ui/SO_ProgressBarManager.h"
#include "platform/assets/Tag.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Image.h"
#include "tests/game/pieces/PiecesFixture.h"

namespace game::test {
namespace {

using Texts = std::vector<std::string>;

// One position and its expected verdict. The strings use one digit per slot id, so "012345" is a
// full container. An empty fsm list means that only the gameplay machine is told.
struct CheckCase {
    const char* name;
    std::vector<std::string> containers;  // status of each container
    std::vector<std::string> slots;       // piece id of each slot ("" for a placed piece)
    int score, target;
    Texts sub, fsm;
    std::optional<bool> won;  // nullopt: left as it was
};

class CheckerFixture : public PiecesFixture {
protected:
    // The fill object gets its tag before LoadBar runs, because the bar is given only the tag and
    // not the image itself.
    void SetUp() override {
        PiecesFixture::SetUp();
        checker.FSM_dispatch = &FSM;
        checker.SUBFSM_dispatch = &SUB;
        checker.boardManager = &board;
        checker.progressbar = &bar;
        checker.won = &won;

        platform::GameObject& fill = platform::GameObject::Create("Fill");
        fill.AddComponent<platform::Tag>(tagFill);
        filler = &fill.AddComponent<platform::Image>();
        bar.TAG_fillBar = &tagFill;
        bar.LoadBar();
        // Record, with each command, the outcome as it stood when the command went out.
        wonAtCommand_ = SUB.Register([this](const std::string&) {
            wonAtCommand.push_back(won.Value());
            order.push_back("sub");
        });
        fsmOrder_ = FSM.Register([this](const std::string&) { order.push_back("fsm"); });
    }

    // A slot showing this piece id with pooled slices.
    void GiveSlot(int k, const std::string& id) {
        // Each digit is both the slot id and the mesh index: '2' - '0' gives 2 and so meshes[2].
        // An empty id skips the loop and leaves the slot without slices, which stands for a piece
        // already placed.
        for (char digit : id) {
            platform::GameObject* object = slicesManager.GetASlice();
            Slice* slice = object->GetComponent<Slice>();
            object->SetActive(true);
            slice->ShowUndoPiece(meshes[static_cast<size_t>(digit - '0')].Mesh, digit - '0');
            pieces[static_cast<size_t>(k)].Add(platform::Ref<Slice>(slice));
        }
    }

    SO_CheckerStatusManager checker;
    SO_ProgressBarManager bar;
    platform::TextConstant tagFill{"FillBar"};
    platform::Image* filler = nullptr;
    platform::BoolVariable won{"won", true};
    std::vector<bool> wonAtCommand;
    Texts order;

private:
    // Kept as members so that both recorders stay registered through the whole test body.
    platform::Subscription wonAtCommand_;
    platform::Subscription fsmOrder_;
};

class CheckerStatusTest : public CheckerFixture, public ::testing::WithParamInterface<CheckCase> {};

TEST_P(CheckerStatusTest, DecidesInOrderFullContainerTargetFitLoss) {
    const CheckCase& c = GetParam();
    BuildBoard(static_cast<int>(c.containers.size()));
    for (size_t i = 0; i < c.containers.size(); ++i) {
        FillContainer(static_cast<int>(i), c.containers[i]);
    }
    for (size_t k = 0; k < c.slots.size(); ++k) {
        GiveSlot(static_cast<int>(k), c.slots[k]);
    }
    SO_ScoreManager::protectedScore = c.score;
    SO_ScoreManager::protectedScoreToReach = c.target;
    // Half full is a value that a loss must visibly change to 0 and that the other verdicts must
    // leave alone.
    filler->SetFillAmount(0.5f);
    if (c.won) {
        // Starts from the opposite of the expected outcome, so the test passes only if the checker
        // really writes the flag.
        won.SetValue(!*c.won);
    }
    const bool wonBefore = won.Value();

    checker.CheckIfGameIsOver();
    EXPECT_TRUE(subCommands.empty() && fsmCommands.empty()) << "commands wait one fixed step";
    StepFrames(1);
    EXPECT_EQ(subCommands, c.sub);
    EXPECT_EQ(fsmCommands, c.fsm);
    EXPECT_EQ(won.Value(), c.won.value_or(wonBefore));
    for (bool atCommand : wonAtCommand) {
        EXPECT_EQ(atCommand, won.Value()) << "the outcome is set before the command";
    }
    if (!c.fsm.empty()) {
        EXPECT_EQ(order, (Texts{"sub", "fsm"})) << "the gameplay machine hears it first";
    }

    // Gives the bar time to run empty after a loss before its fill is read.
    Advance(0.35);
    if (c.sub == Texts{"lose"}) {
        EXPECT_EQ(filler->fillAmount(), 0.0f) << "a loss empties the bar";
    } else {
        EXPECT_EQ(filler->fillAmount(), 0.5f);
    }
    // Containers 1 and 2 are both full in this case, so finding container 1 proves that the search
    // stops at the first.
    if (c.sub == Texts{"free_space"}) {
        EXPECT_EQ(board.fullContainer.get(), containers[1]) << "the first full container in board order";
    }
}

// Each row sets two rules against each other where it can. A score of 500 against 100 would win,
// but a full container is handled first. At 120 against 100 the win comes before the fit test,
// although piece "0" meets a 0 in both containers. In the last row "1" and "21" both collide with
// "01" and "12", so the board is lost even with a slot still in hand.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, CheckerStatusTest,
    ::testing::Values(
        CheckCase{"FullContainerBeforeTheTarget",
                  {"0", "012345", "543210"},
                  {"1", "", ""},
                  500,
                  100,
                  {"free_space"},
                  {},
                  std::nullopt},
        CheckCase{"TargetReachedExactly", {"0", "1"}, {"01", "", ""}, 100, 100, {"win"}, {"win"}, true},
        CheckCase{
            "TargetWinsEvenWhenNothingFits", {"0", "0"}, {"0", "", ""}, 120, 100, {"win"}, {"win"}, true},
        CheckCase{"AnEmptyContainerTakesAnyPiece",
                  {"0", ""},
                  {"0", "", ""},
                  10,
                  100,
                  {"continue"},
                  {},
                  std::nullopt},
        CheckCase{"EverySlotUsed", {"0", ""}, {"", "", ""}, 10, 100, {"lose"}, {"lose"}, false},
        CheckCase{"NoPieceFits", {"01", "12"}, {"1", "", "21"}, 10, 100, {"lose"}, {"lose"}, false}),
    [](const ::testing::TestParamInfo<CheckCase>& p) { return std::string(p.param.name); });

TEST_F(CheckerFixture, APendingCommandDiesWithTheSceneOfTheBoardItChecked) {
    BuildBoard(2);
    GiveSlot(0, "0");
    checker.CheckIfGameIsOver();
    // Destroying takes effect at the end of the frame, before the command is due.
    platform::GameObject::Destroy(*sceneOwner);
    // This frame is kept short so that it ends, and takes the owner with it, ahead of the fixed
    // step the command waits for. The three frames after it would let a surviving command show up.
    StepFrames(1, 0.01);
    StepFrames(3);
    EXPECT_TRUE(subCommands.empty());

    // The next scene's board brings its own owner.
    sceneOwner = &platform::GameObject::Create("NextScene");
    // LoadBoard hands the board its new owner, and the next check ties its command to that one.
    board.LoadBoard(sceneOwner->ref());
    checker.CheckIfGameIsOver();
    StepFrames(1);
    EXPECT_EQ(subCommands, Texts{"continue"});
}

}  // namespace
}  // namespace game::test
