/*
 * Checks a level progress bar that follows the score: its parts are found in the scene, the fill
 * moves at a fixed pace towards score / target, and a win or a loss changes its look. The score
 * and the target are static values, and a separate event tells the bar to read them. OnLoad,
 * LoadBar and SetProgressBarStart come in that order in an ordinary test, and one test leaves out
 * the scene objects to show that the calls stand up without them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "game/score/SO_ScoreManager.h"
#include "game/ui/SO_ProgressBarManager.h"
#include "platform/assets/Tag.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "tests/support/EngineFixture.h"

namespace game {
namespace {

using platform::GameObject;

class ProgressBarTest : public platform::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // Static values keep what the previous test left in them, so both are set afresh here. The
        // target of 200 makes one point worth 0.005 of the bar.
        SO_ScoreManager::protectedScore = 0;
        SO_ScoreManager::protectedScoreToReach = 200;
        bar.currentLevel = &level;
        bar.tagProgress = &tagProgress;
        bar.TAG_fillBar = &tagFill;
        bar.TAG_dotGoal = &tagDot;
        bar.textYellow = yellow;
        bar.textWhite = white;
        bar.dotGoalSprites = {platform::Sprite::Named("dot_open"), platform::Sprite::Named("dot_reached")};
        bar.OnScoreUpdated = &scoreUpdated;
        // Comes last, after the event, the tags and the other settings the bar works with have
        // been filled in.
        bar.OnLoad();
    }
    void TearDown() override {
        // Runs even after a test that has already unloaded the bar, so unloading twice has to be
        // harmless.
        bar.OnUnload();
        EngineFixture::TearDown();
    }

    // The bar: background, fill, then the labels' holder (its third child) with two labels and a
    // switched-off spare one; the goal dot sits elsewhere.
    void BuildBar() {
        // The order of creation matters: the labels' holder is found by its place as third child,
        // while the root, the fill and the dot carry tags. LoadBar comes at the end, when there is
        // something to find.
        GameObject& root = GameObject::Create("ProgressBar");
        root.AddComponent<platform::Tag>(tagProgress);
        GameObject::Create("Background", &root.transform());
        GameObject& fill = GameObject::Create("Fill", &root.transform());
        fill.AddComponent<platform::Tag>(tagFill);
        filler = &fill.AddComponent<platform::Image>();
        filler->SetType(platform::Image::Type::Filled);
        GameObject& holder = GameObject::Create("Labels", &root.transform());
        for (const char* name : {"Current", "Goal", "Spare"}) {
            GameObject& label = GameObject::Create(name, &holder.transform());
            labels.push_back(&label.AddComponent<platform::Text>("?"));
        }
        labels[2]->gameObject().SetActive(false);
        GameObject& dotObject = GameObject::Create("Dot");
        dotObject.AddComponent<platform::Tag>(tagDot);
        dot = &dotObject.AddComponent<platform::Image>();
        bar.LoadBar();
    }
    // The value is stored before the event is raised, because the event carries no number and its
    // listeners read the static score.
    void Score(int value) {
        SO_ScoreManager::protectedScore = value;
        scoreUpdated.Raise();
    }
    float Fill() const { return filler->fillAmount(); }

    platform::IntVariable level{"CurrentLevel", 4};
    platform::TextConstant tagProgress{"ProgressBar"};
    platform::TextConstant tagFill{"FillBar"};
    platform::TextConstant tagDot{"DotGoal"};
    platform::VoidEventChannel scoreUpdated{"OnScoreUpdated"};
    std::shared_ptr<platform::Material> yellow = platform::Material::Create("TextYellow");
    std::shared_ptr<platform::Material> white = platform::Material::Create("TextWhite");
    // Declared after the variables, tags and event it points to, so it is destroyed before them.
    SO_ProgressBarManager bar;
    platform::Image* filler = nullptr;
    platform::Image* dot = nullptr;
    std::vector<platform::Text*> labels;
};

TEST_F(ProgressBarTest, LoadFindsThePartsAndTheStartLabelsTheLevels) {
    BuildBar();
    ASSERT_EQ(bar.levelTXTS.size(), 2u) << "active labels only";
    // The goal label is the last active one; the switched-off spare behind it must not be taken
    // for it.
    EXPECT_EQ(bar.textGoal.get(), labels[1]);
    EXPECT_EQ(bar.filler.get(), filler);
    EXPECT_EQ(bar.dotGoalImage.get(), dot);

    filler->SetFillAmount(0.6f);
    bar.SetProgressBarStart();
    EXPECT_EQ(Fill(), 0.0f);
    // 1 / 200, the share of the bar that one point fills.
    EXPECT_FLOAT_EQ(bar.fillSinglePoint, 0.005f);
    EXPECT_EQ(labels[0]->text(), "4");
    EXPECT_EQ(labels[1]->text(), "5");
    EXPECT_EQ(labels[2]->text(), "?");
    EXPECT_EQ(labels[1]->fontSharedMaterial(), white);
    EXPECT_EQ(dot->sprite(), bar.dotGoalSprites[0]);

    bar.SetProgressWin();
    EXPECT_EQ(labels[1]->fontSharedMaterial(), yellow);
    EXPECT_EQ(dot->sprite(), bar.dotGoalSprites[1]);
    bar.SetProgressBarStart();
    EXPECT_EQ(labels[1]->fontSharedMaterial(), white) << "the next level starts in the play look";
}

TEST_F(ProgressBarTest, TheFillMovesAtATenthOfASecondPerPoint) {
    BuildBar();
    bar.SetProgressBarStart();

    Score(50);
    // 50 points at 0.1 s each take 5 s and end at 50 / 200 = 0.25. The next step, from 50 to 56,
    // is 6 points and so 0.6 s, ending at 0.28: the time depends on the distance and not on the
    // score itself.
    Advance(4.9);
    EXPECT_LT(Fill(), 0.25f);
    Advance(0.1);
    EXPECT_FLOAT_EQ(Fill(), 0.25f);

    Score(56);
    Advance(0.55);
    EXPECT_LT(Fill(), 0.28f);
    Advance(0.1);
    EXPECT_FLOAT_EQ(Fill(), 0.28f);

    Score(300);  // beyond the target: full, not more
    Advance(25.0);
    EXPECT_FLOAT_EQ(Fill(), 1.0f);

    Score(190);  // an undo: back at the same pace (shown 200 points, 1 s)
    // A second update for the same score, on top of the one the event caused. It must neither
    // speed the move up nor lengthen it.
    bar.UpdateBar();
    Advance(0.9);
    EXPECT_GT(Fill(), 0.95f);
    Advance(0.15);
    EXPECT_FLOAT_EQ(Fill(), 0.95f);

    bar.OnUnload();
    Score(10);
    Advance(1.0);
    EXPECT_FLOAT_EQ(Fill(), 0.95f) << "an unloaded bar no longer follows the score";
}

TEST_F(ProgressBarTest, ALossStopsTheFillAndEmptiesTheBar) {
    BuildBar();
    bar.SetProgressBarStart();
    Score(100);
    // The full move would take 10 s, so after 2 s the fill is near 0.1 and still under way.
    Advance(2.0);
    const float during = Fill();
    ASSERT_GT(during, 0.0f);
    ASSERT_LT(during, 0.5f);

    bar.SetProgressLose();
    Advance(0.25);
    EXPECT_GT(Fill(), 0.0f);
    EXPECT_LT(Fill(), during);
    Advance(0.1);
    EXPECT_EQ(Fill(), 0.0f);
    // The cut move had some 8 s left, so a fill that was merely overridden would show again within
    // this time.
    Advance(5.0);
    EXPECT_EQ(Fill(), 0.0f) << "the stopped fill does not come back";
}

TEST_F(ProgressBarTest, NoBarAndNoTargetAreHarmless) {
    // Before the load: nothing to move, nothing to dereference.
    bar.SetProgressBarStart();
    Score(20);
    bar.SetProgressWin();
    bar.SetProgressLose();
    Advance(1.0);

    BuildBar();
    SO_ScoreManager::protectedScoreToReach = 0;
    bar.SetProgressBarStart();
    // One point's share would be 1 / 0 here, so it is kept at 0 instead.
    EXPECT_EQ(bar.fillSinglePoint, 0.0f);
    Score(3);
    Advance(1.0);
    EXPECT_FALSE(std::isnan(Fill()));
    EXPECT_EQ(Fill(), 1.0f) << "a target of 0 is reached at once";
}

TEST_F(ProgressBarTest, LevelsGoInStepsOfThree) {
    struct Case {
        int level, step;
        bool last;
    };
    // The step is (level - 1) % 3 and step 2 is the last: level 4 gives 3 % 3 = 0, level 6 gives 5
    // % 3 = 2.
    for (const Case& c : std::vector<Case>{{1, 0, false},
                                           {2, 1, false},
                                           {3, 2, true},
                                           {4, 0, false},
                                           {6, 2, true},
                                           {7, 0, false},
                                           {9, 2, true}}) {
        SCOPED_TRACE(c.level);
        // Starts at a value that is no valid step, so a call that left it unset would be noticed.
        int step = -1;
        EXPECT_EQ(SO_ProgressBarManager::IsLastStep(c.level, step), c.last);
        EXPECT_EQ(step, c.step);
        // GetStepFromLevel takes no argument and reads the level variable the bar points to, so
        // that has to be set first.
        level.SetValue(c.level);
        EXPECT_EQ(bar.GetStepFromLevel(), c.step);
    }
}

}  // namespace
}  // namespace game
