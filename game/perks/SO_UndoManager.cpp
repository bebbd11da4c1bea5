#include "game/perks/SO_UndoManager.h"

#include <exception>

#include "game/board/SO_BoardManager.h"
#include "game/meta/MachineNames.h"
#include "game/perks/SO_TutorialManager.h"
#include "game/pieces/SO_PieceManager.h"
#include "game/score/SO_ScoreManager.h"
#include "game/ui/SO_ProgressBarManager.h"

namespace game {

using Color = cv::CV_Logs::LOG_COLOR;

// The delayed call captures this, so it must not outlive the manager.
SO_UndoManager::~SO_UndoManager() {
    tweenExitFromState.Kill();
}

void SO_UndoManager::OnUnload() {
    PerkManager::OnUnload();
    try {
        Reset();
    } catch (const std::exception& e) {
        cv::CV_Logs::Log(std::string("Error catched: ") + e.what(), "", Color::NONE);
    }
}

bool SO_UndoManager::TutorialsAllow() const {
    return !tutorialManager || (!tutorialManager->showHammerTutorial && !tutorialManager->showTrashTutorial);
}

void SO_UndoManager::AddStatus() {
    if (!boardManager || !pieceManager) {
        return;
    }
    // The selected slot goes into the snapshot, so this has to run before the piece manager resets
    // IndexPiecePlaced to -1.
    CurrentGameStatus status(static_cast<std::int32_t>(SO_ScoreManager::protectedScore),
                             SO_PieceManager::IndexPiecePlaced, pieceManager->IndexOnDeck(),
                             boardManager->CurrentBoardStatus(), pieceManager->CurrentPieces());
    if (!gameStatusList.empty() && gameStatusList.back().isEqualTo(status)) {
        Log("CANNOT Added game status to the list!!!", Color::RED);
        return;
    }
    gameStatusList.clear();
    gameStatusList.push_back(std::move(status));
    Log("Added game status to the list!!!", Color::YELLOW);
}

void SO_UndoManager::Perform() {
    Command(commands::kUndo);
    SetInput(false);
    Feedback();
    ShowPerks(false);
    DeselectPiece();
    const CurrentGameStatus snapshot = gameStatusList.back();
    if (boardManager) {
        boardManager->Undo(snapshot.ContainerStatus());
    }
    if (pieceManager) {
        pieceManager->Undo(snapshot.Pieces(), snapshot.IndexPiecePlaced(), snapshot.IndexOnList());
    }
    if (scoreManager) {
        scoreManager->UndoScore(snapshot);
    }
    if (progressbarManger) {
        progressbarManger->UpdateBar();
    }
    gameStatusList.clear();
    tweenExitFromState.Kill();
    tweenExitFromState = scene_.Delay(timeToExitFromState, [this] {
        Command(commands::kBack);
        ShowPerks(true);
    });
}

}  // namespace game
