#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "content/Game.h"
#include "tests/game/level/LevelFixture.h"

namespace game::test {
namespace {

struct ReloadCase {
    const char* name;
    // Container 0's status before the move of slot 0 into it, from slot 0's piece.
    std::function<std::string(const std::string&)> status;
    // The state in which the scene is reloaded; its command is still to come.
    const char* state;
    friend void PrintTo(const ReloadCase& c, std::ostream* os) { *os << c.name; }
};

class SceneReload : public LevelFixture, public ::testing::WithParamInterface<ReloadCase> {};

TEST_P(SceneReload, ALevelReloadedMidDelayHearsNoneOfTheOldLevelsCommands) {
    const ReloadCase& c = GetParam();
    SetStatus(0, c.status(SlotId(0)));
    TapSlot(0);
    TapContainer(0);
    ASSERT_TRUE(RunUntilState(c.state));

    content::LoadGameScene();
    commands.clear();
    // Long enough for any wait of the old level: the longest is a burst with its end.
    Advance(3.0);
    std::vector<std::string> heard;
    for (const Stamp& s : commands) {
        heard.push_back(s.what);
    }
    EXPECT_EQ(heard, std::vector<std::string>{"start_game"}) << "only the new level's own start";
    EXPECT_EQ(State(), "WAIT_TOUCH");
    EXPECT_TRUE(db().InputOn.Value());
}

INSTANTIATE_TEST_SUITE_P(
    Waits, SceneReload,
    ::testing::Values(
        // "next_piece" after the jump into the container.
        ReloadCase{"Placement", [](const std::string&) { return std::string(); }, "VALID_TOUCH"},
        // "back_touch" after the alert.
        ReloadCase{"WrongMove", [](const std::string& piece) { return piece.substr(0, 1); }, "INVALID_TOUCH"},
        // "check" after the deal.
        ReloadCase{"Deal", [](const std::string&) { return std::string(); }, "NEXT_PIECE"},
        // The move check's verdict, a step after it.
        ReloadCase{"MoveCheck", [](const std::string&) { return std::string(); }, "CHECK_STATUS"},
        // "continue_check" after the burst of the container the move filled.
        ReloadCase{"Burst", [](const std::string& piece) { return LevelFixture::SlotsExcept(piece); },
                   "COMPLETED_PIE"}),
    [](const ::testing::TestParamInfo<ReloadCase>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace game::test
