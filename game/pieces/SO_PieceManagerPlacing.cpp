#include "game/pieces/SO_PieceManager.h"

#include "game/board/ContainerSlices.h"
#include "game/board/SO_BoardManager.h"
#include "game/board/SO_SlicesManager.h"
#include "game/meta/MachineNames.h"
#include "game/pieces/PieceManagerCommon.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "services/CV_Logs.h"

namespace game {
namespace {

using cv::CV_Logs;
using piece_manager::Error;
using piece_manager::Log;
using Color = cv::CV_Logs::LOG_COLOR;
using platform::Vector3;

}  // namespace

// ---- selection and placing -------------------------------------------------------------------------

void SO_PieceManager::ClickedAPiece(int index, bool animated) {
    if (slicesPiece == nullptr) {
        return;
    }
    const auto unselect = [&](int slot) {
        if (!IsSlot(slot)) {
            return;
        }
        for (const auto& ref : pieces[static_cast<size_t>(slot)]->list()) {
            if (Slice* s = ref.get()) {
                s->UnselectPiece(animated);
            }
        }
    };
    const auto select = [&](int slot) {
        for (const auto& ref : pieces[static_cast<size_t>(slot)]->list()) {
            if (Slice* s = ref.get()) {
                s->SelectPiece();
            }
        }
    };

    if (!IsSlot(index)) {
        Error("SHOULD NOT HAPPEN: clicked piece slot " + std::to_string(index) + ", which does not exist");
        unselect(IndexPiecePlaced);
        IndexPiecePlaced = -1;
    } else if (index == IndexPiecePlaced) {
        IndexPiecePlaced = -1;
        unselect(index);
    } else if (IndexPiecePlaced == -1) {
        IndexPiecePlaced = index;
        select(index);
    } else {
        unselect(IndexPiecePlaced);
        IndexPiecePlaced = index;
        select(index);
    }

    slicesPiece->Clear();
    if (IndexPiecePlaced == -1) {
        if (boardManager != nullptr) {
            boardManager->RemoveHighLights();
        }
        return;
    }
    for (const auto& ref : pieces[static_cast<size_t>(IndexPiecePlaced)]->list()) {
        slicesPiece->Add(ref);
    }
    if (boardManager != nullptr) {
        boardManager->HighlightContainers(*slicesPiece);
    }
}

bool SO_PieceManager::IsPieceAlreadyPlaced(int index) const {
    if (!IsSlot(index) || consecutivePieces == nullptr) {
        Error("SHOULD NOT HAPPEN: piece slot " + std::to_string(index) + " does not exist");
        return true;
    }
    const auto& ids = consecutivePieces->list();
    if (index < static_cast<int>(ids.size()) && !ids[static_cast<size_t>(index)].empty()) {
        return false;
    }
    Log("CLICKED A SLOT OF A PLACED PIECE!!!", Color::RED);
    return true;
}

void SO_PieceManager::AddPieceToTouchedContainer() {
    // The container is captured now: the popup after the jump must go to this container even if
    // another one is touched meanwhile.
    const platform::Ref<ContainerSlices> container = SO_BoardManager::touchedContainer;
    ContainerSlices* target = container.get();
    if (target == nullptr || slicesPiece == nullptr) {
        // Nothing to place, and nothing else would move the machine out of "VALID_TOUCH" with the
        // input switched off: back to waiting for a touch, a step later like every command.
        Error("SHOULD NOT HAPPEN: a valid touch without a touched container");
        platform::TextEventChannel* sub = dispatchSUBFSM;
        tweenAddPiece.Kill();
        tweenAddPiece = scene_.Delay(platform::Time::fixedDeltaTime(), [sub] {
            if (sub != nullptr) {
                sub->Raise(commands::kBackTouch);
            }
        });
        return;
    }
    const Vector3 at = target->transform().position();
    if (undoPiecePos != nullptr) {
        undoPiecePos->SetValue(Vector3(at.x, 0.1f, at.z));
    }
    CV_Logs::Log("Move Piece", "", Color::MAGENTA);
    target->AddPiece();
    for (const auto& ref : slicesPiece->list()) {
        if (Slice* s = ref.get()) {
            s->Move(at, moveDuration);
        }
    }
    const int placed = static_cast<int>(slicesPiece->Count());
    platform::TextEventChannel* sub = dispatchSUBFSM;
    platform::TextEventChannel* fx = OnFX;
    tweenAddPiece.Kill();
    tweenAddPiece = scene_.Delay(moveDuration, [container, placed, sub, fx] {
        if (ContainerSlices* c = container.get()) {
            c->ShowPoint(placed, false);
        }
        if (sub != nullptr) {
            sub->Raise(commands::kNextPiece);
        }
        if (fx != nullptr) {
            fx->Raise("placed");
        }
    });
}

void SO_PieceManager::AlertWrongMove() {
    platform::RaiseIfSet(OnFX, "alert");
    platform::RaiseIfSet(OnVibration, "alert");
    tweenAlert.Kill();
    CV_Logs::Log("ALERT: Animate same slices than the  once in current piece ", "", Color::MAGENTA);
    if (ContainerSlices* target = SO_BoardManager::touchedContainer.get()) {
        target->AlertWrongMove(alertDuration);
    } else {
        // Nothing to animate, but the machine still goes back to waiting for a touch.
        Error("SHOULD NOT HAPPEN: a wrong move without a touched container");
    }
    platform::TextEventChannel* sub = dispatchSUBFSM;
    tweenAlert = scene_.Delay(alertDuration, [sub] {
        if (sub != nullptr) {
            sub->Raise(commands::kBackTouch);
        }
    });
}

}  // namespace game
