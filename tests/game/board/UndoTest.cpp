#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/score/CurrentGameStatus.h"
#include "game/score/SO_ScoreManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/TextLabel.h"
#include "tests/game/board/GameSceneFixture.h"

namespace game::test {
namespace {

using platform::LogSeverity;

class Undo : public GameSceneFixture {
protected:
    void SetUp() override {
        GameSceneFixture::SetUp();
        StartLevel();
    }
};

TEST_F(Undo, ContainerRestoresItsStatus) {
    struct Case {
        std::string current;
        std::string previous;
        std::string after;
        std::string removed;  // slot ids the undo took out (their objects switched off)
        int made;             // slices put back
    };
    const Case cases[] = {
        {"012345", "0123", "0123", "45", 0},
        {"", "0123", "0123", "", 4},
        {"0123", "0123", "0123", "", 0},
        {"01", "10", "01", "", 0},  // the same slots in another order: nothing to do
        // Neither string extends the other (a burst and a placement in between): what the
        // earlier position lacks goes, what it had comes back.
        {"012", "34", "34", "012", 2},
        {"3", "0123", "3012", "", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("\"" + c.current + "\" back to \"" + c.previous + "\"");
        ContainerSlices& container = Container(3);
        container.slices.clear();
        SetStatus(3, c.current);
        // The pool may hand a removed slice straight back for one the undo adds, so a slice is
        // told apart by its object and its slot id together.
        std::vector<std::pair<const Slice*, int>> before;
        for (const auto& s : container.slices) {
            before.emplace_back(s.get(), s->id);
        }
        auto kept = [&container](const std::pair<const Slice*, int>& b) {
            for (const auto& s : container.slices) {
                if (s.get() == b.first && s->id == b.second) {
                    return true;
                }
            }
            return false;
        };
        const int scoreBefore = SO_ScoreManager::protectedScore;

        container.Undo(c.previous);

        EXPECT_EQ(container.Status(), c.after);
        std::string removed;
        for (const auto& b : before) {
            if (!kept(b)) {
                removed += std::to_string(b.second);
            }
        }
        EXPECT_EQ(removed, c.removed);
        int made = 0;
        for (const auto& s : container.slices) {
            const bool old =
                std::find(before.begin(), before.end(),
                          std::make_pair<const Slice*, int>(s.get(), int{s->id})) != before.end();
            if (old) {
                continue;
            }
            ++made;
            // Back at once, at full size, on the container.
            const platform::Vector3 at = s->transform().position();
            EXPECT_FLOAT_EQ(at.x, container.transform().position().x);
            EXPECT_FLOAT_EQ(at.y, 0.1f);
            EXPECT_FLOAT_EQ(s->transform().localScale().x, 1.0f);
            EXPECT_TRUE(s->modelGO->activeSelf());
        }
        EXPECT_EQ(made, c.made);
        EXPECT_EQ(static_cast<int>(SO_ScoreManager::protectedScore), scoreBefore);  // undo scores nothing
    }
}

TEST_F(Undo, BoardAndScoreComeBackFromASnapshot) {
    SetStatus(0, "01");
    SetStatus(4, "2345");
    SO_ScoreManager::protectedScore = 20;
    db().scoreManager.UpdateScoreUI();
    Advance(3.0);
    const CurrentGameStatus snapshot(SO_ScoreManager::protectedScore, 1, 7,
                                     db().boardManager.CurrentBoardStatus(), {"", "12", "0"});
    EXPECT_EQ(snapshot.ContainerStatus(), (std::vector<std::string>{"01", "", "", "", "2345", ""}));

    // The move that follows: a placement into container 0 and a burst of container 4.
    MakePiece(db().slicesPiece, "23");
    Container(0).AddPiece();
    Container(4).FreeSpace(0.3f, 0.3f);
    SetStatus(1, "5");
    Advance(0.5);
    EXPECT_FALSE(CurrentGameStatus(SO_ScoreManager::protectedScore, 1, 7,
                                   db().boardManager.CurrentBoardStatus(), {"", "12", "0"})
                     .isEqualTo(snapshot));

    db().boardManager.Undo(snapshot.ContainerStatus());
    db().scoreManager.Undo(snapshot);

    EXPECT_EQ(db().boardManager.CurrentBoardStatus(), snapshot.ContainerStatus());
    EXPECT_TRUE(CurrentGameStatus(SO_ScoreManager::protectedScore, 1, 7,
                                  db().boardManager.CurrentBoardStatus(), {"", "12", "0"})
                    .isEqualTo(snapshot));
    EXPECT_EQ(static_cast<int>(SO_ScoreManager::protectedScore), 20);
    // The label counts back down to the restored score from what it showed.
    platform::TextLabel* label = db().scoreManager.scoreTXT.get();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "22");
    Advance(0.5);
    EXPECT_EQ(label->text(), "20");
}

TEST_F(Undo, SnapshotOfAnotherBoardRestoresNothing) {
    SetStatus(2, "012");
    const std::vector<std::string> shorter = {"", "", "", "", ""};
    db().boardManager.Undo(shorter);
    EXPECT_EQ(Container(2).Status(), "012");
    EXPECT_EQ(log().Count(LogSeverity::Error), 1u);
    EXPECT_TRUE(log().Contains(LogSeverity::Error, "nothing restored"));
}

}  // namespace
}  // namespace game::test
