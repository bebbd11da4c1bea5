#include "game/pieces/SO_PieceManager.h"

#include <climits>
#include <utility>

#include "game/board/SO_SlicesManager.h"
#include "game/pieces/PieceManagerCommon.h"
#include "game/pieces/SO_DeckManager.h"
#include "platform/assets/Tag.h"
#include "platform/core/GameObject.h"
#include "platform/render/ParticleSystem.h"

namespace game {
namespace {

using piece_manager::Error;
using platform::Vector3;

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
    // For a range of 1 to 10 and a built-in value of 6: a stored 12 with an initial value of 8
    // becomes 8, and with an initial value of 0 it becomes 6.
    const int initial = variable->InitialValue();
    const int fallback = initial >= min && initial <= max ? initial : builtIn;
    Error(variable->id() + " = " + std::to_string(value) + " is out of range " + std::to_string(min) + ".." +
          (max == INT_MAX ? std::string() : std::to_string(max)) + ": using " + std::to_string(fallback));
    variable->SetValue(fallback);
}

}  // namespace

// Some of these calls capture this and others hold raw channel pointers, so none may fire after
// the manager is gone.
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
    return numberOfNextPieces != nullptr ? numberOfNextPieces->Value() : piece_manager::kRefillTogether;
}

// Grows the list on demand, so a slot that was never dealt reads as an empty id. The caller must
// have checked consecutivePieces for null and slot for being non-negative, and must not hold the
// returned reference across a call for a higher slot, which may reallocate.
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

// Clears ids, slice lists and the selected piece's list together, since leaving one behind would
// make a slot's id and its slices disagree. The Slice objects themselves are not deactivated here.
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

// Gets a slice, sets where it starts and activates it, in that order, so code that runs on
// activation already sees the start position. On null the dealing loops skip the digit, and the
// piece is shown without that slice.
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

// Several arrivals can be pending at once, one per slot in a group deal, so they are kept in a
// list instead of a single handle. Finished ones are dropped first to keep that list from growing
// for the whole game. The lambda copies the channel pointer and the effect reference, and the
// effect is looked up again when the call fires.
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

// Gathers the arrival and trash effects by tag after binding the timers to their scene owner and
// checking the shared sizes. The order in which the tagged objects are found matters:
// GenerateAPiece and Undo use arrival effect k for slot k. An object without a particle system
// still takes an entry, which keeps the numbering, so readers check the reference before use.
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

}  // namespace game
