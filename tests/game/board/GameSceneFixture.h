#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "content/game/GameAssets.h"
#include "game/board/ContainerSlices.h"
#include "game/board/Slice.h"
#include "game/board/UndoSliceSource.h"
#include "game/flow/GameManager.h"
#include "game/flow/GamePlayManager.h"
#include "tests/support/EngineFixture.h"

namespace content {
class AssetDatabase;
}

namespace game::test {

// Stands in for the piece dealer where a test needs slices put into containers: the same
// contract as the dealer's (a pooled slice with that slot id, at the position, shown at scale 1).
class PoolDealer : public UndoSliceSource {
public:
    explicit PoolDealer(content::GameAssets& db) : db_(db) {}
    Slice* CreateUndoPieceInContainer(const std::string& id, platform::Vector3 position) override;

private:
    content::GameAssets& db_;
};

// The real game scene from content/, on a fresh engine and a fresh asset database per test.
class GameSceneFixture : public platform::test::EngineFixture {
protected:
    GameSceneFixture();
    ~GameSceneFixture() override;
    void SetUp() override;
    void TearDown() override;

    // The game wing of the fixture's asset database.
    content::GameAssets& db();

    // Loads "03_Main" and steps until the load phase is over and the level is set up (the game
    // machine in "GENERATE_LEVEL").
    void StartLevel();
    // Does what the dealer's first deal ends with ("ingame"), then waits for "WAIT_TOUCH".
    void EnterPlay();
    // Moves the gameplay machine from "WAIT_TOUCH" through a valid move into the move check.
    void RunMoveCheck();

    ContainerSlices& Container(int index);
    // Puts slices into a container so that its status becomes `status` (through its undo).
    void SetStatus(int index, const std::string& status);
    GameManager& gameManager();
    GamePlayManager& gamePlayManager();

    // Steps small frames until the predicate holds; false when maxSeconds pass first.
    bool StepUntil(const std::function<bool()>& done, double maxSeconds, double dt = 0.005);
    // The real clock of the current frame.
    static double now();

    // A slice list holding pooled slices with the slot ids of `id`, for tests that need a piece.
    void MakePiece(SliceValueList& list, const std::string& id);

private:
    std::unique_ptr<content::AssetDatabase> db_;
    std::unique_ptr<PoolDealer> dealer_;
};

// Turns the debug log on for a scope.
class DebugLogsOn {
public:
    DebugLogsOn();
    ~DebugLogsOn();

private:
    bool previous_;
};

}  // namespace game::test
