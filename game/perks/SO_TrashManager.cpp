#include "game/perks/SO_TrashManager.h"

#include "game/board/SO_BoardManager.h"
#include "game/meta/MachineNames.h"
#include "game/perks/SO_TutorialManager.h"
#include "game/pieces/SO_PieceManager.h"

namespace game {

bool SO_TrashManager::TutorialsAllow() const {
    return !tutorialManager || !tutorialManager->showTrashTutorial;
}

// Without a board manager the perk counts as impossible.
bool SO_TrashManager::ActionPossible() const {
    return boardManager && !boardManager->IsBoardEmpty();
}

void SO_TrashManager::Perform() {
    SetInput(false);
    Command(commands::kTrash);
    Feedback();
    ShowPerks(false);
    DeselectPiece();
    if (pieceManager) {
        pieceManager->Trash(this);
    }
}

void SO_TrashManager::TrashCompleted() {
    Command(commands::kBack);
    ShowPerks(true);
}

}  // namespace game
