#include "game/board/ContainerSlices.h"

#include <string>

#include "game/board/StatusString.h"
#include "game/board/UndoSliceSource.h"
#include "game/score/SO_ScoreManager.h"
#include "game/score/ScoreTarget.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/MaterialTween.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/TextLabel.h"
#include "services/CV_Logs.h"

namespace game {
namespace {

using Color = cv::CV_Logs::LOG_COLOR;
using MaterialPtr = std::shared_ptr<platform::Material>;

// On the ring and the bars this value runs backwards: 1 is out and 0 is fully lit.
constexpr const char* kFill = "Slider_Fill_Ref";
constexpr const char* kDirection = "Direction_Fill_Ref";
constexpr const char* kColor = "_Color";
constexpr int kDefaultCapacity = 6;
constexpr float kLightDuration = 0.3f;
// Two light durations, 0.3 + 0.3: the neighbours' rings start when this container's ring and then
// its bars have finished.
constexpr float kNeighbourLightDelay = 0.6f;

// Tweens are found by the material itself, so this also stops one that another container started
// on it. A null material is ignored.
void KillTweensOn(const MaterialPtr& material) {
    if (material) {
        platform::KillTweensOf(material.get());
    }
}

void SetFill(const MaterialPtr& material, float value) {
    if (material) {
        material->SetFloat(kFill, value);
    }
}

// The object that shows a popup: the label's parent, which the popup's appearance animates.
platform::GameObject* PopupObject(const platform::Ref<platform::TextLabel>& label) {
    platform::TextLabel* text = label.get();
    if (text == nullptr) {
        return nullptr;
    }
    platform::Transform* parent = text->transform().parent();
    // A label without a parent is its own popup.
    return parent != nullptr ? &parent->gameObject() : &text->gameObject();
}

}  // namespace

int ContainerSlices::Capacity() const {
    return capacityPie != nullptr ? capacityPie->Value() : kDefaultCapacity;
}

// A missing renderer or an index outside its list gives null, which the light methods take as a
// light that is not there.
MaterialPtr ContainerSlices::SharedMaterialAt(int index) const {
    const platform::MeshRenderer* renderer = meshRenderer.get();
    if (renderer == nullptr) {
        return nullptr;
    }
    const auto& list = renderer->sharedMaterials();
    if (index < 0 || static_cast<size_t>(index) >= list.size()) {
        return nullptr;
    }
    return list[static_cast<size_t>(index)];
}

// Materials that are not found are kept as null entries, so that position i here still matches
// position i of `fillInverted`.
void ContainerSlices::WireMaterials() {
    circleBarMaterial = SharedMaterialAt(indexCircleBarMat);
    materialsFillBars.clear();
    for (int index : indexesFillBarMat) {
        materialsFillBars.push_back(SharedMaterialAt(index));
    }
    wired_ = true;
}

void ContainerSlices::Start() {
    // Wiring comes first: until then `materialsFillBars` is empty and Unfill would miss the bars.
    WireMaterials();
    Unfill();
}

void ContainerSlices::OnDisable() {
    // Fill may have left tweens running on the neighbours' rings as well as on this container's
    // own lights, so both are stopped and put out.
    Unfill();
}

MaterialPtr ContainerSlices::GetCircleMaterial() const {
    // A neighbour may ask before this container's first frame has wired it.
    return wired_ ? circleBarMaterial : SharedMaterialAt(indexCircleBarMat);
}

std::vector<Slice*> ContainerSlices::LiveSlices() const {
    std::vector<Slice*> live;
    for (const auto& ref : slices) {
        if (Slice* s = ref.get()) {
            live.push_back(s);
        }
    }
    return live;
}

// The capacity is read anew at each call, so a changed variable counts at once. The size compared
// is that of the whole list, including references whose slice is gone.
bool ContainerSlices::IsFull() const {
    return static_cast<int>(slices.size()) == Capacity();
}

bool ContainerSlices::IsEmpty() const {
    return slices.empty() || IsFull();
}

// A full or empty container accepts without looking at the piece, and so does one for which no
// piece can be found at all. Otherwise one shared slot is enough to refuse: with status "024" a
// piece of 1 and 3 fits, while 1 and 2 is refused because of the 2.
bool ContainerSlices::CanRecivePiece(const SliceValueList* piece) const {
    if (IsFull() || IsEmpty()) {
        return true;
    }
    if (piece == nullptr) {
        piece = slicesPiece;
    }
    if (piece == nullptr) {
        return true;
    }
    const std::string status = Status();
    for (const auto& ref : piece->list()) {
        const Slice* s = ref.get();
        // The id is searched for as text, which is exact only while ids are single digits: an id
        // of 10 would also match slots 1 and 0 standing side by side.
        if (s != nullptr && status.find(std::to_string(s->id)) != std::string::npos) {
            return false;
        }
    }
    return true;
}

void ContainerSlices::AddScore(int value) {
    // The total is stored before the event is raised, so a listener that reads it gets the new
    // value. Without a channel the points still count.
    SO_ScoreManager::protectedScore = SaturatingAdd(SO_ScoreManager::protectedScore, value);
    cv::CV_Logs::Log("NEW SCORE IS " + std::to_string(static_cast<int>(SO_ScoreManager::protectedScore)), "",
                     Color::YELLOW);
    if (OnScoreUpdated != nullptr) {
        OnScoreUpdated->Raise();
    }
}

// Nothing here tests the fit, so CanRecivePiece has to be asked beforehand. The selected piece's
// own list is left as it was.
void ContainerSlices::AddPiece() {
    if (slicesPiece == nullptr) {
        return;
    }
    const auto piece = slicesPiece->list();
    const int count = static_cast<int>(piece.size());
    for (const auto& s : piece) {
        slices.push_back(s);
    }
    // Placing is worth one point per slice, so a piece of two adds 2, and only while the option is
    // on.
    if (pointOnPlace != nullptr && pointOnPlace->Value()) {
        AddScore(count);
    }
}

// Slices 4, 0 and 2, placed in that order, give "402". References whose slice is gone add nothing.
std::string ContainerSlices::Status() const {
    std::string status;
    for (const auto& ref : slices) {
        if (const Slice* s = ref.get()) {
            status += std::to_string(s->id);
        }
    }
    return status;
}

void ContainerSlices::Undo(const std::string& prevStatus) {
    const std::string current = Status();
    if (current == prevStatus) {
        return;
    }
    constexpr const char* kPrefix = "CONTAINER SLICES : ";
    // Take away what the earlier position lacks, then put back what it had: the same as the
    // simple remove-only or add-only step whenever one string extends the other, and still
    // right when neither does (a burst and a placement between the two positions).
    const std::string toRemove = status_string::DigitsMissingFrom(current, prevStatus);
    // Going from "013" back to "024" takes away 1 and 3, then adds 2 and 4. Slices on both sides
    // stay where they are in the list, so the order of the digits may differ from the earlier
    // string afterwards.
    const std::string toAdd = status_string::DigitsMissingFrom(prevStatus, current);
    const bool shorter = prevStatus.size() < current.size();
    if (shorter || !toRemove.empty()) {
        cv::CV_Logs::Log("UNDO : remove slices from container!!!", kPrefix, Color::RED);
        for (char digit : toRemove) {
            // Walking from the back keeps the remaining indexes valid after an erase. The loop
            // goes on after a match, so every slice with that digit leaves.
            for (size_t i = slices.size(); i-- > 0;) {
                Slice* s = slices[i].get();
                if (s == nullptr || std::to_string(s->id) != std::string(1, digit)) {
                    continue;
                }
                slices.erase(slices.begin() + static_cast<std::ptrdiff_t>(i));
                // The slice is switched off, not destroyed; it was read from the list before the
                // erase moved the later entries down.
                s->gameObject().SetActive(false);
            }
        }
    }
    if (!shorter || !toAdd.empty()) {
        cv::CV_Logs::Log("UNDO : ADD slices to container!!!", kPrefix, Color::RED);
        const platform::Vector3 at = transform().position();
        for (char digit : toAdd) {
            // Tested inside the loop so that the error is logged once, and only when there is a
            // slice to put back.
            if (pieceManager == nullptr) {
                cv::CV_Logs::Error("SHOULD NOT HAPPEN: no piece manager to put slices back", kPrefix);
                break;
            }
            // The slice goes to the container's x and z at a fixed height of 0.1. If none is made,
            // the digit is skipped and the rest still come back.
            if (Slice* s = pieceManager->CreateUndoPieceInContainer(std::string(1, digit),
                                                                    platform::Vector3{at.x, 0.1f, at.z})) {
                slices.emplace_back(s);
            }
        }
    }
}

std::string ContainerSlices::GetAPlaceablePiece(int numOfElementsRequired) const {
    std::string status = Status();
    // A full container is going to be burst, so the piece is chosen as if it were already empty.
    if (static_cast<int>(status.size()) == Capacity()) {
        status.clear();
    }
    // Static because the lambda returns a reference, which must stay valid after it returns. A
    // missing id list thus reads as an empty one.
    static const std::vector<std::string> kNone;
    auto idsOf = [](const TextList* list) -> const std::vector<std::string>& {
        return list ? list->list() : kNone;
    };
    std::vector<std::string> candidates;
    if (numOfElementsRequired == 3) {
        candidates = status_string::FittingIds(idsOf(ids_triple), status);
    } else if (numOfElementsRequired == 2) {
        candidates = status_string::FittingIds(idsOf(ids_double), status);
    } else {
        candidates = status_string::FittingIds(idsOf(ids_single), status);
    }
    // The requested size may have no room: "0124" with six slots leaves two free, so no triple
    // fits and a single is tried instead.
    if (candidates.empty()) {
        candidates = status_string::FittingIds(idsOf(ids_single), status);
    }
    if (candidates.empty()) {
        cv::CV_Logs::Error(
            "ERROR: NO PLACEABLE FOUND: FORCE TO GIVE A SINGLE RANDOM PIECE!!! SHOULD NEVER HAPPEN!!! status "
            "= " +
                status,
            "Container Slices : ");
        // Drawn over this container's own slots, so the digit is at least a slot it has.
        return std::to_string(platform::Random::Range(0, Capacity()));
    }
    // Using the result as an index relies on the range leaving out its upper bound.
    return candidates[static_cast<size_t>(platform::Random::Range(0, static_cast<int>(candidates.size())))];
}

void ContainerSlices::FreeSpace(float riseDuration, float rotateDuration) {
    // Kept now because the list is emptied below, long before EndOfBurst needs the count to choose
    // the popup.
    slicesAtExplosion = static_cast<int>(slices.size());
    tweeFreeSpaceAnimation.Kill();
    tweeFreeSpaceAnimation = platform::Delay(
        riseDuration + rotateDuration, [this] { EndOfBurst(); }, platform::TimeKind::Real, this);
    // Must be asked before the slices are popped. With six slots and neighbours holding 2 and 3,
    // the full container scores 6 + 5 = 11; a container that is not full adds nothing when it
    // bursts.
    if (IsFull()) {
        // Whether or not the neighbours burst too, their slices count for the completed one.
        int points = Capacity();
        for (const auto& ref : neighborsContainers) {
            if (const ContainerSlices* n = ref.get()) {
                points = SaturatingAdd(points, static_cast<int>(n->slices.size()));
            }
        }
        AddScore(points);
    }
    cv::CV_Logs::Log("Free space in the container", "", Color::NONE);
    // The list is empty as soon as this returns, while the slices are still animating, so Status()
    // already reports an empty container.
    while (!slices.empty()) {
        const platform::Ref<Slice> last = slices.back();
        slices.pop_back();
        if (Slice* s = last.get()) {
            s->RiseAndRotateAnimation(riseDuration, rotateDuration);
        }
    }
}

void ContainerSlices::EndOfBurst() {
    if (slicesAtExplosion == Capacity()) {
        if (OnFX != nullptr) {
            OnFX->Raise("pie");
        }
        if (OnVibration != nullptr) {
            OnVibration->Raise("pie");
        }
    }
    // With a capacity of six, a burst of 6 shows the full popup and a neighbour's burst of 2 shows
    // "+2" on the explosion popup.
    ShowPoint(slicesAtExplosion, slicesAtExplosion != Capacity());
}

void ContainerSlices::ShowLabelLater(const platform::Ref<platform::TextLabel>& label,
                                     platform::DelayedCall& pending) {
    pending.Kill();
    platform::GameObject* popup = PopupObject(label);
    if (popup == nullptr) {
        return;
    }
    // Off, then on again a step later, so the popup's appearance starts over.
    popup->SetActive(false);
    platform::Ref<platform::GameObject> target(popup);
    pending = platform::Delay(
        platform::Time::fixedDeltaTime(), [target] { platform::SetActive(target, true); },
        platform::TimeKind::Real, this);
}

void ContainerSlices::ShowPoint(int point, bool formExplosion) {
    // Six is the full-container popup's own number, whatever the capacity.
    if (point == 6) {
        ShowLabelLater(pointFull, tweenPointFull);
    } else if (formExplosion) {
        if (platform::TextLabel* text = pointExplosion.get()) {
            // The text is written before the popup is switched on again, so it never appears with
            // the previous number.
            text->SetText("+" + std::to_string(point));
        }
        ShowLabelLater(pointExplosion, tweenPointExplosion);
    } else if (pointOnPlace != nullptr && pointOnPlace->Value()) {
        if (platform::TextLabel* text = pointSingle.get()) {
            text->SetText("+" + std::to_string(point));
        }
        ShowLabelLater(pointSingle, tweenPoint);
    }
}

void ContainerSlices::HighLight() {
    const MaterialPtr ring = GetCircleMaterial();
    // A fade still running would overwrite the values set below.
    KillTweensOn(ring);
    if (!ring) {
        return;
    }
    ring->SetColor(kColor, ColorHighlight);
    ring->SetFloat(kFill, 0.0f);
}

void ContainerSlices::RemoveHighlight() {
    const MaterialPtr ring = GetCircleMaterial();
    KillTweensOn(ring);
    SetFill(ring, 1.0f);
}

void ContainerSlices::Fill() {
    for (size_t i = 0; i < materialsFillBars.size(); ++i) {
        const MaterialPtr& bar = materialsFillBars[i];
        KillTweensOn(bar);
        if (!bar) {
            continue;
        }
        bar->SetColor(kColor, ColorConnections);
        // Bars beyond the end of `fillInverted` count as not inverted.
        bar->SetInt(kDirection, i < fillInverted.size() && fillInverted[i] ? 1 : 0);
        bar->SetFloat(kFill, 1.0f);
    }
    const MaterialPtr ring = GetCircleMaterial();
    KillTweensOn(ring);
    if (ring) {
        ring->SetColor(kColor, ColorConnections);
        ring->SetFloat(kFill, 1.0f);
    }
    if (OnFX != nullptr) {
        OnFX->Raise("charge");
    }
    // The bars are started by the ring's completion, so without a ring they stay out.
    if (ring) {
        platform::TweenMaterialFloat(ring, kFill, 0.0f, kLightDuration)
            .SetOwner(&gameObject())
            .OnComplete([this] {
                for (const MaterialPtr& bar : materialsFillBars) {
                    if (bar) {
                        platform::TweenMaterialFloat(bar, kFill, 0.0f, kLightDuration)
                            .SetOwner(&gameObject());
                    }
                }
            });
    }
    for (const auto& ref : neighborsContainers) {
        ContainerSlices* neighbour = ref.get();
        if (neighbour == nullptr) {
            continue;
        }
        const MaterialPtr theirs = neighbour->GetCircleMaterial();
        KillTweensOn(theirs);
        if (!theirs) {
            continue;
        }
        theirs->SetFloat(kFill, 1.0f);
        theirs->SetColor(kColor, ColorConnections);
        // An empty neighbour has taken the colour, but its ring stays out.
        if (!neighbour->slices.empty()) {
            platform::TweenMaterialFloat(theirs, kFill, 0.0f, kLightDuration)
                .SetDelay(kNeighbourLightDelay)
                .SetOwner(&gameObject());
        }
    }
}

void ContainerSlices::TurnOffOwnLights() {
    // The fill tweens are stopped too: one still running would light the ring again after it.
    for (const MaterialPtr& bar : materialsFillBars) {
        KillTweensOn(bar);
        SetFill(bar, 1.0f);
    }
    const MaterialPtr ring = GetCircleMaterial();
    KillTweensOn(ring);
    SetFill(ring, 1.0f);
}

// Reaches the neighbours' rings because Fill lights them too; their bars are their own and are
// left alone.
void ContainerSlices::Unfill() {
    TurnOffOwnLights();
    for (const auto& ref : neighborsContainers) {
        ContainerSlices* neighbour = ref.get();
        if (neighbour == nullptr) {
            continue;
        }
        const MaterialPtr theirs = neighbour->GetCircleMaterial();
        KillTweensOn(theirs);
        SetFill(theirs, 1.0f);
    }
}

void ContainerSlices::AlertWrongMove(float animationDuration) {
    if (slicesPiece == nullptr) {
        return;
    }
    const platform::Vector3 at = transform().position();
    for (Slice* mine : LiveSlices()) {
        for (const auto& ref : slicesPiece->list()) {
            const Slice* theirs = ref.get();
            if (theirs != nullptr && theirs->id == mine->id) {
                mine->AlertAnim(at, animationDuration);
                // One match is enough, so each blocking slice hops once: "024" against a piece of
                // 2 and 3 moves only slice 2.
                break;
            }
        }
    }
}

// The slices are switched off at once, with no score, popup or burst animation.
void ContainerSlices::RemoveBecauseHammer() {
    while (!slices.empty()) {
        const platform::Ref<Slice> last = slices.back();
        slices.pop_back();
        if (Slice* s = last.get()) {
            s->gameObject().SetActive(false);
        }
    }
}

void ContainerSlices::ResetSlicesList() {
    // The slices are only forgotten here; their objects are neither switched off nor destroyed.
    slices.clear();
    TurnOffOwnLights();
}

}  // namespace game
