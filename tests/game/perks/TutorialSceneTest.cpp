/*
 * Plays the first-level tutorial through real taps, once on a new player's first level and once
 * with level 2 stored. Each tap waits until InputOn is true again, because input is off while a
 * message types; a tap sent earlier would be lost and the step would not move. The tutorial's end
 * shows as step -1 together with the stored tutorialShowed key.
 */
#include <gtest/gtest.h>

#include <string>

#include "content/AssetDatabase.h"
#include "game/pieces/SO_PieceManager.h"
#include "platform/storage/PlayerPrefs.h"
#include "tests/game/level/LevelFixture.h"

namespace game::test {
namespace {

class NewPlayer : public LevelFixture {
protected:
    bool TutorialsDone() const override { return false; }
    SO_TutorialManager& tutorial() { return assets().meta.perks.tutorialManager; }
};

TEST_F(NewPlayer, TheFirstLevelIsGuidedStepByStepAndEndsWithTheFlagStored) {
    EXPECT_EQ(tutorial().tutorialStep, 0);
    EXPECT_FALSE(db().InputOn.Value()) << "message 1 is typing";
    ASSERT_TRUE(StepUntil([&] { return db().InputOn.Value(); }, 3.0));
    EXPECT_EQ(tutorial().hand->transform().localScale().x, 1.0f);

    TapSlot(2);
    ASSERT_EQ(SO_PieceManager::IndexPiecePlaced, 2);
    EXPECT_EQ(tutorial().tutorialStep, 1);
    ASSERT_TRUE(StepUntil([&] { return db().InputOn.Value(); }, 3.0));
    // At step 1 the selected piece cannot change.
    TapSlot(1);
    EXPECT_EQ(SO_PieceManager::IndexPiecePlaced, 2);
    TapContainer(4);
    ASSERT_TRUE(RunUntilState("WAIT_TOUCH", 3.0));
    EXPECT_EQ(tutorial().tutorialStep, 2);
    ASSERT_TRUE(StepUntil([&] { return db().InputOn.Value(); }, 1.0));
    TapSlot(1);
    EXPECT_EQ(tutorial().tutorialStep, 3);
    ASSERT_TRUE(StepUntil([&] { return db().InputOn.Value(); }, 3.0));
    // The key is still absent at step 3, so leaving the game here would not count as having
    // finished; the next tap ends the tutorial and stores it.
    EXPECT_FALSE(platform::PlayerPrefs::HasKey("tutorialShowed"));
    TapSlot(1);
    EXPECT_EQ(tutorial().tutorialStep, -1);
    EXPECT_TRUE(platform::PlayerPrefs::HasKey("tutorialShowed"));
    EXPECT_TRUE(db().InputOn.Value());
}

class PendingOnLevel2 : public NewPlayer {
protected:
    // Stores the level during configuration, so that it is in place before the test body looks at
    // the tutorial.
    void Configure(content::GameAssets&) override { StoreLevel(2); }
};

TEST_F(PendingOnLevel2, AFirstLevelTutorialPendingElsewhereCountsAsShownAndPlayGoesOn) {
    EXPECT_TRUE(db().InputOn.Value());
    EXPECT_EQ(tutorial().tutorialStep, -1);
    EXPECT_TRUE(platform::PlayerPrefs::HasKey("tutorialShowed"));
    EXPECT_TRUE(PlayAnyFittingMove());
}

}  // namespace
}  // namespace game::test
