/*
 * Exercises single containers of the loaded scene: which pieces they accept, what placing or
 * hammering does to contents and score, which popup appears, which piece ids they propose, and how
 * ring and bars light up. Tests set the contents with SetStatus, call the container, and step
 * frames where the effect comes later. The selected piece sits in db().slicesPiece, which has to
 * be filled before calls that take no piece. The score is static, so tests that check it set it
 * first.
 */
#include <gtest/gtest.h>

#include <set>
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

class Containers : public GameSceneFixture {
protected:
    void SetUp() override {
        GameSceneFixture::SetUp();
        StartLevel();
    }
    // A popup is switched through its label's parent object; activeSelf reads that object's own
    // switch, whatever its ancestors are set to.
    static bool Shown(const platform::Ref<platform::TextLabel>& label) {
        return label->transform().parent()->gameObject().activeSelf();
    }
};

TEST_F(Containers, FitTest) {
    struct Case {
        std::string status;
        std::string piece;
        bool fits;
    };
    // "01" takes "23" because no slot is shared, but refuses "12" because slot 1 is already taken.
    const Case cases[] = {
        {"", "012", true},  {"012345", "0", true},  // empty and full take anything
        {"01", "23", true}, {"01", "12", false},
        {"01", "1", false}, {"0", "", true},  // a placed slot's empty piece fits anywhere
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status + " <- " + c.piece);
        Container(0).slices.clear();
        SetStatus(0, c.status);
        SliceValueList piece;
        MakePiece(piece, c.piece);
        EXPECT_EQ(Container(0).CanRecivePiece(&piece), c.fits);
        // With no piece given, the selected one.
        MakePiece(db().slicesPiece, c.piece);
        EXPECT_EQ(Container(0).CanRecivePiece(), c.fits);
        // IsEmpty answers true for a full container too: with six slots, "012345" counts like "".
        EXPECT_EQ(Container(0).IsEmpty(), c.status.empty() || c.status.size() == 6);
    }
}

TEST_F(Containers, PlacingScoresOnlyWhilePointOnPlaceIsOn) {
    for (bool on : {true, false}) {
        SCOPED_TRACE(on ? "on" : "off");
        db().pointOnPlace.SetValue(on);
        Container(1).slices.clear();
        SO_ScoreManager::protectedScore = 10;
        // AddPiece takes no argument and places this selected piece; its two slices are worth one
        // point each, so 10 becomes 12 with the switch on.
        MakePiece(db().slicesPiece, "34");
        Container(1).AddPiece();
        EXPECT_EQ(Container(1).Status(), "34");
        EXPECT_EQ(static_cast<int>(SO_ScoreManager::protectedScore), on ? 12 : 10);
        Container(1).ShowPoint(2, false);
        EXPECT_EQ(Shown(Container(1).pointSingle), false);  // shown a fixed step later
        StepFrames(1);
        EXPECT_EQ(Shown(Container(1).pointSingle), on);
        if (on) {
            EXPECT_EQ(Container(1).pointSingle->text(), "+2");
        }
        // Hidden by hand, or the popup of the first pass would still show in the second, which
        // expects none.
        Container(1).pointSingle->transform().parent()->gameObject().SetActive(false);
    }
}

TEST_F(Containers, PopupsPickTheirLabelByPointAndOrigin) {
    struct Case {
        int point;
        bool fromExplosion;
        const char* shown;  // "full", "explosion", "single"
        std::string text;
    };
    // Six wins over the origin; for 4 and 5, fromExplosion chooses between the other two labels,
    // which show the number with a plus sign.
    const Case cases[] = {
        {6, false, "full", "FULL!"},  // six is the full popup's number, text unchanged
        {6, true, "full", "FULL!"},
        {4, true, "explosion", "+4"},
        {5, false, "single", "+5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown + std::string(" ") + std::to_string(c.point));
        ContainerSlices& container = Container(3);
        for (auto* label : {&container.pointFull, &container.pointExplosion, &container.pointSingle}) {
            (*label)->transform().parent()->gameObject().SetActive(false);
        }
        container.ShowPoint(c.point, c.fromExplosion);
        StepFrames(1);
        const std::string which = std::string(c.shown);
        EXPECT_EQ(Shown(container.pointFull), which == "full");
        EXPECT_EQ(Shown(container.pointExplosion), which == "explosion");
        EXPECT_EQ(Shown(container.pointSingle), which == "single");
        const auto& label = which == "full"        ? container.pointFull
                            : which == "explosion" ? container.pointExplosion
                                                   : container.pointSingle;
        EXPECT_EQ(label->text(), c.text);
    }
}

TEST_F(Containers, PlaceablePieceIdsAvoidTheContainersDigits) {
    struct Case {
        std::string status;
        int size;
        std::set<std::string> allowed;
    };
    // With "0" held, the doubles "01" and "50" drop out of the six listed for the full container,
    // leaving four.
    const Case cases[] = {
        {"0", 2, {"12", "23", "34", "45"}},
        {"0", 3, {"123", "234", "345"}},
        {"0", 1, {"1", "2", "3", "4", "5"}},
        {"0", 7, {"1", "2", "3", "4", "5"}},                  // any other size: a single
        {"012345", 2, {"01", "12", "23", "34", "45", "50"}},  // full counts as empty
        // Every double and triple holds an even slot: the singles instead.
        {"024", 3, {"1", "3", "5"}},
        {"024", 2, {"1", "3", "5"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status + " size " + std::to_string(c.size));
        Container(2).slices.clear();
        SetStatus(2, c.status);
        std::set<std::string> seen;
        // Enough draws to meet every candidate: if six are equally likely, the chance that 200
        // draws miss one of them is below one in a trillion.
        for (int draw = 0; draw < 200; ++draw) {
            seen.insert(Container(2).GetAPlaceablePiece(c.size));
        }
        EXPECT_EQ(seen, c.allowed);  // every candidate drawn, nothing else
    }
}

TEST_F(Containers, NoPlaceablePieceAtAllFallsBackToADigitOfTheContainersOwnSlots) {
    // Four slots, only "0" and "1" as singles, and a container holding both: no candidate is left.
    // The fallback then draws a digit from 0 to 3, even one the container already holds, and logs
    // one error per draw.
    db().capacityPie.SetValue(4);
    db().singlePieceIDS.list() = {"0", "1"};
    SetStatus(2, "01");
    std::set<std::string> seen;
    for (int draw = 0; draw < 100; ++draw) {
        seen.insert(Container(2).GetAPlaceablePiece(1));
    }
    EXPECT_EQ(seen, (std::set<std::string>{"0", "1", "2", "3"}));
    EXPECT_EQ(log().Count(LogSeverity::Error), 100u);
    EXPECT_TRUE(
        log().Contains(LogSeverity::Error,
                       "Container Slices : ERROR: NO PLACEABLE FOUND: FORCE TO GIVE A SINGLE RANDOM PIECE!!! "
                       "SHOULD NEVER HAPPEN!!! status = 01"));
}

TEST_F(Containers, RefusalHopMovesOnlyTheBlockingSlices) {
    SetStatus(4, "0123");
    MakePiece(db().slicesPiece, "34");
    ContainerSlices& c = Container(4);
    const float rest = c.slices[0]->transform().localPosition().y;
    c.AlertWrongMove(0.2f);
    StepFrames(4, 0.05);  // the top of the hop
    for (const auto& s : c.slices) {
        // Of the piece "34" only slot 3 is taken in "0123", so that slice alone hops.
        const bool blocking = s->id == 3;
        EXPECT_EQ(s->transform().localPosition().y > rest + 0.1f, blocking) << "slot " << s->id;
    }
    // Nine frames of 0.05 s make 0.45 s, past the 0.2 s up and 0.2 s down.
    StepFrames(5, 0.05);  // and down again
    for (const auto& s : c.slices) {
        EXPECT_NEAR(s->transform().localPosition().y, rest, 1e-4f);
    }
}

TEST_F(Containers, HammerEmptiesWithoutScore) {
    SetStatus(1, "123");
    // Kept before the call, because the hammer empties the container's list; a slice that is
    // switched off is free for the pool to hand out again.
    std::vector<platform::GameObject*> objects;
    for (const auto& s : Container(1).slices) {
        objects.push_back(&s->gameObject());
    }
    SO_ScoreManager::protectedScore = 5;
    Container(1).RemoveBecauseHammer();
    EXPECT_EQ(Container(1).Status(), "");
    for (platform::GameObject* o : objects) {
        EXPECT_FALSE(o->activeSelf());
    }
    EXPECT_EQ(static_cast<int>(SO_ScoreManager::protectedScore), 5);
}

TEST_F(Containers, UnfillStopsRunningLightsAndSkipsADestroyedNeighbour) {
    SetStatus(1, "0");
    ContainerSlices& c = Container(0);
    c.Fill();
    StepFrames(3, 0.05);  // the ring is half lit
    const float halfway = c.GetCircleMaterial()->GetFloat("Slider_Fill_Ref");
    EXPECT_GT(halfway, 0.0f);
    EXPECT_LT(halfway, 1.0f);
    // The frame after Destroy lets the removal take effect before Unfill deals with the
    // neighbours, of which container 1 is one.
    platform::GameObject::Destroy(Container(1).gameObject());
    StepFrames(1);
    c.Unfill();
    // One second outlasts the 0.9 s that ring, bars and neighbour rings need in full, so a light
    // left running would show.
    StepFrames(20, 0.05);
    // Nothing lights it again afterwards, neither the ring nor the bars that followed it.
    EXPECT_FLOAT_EQ(c.GetCircleMaterial()->GetFloat("Slider_Fill_Ref"), 1.0f);
    for (const auto& bar : c.materialsFillBars) {
        EXPECT_FLOAT_EQ(bar->GetFloat("Slider_Fill_Ref"), 1.0f);
    }
    EXPECT_FLOAT_EQ(Container(2).GetCircleMaterial()->GetFloat("Slider_Fill_Ref"), 1.0f);
}

TEST_F(Containers, CompletionLightsSetColoursAndBarDirections) {
    ContainerSlices& c = Container(2);  // neighbours 0 (above), 3 (right), 4 (below)
    c.Fill();
    EXPECT_EQ(c.GetCircleMaterial()->GetColor("_Color"), db().colorConnections);
    ASSERT_EQ(c.materialsFillBars.size(), 3u);
    const int directions[] = {0, 0, 1};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(c.materialsFillBars[i]->GetInt("Direction_Fill_Ref"), directions[i]) << i;
        // Fill sets colours and directions at once, but the bars stay dark until later frames
        // advance the lights.
        EXPECT_FLOAT_EQ(c.materialsFillBars[i]->GetFloat("Slider_Fill_Ref"), 1.0f);
    }
    // Neighbours take this container's connection colour, unlit until their own delay.
    EXPECT_EQ(Container(0).GetCircleMaterial()->GetColor("_Color"), db().colorConnections);
}

}  // namespace
}  // namespace game::test
