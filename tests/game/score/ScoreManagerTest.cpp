#include <gtest/gtest.h>

#include <string>

#include "game/score/SO_ScoreManager.h"
#include "platform/render/TextLabel.h"
#include "tests/game/board/GameSceneFixture.h"

namespace game::test {
namespace {

class ScoreDisplay : public GameSceneFixture {
protected:
    void SetUp() override {
        GameSceneFixture::SetUp();
        StartLevel();
        label = db().scoreManager.scoreTXT.get();
        ASSERT_NE(label, nullptr);
    }
    void AddPoints(int points) {
        SO_ScoreManager::protectedScore = SO_ScoreManager::protectedScore + points;
        db().OnScoreUpdated.Raise();
    }
    int Shown() const { return std::stoi(label->text()); }
    bool Counting() { return db().scoreManager.scoreTween.IsActive(); }

    platform::TextLabel* label = nullptr;
};

TEST_F(ScoreDisplay, LevelStartShowsZeroAndTheTargetOfTheCurrentLevel) {
    EXPECT_EQ(label->text(), "0");
    EXPECT_EQ(db().scoreManager.scoreToReachTXT->text(), "100");
    EXPECT_EQ(db().scoreToReach.Value(), 100);
    // The next level's start: a new target from the Current level, the score back to 0.
    AddPoints(30);
    db().CurrentLevel.SetValue(10);
    db().scoreManager.ResetScore();
    EXPECT_EQ(static_cast<int>(SO_ScoreManager::protectedScore), 0);
    EXPECT_EQ(static_cast<int>(SO_ScoreManager::protectedScoreToReach), 215);
    EXPECT_EQ(db().scoreManager.scoreToReachTXT->text(), "215");
    EXPECT_EQ(label->text(), "0");
    Advance(4.0);  // the count-up of the 30 points was stopped
    EXPECT_EQ(label->text(), "0");
}

TEST_F(ScoreDisplay, CountsUpOverAtenthPerPointAndRestartsFromWhatItShows) {
    AddPoints(12);
    StepFrames(1, 0.6);
    const int midway = Shown();
    EXPECT_GT(midway, 0);
    EXPECT_LT(midway, 12);
    StepFrames(1, 0.59);
    EXPECT_TRUE(Counting());
    StepFrames(1, 0.02);
    EXPECT_FALSE(Counting());
    EXPECT_EQ(Shown(), 12);

    // A change during a count-up restarts it from the number on the label.
    AddPoints(10);
    StepFrames(1, 0.3);
    const int shown = Shown();
    ASSERT_LT(shown, 22);
    AddPoints(-22);  // an undo to 0 counts down from there
    StepFrames(1, 0.1 * shown - 0.05);
    EXPECT_TRUE(Counting());
    StepFrames(1, 0.1);
    EXPECT_FALSE(Counting());
    EXPECT_EQ(Shown(), 0);
}

}  // namespace
}  // namespace game::test
