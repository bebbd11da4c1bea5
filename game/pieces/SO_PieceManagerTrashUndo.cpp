#include "game/pieces/SO_PieceManager.h"

#include "game/pieces/PieceManagerCommon.h"
#include "game/pieces/TrashCompletion.h"
#include "platform/render/ParticleSystem.h"
#include "platform/timing/Ease.h"

namespace game {
namespace {

using piece_manager::Error;
using piece_manager::Log;
using Color = cv::CV_Logs::LOG_COLOR;
using platform::Vector3;

}  // namespace

// ---- trash and undo --------------------------------------------------------------------------------

void SO_PieceManager::Trash(TrashCompletion* trashManager) {
    std::vector<int> indices = ContainerIndices();
    std::vector<std::string> newIds;
    for (int size : {3, 2, 1}) {
        newIds.push_back(PieceForContainer(DrawContainer(indices, "to trash"), size));
    }

    int spun = 0;
    for (SliceValueList* list : pieces) {
        if (list == nullptr || list->Count() == 0) {
            continue;
        }
        spun += 1;
        for (const auto& ref : list->list()) {
            if (Slice* s = ref.get()) {
                s->Hide_Trash(piece_manager::kTrashDuration, platform::Ease::InOutCubic,
                              spun * piece_manager::kSlotStagger);
            }
        }
    }
    for (SliceValueList* list : pieces) {
        if (list != nullptr) {
            list->Clear();
        }
    }

    tweenWaitTrashPrevSlices.Kill();
    tweenWaitTrashPrevSlices = scene_.Delay(piece_manager::kTrashDuration, [this, newIds] {
        if (consecutivePieces == nullptr) {
            return;
        }
        for (int slot = 0; slot < SlotCount() && slot < static_cast<int>(newIds.size()); ++slot) {
            const std::string& id = newIds[static_cast<size_t>(slot)];
            SlotId(slot) = id;
            for (size_t i = 0; i < id.size(); ++i) {
                const int digit = id[i] - '0';
                Slice* slice = TakeSlice(SlotPosition(slot));
                if (slice == nullptr) {
                    continue;
                }
                platform::ParticleSystem* effect =
                    i < particle_Trash.size() ? particle_Trash[i].get() : nullptr;
                slice->Show_Trash(MeshOf(digit), piece_manager::kTrashDuration, platform::Ease::OutBounce,
                                  digit, static_cast<float>(slot) * piece_manager::kSlotStagger, effect);
                pieces[static_cast<size_t>(slot)]->Add(platform::Ref<Slice>(slice));
            }
        }
    });
    tweenWaitFinsihTrash.Kill();
    tweenWaitFinsihTrash = scene_.Delay(piece_manager::kTrashDuration, [trashManager] {
        if (trashManager != nullptr) {
            trashManager->TrashCompleted();
        }
    });
}

void SO_PieceManager::Undo(const std::vector<std::string>& piecesUndo, int undoIndexPiece,
                           int indexOnListUndo) {
    const int slot = undoIndexPiece;
    if (!IsSlot(slot) || slot >= static_cast<int>(piecesUndo.size()) || consecutivePieces == nullptr) {
        Error("SHOULD NOT HAPPEN: undo of piece slot " + std::to_string(slot) +
              ", which the snapshot does not hold");
        return;
    }
    const std::string& id = piecesUndo[static_cast<size_t>(slot)];
    Log("UNDO : RESUME PIECE IN POS " + std::to_string(slot) + " : ID = " + id, Color::YELLOW);
    SlotId(slot) = id;
    SliceValueList& list = *pieces[static_cast<size_t>(slot)];
    while (list.Count() > 0) {
        const platform::Ref<Slice> last = list.list().back();
        list.list().pop_back();
        if (Slice* s = last.get()) {
            s->gameObject().SetActive(false);
        }
    }
    const Vector3 from = undoPiecePos != nullptr ? undoPiecePos->Value() : Vector3();
    platform::ParticleSystem* effect = slot < static_cast<int>(particle_land_Arrive.size())
                                           ? particle_land_Arrive[static_cast<size_t>(slot)].get()
                                           : nullptr;
    for (char c : id) {
        const int digit = c - '0';
        Slice* slice = TakeSlice(from);
        if (slice == nullptr) {
            continue;
        }
        slice->ShowAnimatedUndoPiece(MeshOf(digit), digit, piece_manager::kUndoJumpDuration,
                                     SlotPosition(slot), effect);
        list.Add(platform::Ref<Slice>(slice));
    }
    if (indexOnList != indexOnListUndo) {
        indexOnList = indexOnListUndo;
    }
}

Slice* SO_PieceManager::CreateUndoPieceInContainer(const std::string& id, Vector3 position) {
    if (id.size() != 1 || id[0] < '0' || id[0] > '9') {
        Error("SHOULD NOT HAPPEN: \"" + id + "\" is not a slot id");
        return nullptr;
    }
    const int digit = id[0] - '0';
    Log("current piece --> slice id = " + std::to_string(digit), Color::YELLOW);
    Slice* slice = TakeSlice(position);
    if (slice != nullptr) {
        slice->ShowUndoPiece(MeshOf(digit), digit);
    }
    return slice;
}

}  // namespace game
