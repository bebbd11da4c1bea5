#include "game/pieces/SO_PieceManager.h"

#include <algorithm>
#include <utility>

#include "game/board/ContainerSlices.h"
#include "game/board/SO_BoardManager.h"
#include "game/board/SO_SlicesManager.h"
#include "game/meta/MachineNames.h"
#include "game/pieces/PieceManagerCommon.h"
#include "game/pieces/SO_DeckManager.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/ParticleSystem.h"
#include "services/CV_Logs.h"

namespace game {
namespace {

using cv::CV_Logs;
using piece_manager::Error;
using piece_manager::Log;
using Color = cv::CV_Logs::LOG_COLOR;
using platform::Vector3;

}  // namespace

std::vector<std::string> SO_PieceManager::CurrentPieces() const {
    return consecutivePieces != nullptr ? consecutivePieces->list() : std::vector<std::string>{};
}

// ---- the deck --------------------------------------------------------------------------------------

void SO_PieceManager::AdvanceCursor(bool logAdvance) {
    indexOnList += 1;
    if (logAdvance) {
        Log("indexonList NEW element = " + std::to_string(indexOnList), Color::MAGENTA);
    }
    const int count = deckManger != nullptr && deckManger->deck != nullptr
                          ? static_cast<int>(deckManger->deck->Count())
                          : 0;
    if (indexOnList < count) {
        return;
    }
    indexOnList = 0;
    if (count == 0) {
        return;  // nothing to shuffle; the caller deals a fallback piece
    }
    deckManger->ShuffleDeck(deckManger->deck->list());
    Log("For next piece we need shuffled the deck!!!", Color::RED);
}

std::string SO_PieceManager::DeckEntryAtCursor() {
    if (deckManger == nullptr || deckManger->deck == nullptr || deckManger->deck->Count() == 0) {
        Error("SHOULD NOT HAPPEN: the deck is empty: dealing a single piece that fits a container");
        return SingleFittingPiece();
    }
    if (indexOnList < 0 || indexOnList >= static_cast<int>(deckManger->deck->Count())) {
        indexOnList = 0;
    }
    return (*deckManger->deck)[static_cast<size_t>(indexOnList)];
}

std::string SO_PieceManager::NextFromDeck(bool logAdvance) {
    AdvanceCursor(logAdvance);
    return DeckEntryAtCursor();
}

// ---- dealing ---------------------------------------------------------------------------------------

void SO_PieceManager::CreateFirstPieces() {
    ResetPiece();
    ShowCurrentPieces();
}

void SO_PieceManager::ResetPiece() {
    IndexPiecePlaced = -1;
    indexOnList = 0;
    ClearSlots();
}

void SO_PieceManager::ShowCurrentPieces() {
    GenerateConsecutivePieces();
    if (PositionsPieces != nullptr) {
        for (const Vector3& position : PositionsPieces->list()) {
            GenerateAPiece(position, true, true);
        }
    }
    tweenShow.Kill();
    tweenShow = scene_.Delay(platform::Time::fixedDeltaTime(), [this] { StartDispatch(); });
}

void SO_PieceManager::GenerateConsecutivePieces() {
    if (consecutivePieces == nullptr) {
        return;
    }
    ClearSlots();
    static const char* const kOrdinals[] = {"first", "second", "third"};
    for (int slot = 0; slot < SlotCount(); ++slot) {
        if (slot > 0) {
            AdvanceCursor(false);
        }
        consecutivePieces->Add(DeckEntryAtCursor());
        if (slot < 3) {
            Log(std::string("indexonList ") + kOrdinals[slot] + " element = " + std::to_string(indexOnList),
                Color::MAGENTA);
        }
    }
    Log("Get 3 consecutive pieces!!!", Color::WHITE);
}

void SO_PieceManager::StartDispatch() {
    const std::string state = gameStateMachine != nullptr ? gameStateMachine->Value() : std::string();
    if (state == states::kGenerateLevel) {
        platform::RaiseIfSet(dispatchFSM, commands::kInGame);
    } else if (state == states::kNewGame) {
        platform::RaiseIfSet(dispatchSUBFSM, commands::kStartGame);
    } else {
        platform::RaiseIfSet(dispatchSUBFSM, commands::kCheck);
    }
}

void SO_PieceManager::CreateNextPiece() {
    ShowANewPiece();
}

void SO_PieceManager::ShowANewPiece() {
    if (consecutivePieces == nullptr) {
        return;
    }
    const int placedSlot = IndexPiecePlaced;
    if (slicesPiece != nullptr) {
        slicesPiece->Clear();
    }
    const bool known = IsSlot(placedSlot);
    if (known) {
        // The slices now belong to the container.
        SlotId(placedSlot).clear();
        pieces[static_cast<size_t>(placedSlot)]->Clear();
    } else {
        Error("SHOULD NOT HAPPEN: next piece without a placed slot (" + std::to_string(placedSlot) + ")");
    }

    platform::TextEventChannel* sub = dispatchSUBFSM;
    if (NumberOfNextPieces() == piece_manager::kRefillTogether) {
        IndexPiecePlaced = -1;
        bool anyLeft = false;
        for (int slot = 0; slot < SlotCount(); ++slot) {
            anyLeft = anyLeft || !SlotId(slot).empty();
        }
        if (anyLeft) {
            Log("Can't create a new piece because there are already another piece!", Color::RED);
            tweenShowNew.Kill();
            tweenShowNew = scene_.Delay(fallDuration, [sub] {
                if (sub != nullptr) {
                    sub->Raise(commands::kCheck);
                }
            });
            return;
        }
        if (!IsPerfectLevel()) {
            Log("Generate pieces from Deck!!!", Color::RED);
            for (int slot = 0; slot < SlotCount(); ++slot) {
                IndexPiecePlaced += 1;
                SlotId(slot) = NextFromDeck(true);
                Log("NEXT PIECE ID IS = " + SlotId(slot), Color::YELLOW);
                GenerateAPiece(SlotPosition(slot), false, false);
            }
        } else {
            Log("Generate placeables pieces!!!", Color::RED);
            GenerateConsecutivePlaceablePieces();
            for (int slot = 0; slot < SlotCount(); ++slot) {
                IndexPiecePlaced += 1;
                Log("NEXT PIECE IS PLACEBLE AD ID IS = " + SlotId(slot), Color::YELLOW);
                GenerateAPiece(SlotPosition(slot), false, false);
            }
        }
        IndexPiecePlaced = -1;
        tweenShowNew.Kill();
        tweenShowNew = scene_.Delay(fallDuration * 3.0f * 0.4f, [sub] {
            if (sub != nullptr) {
                sub->Raise(commands::kCheck);
            }
        });
        return;
    }

    if (known) {
        if (!IsPerfectLevel()) {
            SlotId(placedSlot) = NextFromDeck(true);
            Log("NEXT PIECE ID IS = " + SlotId(placedSlot), Color::YELLOW);
            GenerateAPiece(SlotPosition(placedSlot), true, false);
        } else {
            Log("Generate a single placeables piece!!!", Color::RED);
            SlotId(placedSlot) = GenerateASinglePlaceablePiece();
            GenerateAPiece(SlotPosition(placedSlot), true, false);
            Log("NEXT PIECE IS PLACEABLE AND ID IS = " + SlotId(placedSlot), Color::YELLOW);
        }
    }
    IndexPiecePlaced = -1;
    tweenShowNew.Kill();
    tweenShowNew = scene_.Delay(fallDuration, [this] { StartDispatch(); });
}

std::vector<int> SO_PieceManager::ContainerIndices() const {
    std::vector<int> indices;
    if (boardManager == nullptr) {
        return indices;
    }
    const int count = static_cast<int>(boardManager->containerList.size());
    for (int i = 0; i < count; ++i) {
        indices.push_back(i);
    }
    return indices;
}

int SO_PieceManager::DrawContainer(std::vector<int>& indices, const char* purpose) const {
    if (indices.empty()) {
        indices = ContainerIndices();
        if (indices.empty()) {
            return -1;
        }
        Error(std::string("SHOULD NOT HAPPEN: fewer containers than pieces ") + purpose +
              ": a container may get more than one");
    }
    const int at = platform::Random::Range(0, static_cast<int>(indices.size()));
    const int container = indices[static_cast<size_t>(at)];
    indices.erase(indices.begin() + at);
    return container;
}

std::string SO_PieceManager::PieceForContainer(int containerIndex, int size) const {
    ContainerSlices* container = nullptr;
    if (boardManager != nullptr && containerIndex >= 0 &&
        containerIndex < static_cast<int>(boardManager->containerList.size())) {
        container = boardManager->containerList[static_cast<size_t>(containerIndex)].get();
    }
    if (container == nullptr) {
        // No board to fit: any slot digit the meshes can show.
        const int digits = meshes != nullptr && meshes->Count() > 0 ? static_cast<int>(meshes->Count()) : 1;
        Error("SHOULD NOT HAPPEN: no container to make a piece for: dealing a random single slice");
        return std::to_string(platform::Random::Range(0, digits));
    }
    return container->GetAPlaceablePiece(size);
}

std::string SO_PieceManager::SingleFittingPiece() {
    std::vector<int> indices = ContainerIndices();
    return PieceForContainer(DrawContainer(indices, "to deal"), 1);
}

std::vector<std::string> SO_PieceManager::NewPlaceablesIDs() {
    int wanted = NumberOfNextPieces();
    if (wanted < 1) {
        Error("SHOULD NOT HAPPEN: numberOfNextPieces is " + std::to_string(wanted) +
              ": dealing a single piece");
        wanted = 1;
    }
    std::vector<int> indices = ContainerIndices();
    // One piece per container: a larger count would only repeat containers, and the refill of a
    // single slot uses the first piece anyway.
    wanted = std::min(wanted, std::max(1, static_cast<int>(indices.size())));
    std::vector<std::string> ids;
    for (int i = 0; i < wanted; ++i) {
        const int container = DrawContainer(indices, "to deal");
        const int r = platform::Random::Range(0, 100);
        const int size = r < 70 ? 1 : (r < 90 ? 2 : 3);
        ids.push_back(PieceForContainer(container, size));
        CV_Logs::Log("placeable piece is = " + ids.back(), piece_manager::kPrefix, Color::NONE);
    }
    return ids;
}

void SO_PieceManager::GenerateConsecutivePlaceablePieces() {
    std::vector<std::string> ids = NewPlaceablesIDs();
    ClearSlots();
    if (static_cast<int>(ids.size()) < SlotCount()) {
        Error("SHOULD NOT HAPPEN: fewer containers than pieces to deal: a container may get more than one");
        while (static_cast<int>(ids.size()) < SlotCount()) {
            ids.push_back(SingleFittingPiece());
        }
    }
    for (std::string& id : ids) {
        consecutivePieces->Add(std::move(id));
    }
}

std::string SO_PieceManager::GenerateASinglePlaceablePiece() {
    return NewPlaceablesIDs().front();
}

void SO_PieceManager::GenerateAPiece(Vector3 position, bool nodelay, bool noAnimation) {
    const int slot = PositionsPieces != nullptr ? PositionsPieces->IndexOf(position) : -1;
    if (!IsSlot(slot) || consecutivePieces == nullptr) {
        Error("SHOULD NOT HAPPEN: no piece slot at the position to deal to");
        return;
    }
    const std::string id = SlotId(slot);
    const float delay = nodelay ? 0.0f : static_cast<float>(slot) * piece_manager::kSlotStagger;
    for (char c : id) {
        const int digit = c - '0';
        Log("current piece --> slice id = " + std::to_string(digit), Color::YELLOW);
        Slice* slice = TakeSlice(position);
        if (slice == nullptr) {
            continue;
        }
        slice->ShowPiece(MeshOf(digit), digit, fallDuration, delay, noAnimation);
        pieces[static_cast<size_t>(slot)]->Add(platform::Ref<Slice>(slice));
    }
    if (noAnimation) {
        return;
    }
    platform::Ref<platform::ParticleSystem> effect;
    if (slot < static_cast<int>(particle_land_Arrive.size())) {
        effect = particle_land_Arrive[static_cast<size_t>(slot)];
    }
    if (platform::ParticleSystem* ps = effect.get()) {
        ps->transform().SetPosition(Vector3(position.x, 0.4f, position.z));
    }
    ArmArrival(nodelay ? 0.1f : delay + 0.1f, effect);
}

}  // namespace game
