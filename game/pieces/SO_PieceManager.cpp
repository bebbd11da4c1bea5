#include "game/pieces/SO_PieceManager.h"

#include <algorithm>
#include <climits>
#include <utility>

#include "game/board/ContainerSlices.h"
#include "game/board/SO_BoardManager.h"
#include "game/board/SO_SlicesManager.h"
#include "game/meta/MachineNames.h"
#include "game/pieces/SO_DeckManager.h"
#include "game/pieces/TrashCompletion.h"
#include "platform/assets/Tag.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/ParticleSystem.h"
#include "platform/timing/Ease.h"
#include "services/CV_Logs.h"

namespace game {
namespace {

using cv::CV_Logs;
using Color = CV_Logs::LOG_COLOR;
using platform::Vector3;

constexpr const char* kPrefix = "Piece Manager : ";
constexpr int kRefillTogether = 3;
// Appearing and vanishing pieces of the trash.
constexpr float kTrashDuration = 0.5f;
// The jump of an undone piece back to its slot.
constexpr float kUndoJumpDuration = 0.5f;
// Slot k of a group deal falls k times this after slot 0.
constexpr float kSlotStagger = 0.2f;

void Log(const std::string& text, Color color) {
    CV_Logs::Log(text, kPrefix, color);
}
void Error(const std::string& text) {
    CV_Logs::Error(text, kPrefix);
}

// A shared integer that something uses as a size or a count: out of its range it goes back to its
// default (its initial value, or the built-in one when that is out of range too).
void KeepInRange(platform::IntVariable* variable, int min, int max, int builtIn) {
    if (variable == nullptr) {
        return;
    }
    const int value = variable->Value();
    if (value >= min && value <= max) {
        return;
    }
    const int initial = variable->InitialValue();
    const int fallback = initial >= min && initial <= max ? initial : builtIn;
    Error(variable->id() + " = " + std::to_string(value) + " is out of range " + std::to_string(min) + ".." +
          (max == INT_MAX ? std::string() : std::to_string(max)) + ": using " + std::to_string(fallback));
    variable->SetValue(fallback);
}

}  // namespace

SO_PieceManager::~SO_PieceManager() {
    for (platform::DelayedCall* call : {&tweenShow, &tweenShowNew, &tweenAddPiece, &tweenAlert,
                                        &tweenWaitTrashPrevSlices, &tweenWaitFinsihTrash}) {
        call->Kill();
    }
    for (auto& call : arrivals_) {
        call.Kill();
    }
}

// ---- helpers ---------------------------------------------------------------------------------------

bool SO_PieceManager::IsPerfectLevel() const {
    const int level = CurrentLevel != nullptr ? CurrentLevel->Value() : 1;
    const int perfect = numberOfPerfectLevels != nullptr ? numberOfPerfectLevels->Value() : 0;
    return level <= perfect;
}

int SO_PieceManager::NumberOfNextPieces() const {
    return numberOfNextPieces != nullptr ? numberOfNextPieces->Value() : kRefillTogether;
}

std::string& SO_PieceManager::SlotId(int slot) {
    std::vector<std::string>& ids = consecutivePieces->list();
    if (static_cast<int>(ids.size()) <= slot) {
        ids.resize(static_cast<size_t>(slot) + 1);
    }
    return ids[static_cast<size_t>(slot)];
}

Vector3 SO_PieceManager::SlotPosition(int slot) const {
    if (PositionsPieces == nullptr || slot < 0 || slot >= static_cast<int>(PositionsPieces->Count())) {
        return {};
    }
    return (*PositionsPieces)[static_cast<size_t>(slot)];
}

void SO_PieceManager::ClearSlots() {
    if (slicesPiece != nullptr) {
        slicesPiece->Clear();
    }
    if (consecutivePieces != nullptr) {
        consecutivePieces->Clear();
    }
    for (SliceValueList* list : pieces) {
        if (list != nullptr) {
            list->Clear();
        }
    }
}

Slice::MeshRef SO_PieceManager::MeshOf(int digit) const {
    if (meshes == nullptr || digit < 0 || digit >= static_cast<int>(meshes->Count())) {
        return nullptr;
    }
    return (*meshes)[static_cast<size_t>(digit)].Mesh;
}

Slice* SO_PieceManager::TakeSlice(Vector3 startPosition) {
    platform::GameObject* object = slicesManager != nullptr ? slicesManager->GetASlice() : nullptr;
    Slice* slice = object != nullptr ? object->GetComponent<Slice>() : nullptr;
    if (slice == nullptr) {
        Error("SHOULD NOT HAPPEN: no slice to show a piece with");
        return nullptr;
    }
    slice->startPosition = startPosition;
    object->SetActive(true);
    return slice;
}

void SO_PieceManager::ArmArrival(float delay, platform::Ref<platform::ParticleSystem> effect) {
    std::erase_if(arrivals_, [](const platform::DelayedCall& call) { return !call.IsActive(); });
    platform::TextEventChannel* fx = OnFX;
    arrivals_.push_back(scene_.Delay(delay, [fx, effect] {
        if (fx != nullptr) {
            fx->Raise("arrive");
        }
        if (platform::ParticleSystem* ps = effect.get()) {
            ps->Play(true);
        }
    }));
}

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

void SO_PieceManager::LoadParticles(platform::Ref<const platform::Object> sceneOwner) {
    scene_.Bind(std::move(sceneOwner));
    ValidateSharedSizes();
    const auto collect = [](const platform::TextConstant* tag) {
        std::vector<platform::Ref<platform::ParticleSystem>> found;
        if (tag == nullptr) {
            return found;
        }
        for (platform::GameObject* object : platform::TagRegistry::FindAll(*tag)) {
            found.emplace_back(object->GetComponent<platform::ParticleSystem>());
        }
        return found;
    };
    particle_land_Arrive = collect(TAG_ParticleArrive);
    particle_Trash = collect(TAG_ParticleTrash);
}

void SO_PieceManager::ValidateSharedSizes() {
    // These come from remote configuration as well as from the assets; a size of nothing (or a
    // slot id beyond one digit) falls back to its default. numberOfNextPieces and
    // numberOfPerfectLevels need no range: any value has a meaning (not 3: refill a used slot at
    // once; below 1: no perfect level).
    if (deckManger != nullptr) {
        KeepInRange(deckManger->DeckCapacity, 1, INT_MAX, SO_DeckManager::kDefaultDeckCapacity);
        // Slot ids are single digits.
        KeepInRange(deckManger->capacityPiesVariable, 1, 10, SO_DeckManager::kDefaultCapacityPies);
    }
}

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
    if (NumberOfNextPieces() == kRefillTogether) {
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
        CV_Logs::Log("placeable piece is = " + ids.back(), kPrefix, Color::NONE);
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
    const float delay = nodelay ? 0.0f : static_cast<float>(slot) * kSlotStagger;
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
                s->Hide_Trash(kTrashDuration, platform::Ease::InOutCubic, spun * kSlotStagger);
            }
        }
    }
    for (SliceValueList* list : pieces) {
        if (list != nullptr) {
            list->Clear();
        }
    }

    tweenWaitTrashPrevSlices.Kill();
    tweenWaitTrashPrevSlices = scene_.Delay(kTrashDuration, [this, newIds] {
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
                slice->Show_Trash(MeshOf(digit), kTrashDuration, platform::Ease::OutBounce, digit,
                                  static_cast<float>(slot) * kSlotStagger, effect);
                pieces[static_cast<size_t>(slot)]->Add(platform::Ref<Slice>(slice));
            }
        }
    });
    tweenWaitFinsihTrash.Kill();
    tweenWaitFinsihTrash = scene_.Delay(kTrashDuration, [trashManager] {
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
        slice->ShowAnimatedUndoPiece(MeshOf(digit), digit, kUndoJumpDuration, SlotPosition(slot), effect);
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
