#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "platform/log/Trace.h"
#include "tests/game/level/LevelFixture.h"

namespace game::test {
namespace {

class TracedMove : public LevelFixture {
protected:
    void TearDown() override {
        platform::Trace::SetEnabled(false);
        LevelFixture::TearDown();
    }

    std::vector<std::string> TraceLines() {
        std::vector<std::string> lines;
        for (const auto& e : log().Entries()) {
            if (e.tag == platform::Trace::kTag) {
                lines.push_back(e.text);
            }
        }
        return lines;
    }

    void PlayOneMove() {
        const int container = FittingContainer(0);
        ASSERT_GE(container, 0);
        Place(0, container);
        ASSERT_EQ(State(), "WAIT_TOUCH");
    }
};

// Without the listener counts, which say how the scene is wired rather than what happened.
std::string WithoutCount(const std::string& line) {
    return std::regex_replace(line, std::regex(R"( \(\d+ listeners\)$)"), "");
}

TEST_F(TracedMove, OneMoveReadsTopToBottomFromTheTouchToTheNextWait) {
    log().Clear();
    platform::Trace::SetEnabled(true);
    PlayOneMove();
    const std::vector<std::string> lines = TraceLines();
    ASSERT_FALSE(lines.empty());

    const std::regex format(R"((channel \S+ <- (.+ )?\(\d+ listeners\))|(machine \S+: \S+ --\S+--> \S+))");
    for (const std::string& line : lines) {
        EXPECT_TRUE(std::regex_match(line, format)) << line;
    }

    // The gameplay machine's commands and transitions, with the touch's sounds before them, in order.
    std::vector<std::string> flow;
    for (const std::string& line : lines) {
        const std::string bare = WithoutCount(line);
        if (bare.rfind("machine ", 0) == 0 || bare.rfind("channel SUBFSM_dispatch ", 0) == 0 ||
            bare.rfind("channel OnFX ", 0) == 0 ||
            bare.rfind("channel GamePlayStateMachine.StateChanged ", 0) == 0) {
            flow.push_back(bare);
        }
    }
    const std::vector<std::string> expected = {
        R"(channel OnFX <- "select")",
        R"(channel OnFX <- "touch")",
        R"(channel SUBFSM_dispatch <- "valid_touch")",
        "machine GamePlayStateMachine: WAIT_TOUCH --valid_touch--> VALID_TOUCH",
        R"(channel GamePlayStateMachine.StateChanged <- "VALID_TOUCH")",
        R"(channel SUBFSM_dispatch <- "next_piece")",
        "machine GamePlayStateMachine: VALID_TOUCH --next_piece--> NEXT_PIECE",
        R"(channel GamePlayStateMachine.StateChanged <- "NEXT_PIECE")",
        R"(channel OnFX <- "placed")",
        R"(channel SUBFSM_dispatch <- "check")",
        "machine GamePlayStateMachine: NEXT_PIECE --check--> CHECK_STATUS",
        R"(channel GamePlayStateMachine.StateChanged <- "CHECK_STATUS")",
        R"(channel SUBFSM_dispatch <- "continue")",
        "machine GamePlayStateMachine: CHECK_STATUS --continue--> WAIT_TOUCH",
        R"(channel GamePlayStateMachine.StateChanged <- "WAIT_TOUCH")",
    };
    EXPECT_EQ(flow, expected);
}

TEST_F(TracedMove, WithTheTraceOffAMoveWritesNoTraceLine) {
    log().Clear();
    PlayOneMove();
    EXPECT_TRUE(TraceLines().empty());
}

}  // namespace
}  // namespace game::test
