#include "game/board/SO_BoardManager.h"

#include <utility>

#include "game/board/ContainerSlices.h"
#include "game/meta/MachineNames.h"
#include "platform/assets/Tag.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/ParticleSystem.h"
#include "services/CV_Logs.h"

namespace game {
namespace {

using Color = cv::CV_Logs::LOG_COLOR;
constexpr const char* kPrefix = "Board Manager : ";
// The completion lights take 0.6 s; lighting the neighbours' rings takes 0.3 s more.
constexpr float kBurstDelay = 0.6f;
constexpr float kBurstDelayWithNeighbours = 0.9f;
constexpr float kAvatarBackToIdle = 2.3f;

// Has to match the test in the container's Fill, which lights only the rings of neighbours with
// slices; the longer wait is for those rings.
bool AnyNeighbourHoldsSlices(const ContainerSlices& container) {
    for (const auto& ref : container.neighborsContainers) {
        const ContainerSlices* n = ref.get();
        if (n != nullptr && !n->slices.empty()) {
            return true;
        }
    }
    return false;
}

}  // namespace

// The delayed calls hold `this`, so none may still be waiting once the object is gone.
SO_BoardManager::~SO_BoardManager() {
    tweenHighlightConnections.Kill();
    tweenWaitTouchAfterExplosion.Kill();
    tweenAvatarBackToIdle.Kill();
    continueAfterMissingContainer_.Kill();
}

std::vector<ContainerSlices*> SO_BoardManager::LiveContainers() const {
    std::vector<ContainerSlices*> live;
    for (const auto& ref : containerList) {
        if (ContainerSlices* c = ref.get()) {
            live.push_back(c);
        }
    }
    return live;
}

void SO_BoardManager::LoadBoard(platform::Ref<const platform::Object> sceneOwner) {
    scene_.Bind(std::move(sceneOwner));
    // A copy that is still alive is used again; a new one is made when there is none or it was
    // destroyed.
    if (!particleComplete && templatePSComplete) {
        platform::GameObject& copy = platform::Instantiate(templatePSComplete);
        particleComplete = platform::Ref<platform::ParticleSystem>(
            copy.GetComponentInChildren<platform::ParticleSystem>(true));
    }
    // Cleared before the tag is tested, so without a tag the board has no containers rather than
    // those of the last scene. The order found here is also the order of the undo snapshots.
    containerList.clear();
    if (containerTag == nullptr) {
        return;
    }
    for (platform::GameObject* object : platform::TagRegistry::FindAll(*containerTag)) {
        if (ContainerSlices* container = object->GetComponent<ContainerSlices>()) {
            containerList.emplace_back(container);
        }
    }
}

// Full containers count as empty here, and a board with no containers is empty too.
bool SO_BoardManager::IsBoardEmpty() const {
    for (const ContainerSlices* c : LiveContainers()) {
        if (!c->IsEmpty()) {
            return false;
        }
    }
    return true;
}

void SO_BoardManager::HighlightContainers(const SliceValueList& currentSelectedPiece) {
    for (ContainerSlices* c : LiveContainers()) {
        if (c->CanRecivePiece(&currentSelectedPiece)) {
            c->HighLight();
        } else {
            c->RemoveHighlight();
        }
    }
}

void SO_BoardManager::RemoveHighLights() {
    for (ContainerSlices* c : LiveContainers()) {
        c->RemoveHighlight();
    }
}

void SO_BoardManager::HighlightForHammer() {
    for (ContainerSlices* c : LiveContainers()) {
        // A full container also says it is empty, so the hammer lights only those that are partly
        // filled.
        if (!c->IsEmpty()) {
            c->HighLight();
        } else {
            c->RemoveHighlight();
        }
    }
}

// Besides answering, this chooses the container that the burst steps work on. Only the first full
// one is taken, so another has to wait for a later check. When none is full, the earlier choice is
// left in place.
bool SO_BoardManager::IsThereAFullContainer() {
    for (ContainerSlices* c : LiveContainers()) {
        if (c->IsFull()) {
            fullContainer = platform::Ref<ContainerSlices>(c);
            return true;
        }
    }
    return false;
}

bool SO_BoardManager::CanAContainerRecive() {
    cv::CV_Logs::Log("CHECK IF PIECES ARE PLACEABLE!!!", kPrefix, Color::YELLOW);
    const auto containers = LiveContainers();
    for (const SliceValueList* slot : pieces) {
        // An empty slot would fit anywhere and hide that no real piece can be placed.
        if (slot == nullptr || slot->Count() == 0) {
            continue;
        }
        for (const ContainerSlices* c : containers) {
            if (c->CanRecivePiece(slot)) {
                return true;
            }
        }
    }
    return false;
}

int SO_BoardManager::PlaceablePieces() {
    const auto containers = LiveContainers();
    int count = 0;
    for (const SliceValueList* slot : pieces) {
        if (slot == nullptr) {
            continue;
        }
        for (const ContainerSlices* c : containers) {
            if (c->CanRecivePiece(slot)) {
                ++count;
                // One container that accepts it is enough, so a slot counts once however many
                // would take it.
                break;
            }
        }
    }
    return count;
}

void SO_BoardManager::FreeSpaceOnCompletedPie() {
    ContainerSlices* full = fullContainer.get();
    if (full == nullptr) {
        // Only the check's "free_space" leads here, after it found a full container; without one
        // the machine would wait in "COMPLETED_PIE" for good, so it is sent on to the next check.
        cv::CV_Logs::Error("SHOULD NOT HAPPEN: completed pie without a full container", kPrefix);
        continueAfterMissingContainer_.Kill();
        continueAfterMissingContainer_ = scene_.Delay(platform::Time::fixedDeltaTime(), [this] {
            platform::RaiseIfSet(SUBFSM_dispatch, commands::kContinueCheck);
        });
        return;
    }
    if (platform::ParticleSystem* effect = particleComplete.get()) {
        effect->Stop(true);
        const platform::Vector3 at = full->transform().position();
        platform::Transform& t = effect->transform();
        t.SetPosition(platform::Vector3{at.x, t.position().y, at.z});
        effect->Play(true);
    }
    full->Fill();
    tweenHighlightConnections.Kill();
    tweenHighlightConnections = scene_.Delay(
        AnyNeighbourHoldsSlices(*full) ? kBurstDelayWithNeighbours : kBurstDelay, [this] { Burst(); });
}

void SO_BoardManager::Burst() {
    cv::CV_Logs::Log("Free Space on Completed pie:Animate!!!!", kPrefix, Color::WHITE);
    if (ContainerSlices* full = fullContainer.get()) {
        full->FreeSpace(riseDuration, rotationDuration);
        platform::RaiseIfSet(SkeletalAnimation_Avatar, "happy");
        tweenAvatarBackToIdle.Kill();
        tweenAvatarBackToIdle = scene_.Delay(kAvatarBackToIdle, [this] {
            // The level end's screen plays its own avatar animation.
            const bool finished = finishGameManager && finishGameManager();
            if (!finished) {
                platform::RaiseIfSet(SkeletalAnimation_Avatar, "idle");
            }
        });
        if (adiacentExplosions != nullptr && adiacentExplosions->Value()) {
            // After the full container has scored them.
            for (const auto& ref : full->neighborsContainers) {
                ContainerSlices* n = ref.get();
                if (n != nullptr && !n->slices.empty()) {
                    n->FreeSpace(riseDuration, rotationDuration);
                }
            }
        }
    }
    tweenWaitTouchAfterExplosion.Kill();
    tweenWaitTouchAfterExplosion = scene_.Delay(riseDuration + rotationDuration, [this] { EndOfBurst(); });
}

void SO_BoardManager::EndOfBurst() {
    if (ContainerSlices* full = fullContainer.get()) {
        full->Unfill();
    }
    platform::RaiseIfSet(SUBFSM_dispatch, commands::kContinueCheck);
}

void SO_BoardManager::ResetContainers() {
    for (ContainerSlices* c : LiveContainers()) {
        c->ResetSlicesList();
    }
}

std::vector<std::string> SO_BoardManager::CurrentBoardStatus() const {
    std::vector<std::string> status;
    status.reserve(containerList.size());
    for (const auto& ref : containerList) {
        const ContainerSlices* c = ref.get();
        // A destroyed container still gets an entry, an empty string, so that each position keeps
        // matching its place in the list.
        status.push_back(c != nullptr ? c->Status() : std::string());
    }
    return status;
}

void SO_BoardManager::Undo(const std::vector<std::string>& prevBoardStatus) {
    if (prevBoardStatus.size() != containerList.size()) {
        // A snapshot of another board: restoring part of it would leave a position that never was.
        cv::CV_Logs::Error("SHOULD NOT HAPPEN: undo snapshot has " + std::to_string(prevBoardStatus.size()) +
                               " containers, the board has " + std::to_string(containerList.size()) +
                               ": nothing restored",
                           kPrefix);
        return;
    }
    // Strings and containers are paired by position alone, which holds as long as the list has not
    // been reloaded in another order since the snapshot.
    for (size_t i = 0; i < containerList.size(); ++i) {
        if (ContainerSlices* c = containerList[i].get()) {
            c->Undo(prevBoardStatus[i]);
        }
    }
}

}  // namespace game
