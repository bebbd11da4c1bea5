#include "game/perks/SO_TutorialManager.h"

#include <functional>
#include <utility>

#include "game/board/ContainerSlices.h"
#include "game/board/SO_BoardManager.h"
#include "game/perks/SO_HammerManager.h"
#include "game/perks/SO_TrashManager.h"
#include "game/ui/TagItemOnAwake.h"
#include "platform/assets/Tag.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/storage/SecurePrefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/Localization.h"
#include "platform/ui/RectTransform.h"
#include "services/CV_Logs.h"

namespace game {
namespace {

using Color = cv::CV_Logs::LOG_COLOR;
using platform::Vector3;

// Gives an empty reference when the tag, the object or its Button is missing; SetSideButtons skips
// such references.
platform::Ref<platform::Button> ButtonTagged(const platform::TextConstant* tag) {
    platform::GameObject* object = tag ? platform::TagRegistry::FindFirst(*tag) : nullptr;
    platform::Button* button = object ? object->GetComponent<platform::Button>() : nullptr;
    return button ? platform::Ref<platform::Button>(*button) : platform::Ref<platform::Button>();
}

// Where a screen element is seen: the centre of its rectangle.
Vector3 ScreenCentre(platform::GameObject& object) {
    // A rectangle at (100, 40) of 60 by 20 gives (130, 50). An object without one gives its
    // transform position.
    if (auto* rect = object.GetComponent<platform::RectTransform>()) {
        const platform::Rect r = rect->screenRect();
        return Vector3{r.x + r.width / 2.0f, r.y + r.height / 2.0f, 0.0f};
    }
    return object.transform().position();
}

void Error(const std::string& message) {
    cv::CV_Logs::Error(message, SO_TutorialManager::kPrefix);
}

}  // namespace

SO_TutorialManager::SO_TutorialManager() = default;

// Both pending calls capture this and must not outlive it.
SO_TutorialManager::~SO_TutorialManager() {
    tween_HideAdvice.Kill();
    tween_ShowHand.Kill();
}

void SO_TutorialManager::OnLoad() {
    // Dropping the old subscriptions first keeps a repeated OnLoad from handling one event twice.
    handlers_.clear();
    if (OnTutorialTypeFinished) {
        handlers_.push_back(
            OnTutorialTypeFinished->Register(std::function<void()>([this] { TutorialTypeFinished(); })));
    }
    if (OnAdviceTypeFinished) {
        handlers_.push_back(
            OnAdviceTypeFinished->Register(std::function<void()>([this] { TypeFinished(); })));
    }
    if (OnIncreaseVideoInSequenceCounter) {
        handlers_.push_back(OnIncreaseVideoInSequenceCounter->Register(
            std::function<void()>([this] { IncreaseVideoCounterSequence(); })));
    }
}

void SO_TutorialManager::OnUnload() {
    handlers_.clear();
    tween_HideAdvice.Kill();
    tween_ShowHand.Kill();
}

void SO_TutorialManager::Load(platform::Ref<const platform::Object> sceneOwner) {
    scene_.Bind(std::move(sceneOwner));
    tween_HideAdvice.Kill();
    tween_ShowHand.Kill();
    if (RewardedVideos_SequenceCount) {
        // Restores the count that IncreaseVideoCounterSequence stored, or 0 if there is none yet.
        RewardedVideos_SequenceCount->SetValue(platform::SecurePrefs::GetInt(KEY_rvSequenceCount.get(), 0));
    }
    platform::GameObject* group = TAG_perks ? platform::TagRegistry::FindFirst(*TAG_perks) : nullptr;
    // The order of the children is a contract: child 0 must be the hammer button and child 1 the
    // trash button. With fewer than two, perkButtonsFound_ stays false and PlaceHand refuses steps
    // 5 and 6.
    if (group && group->transform().childCount() >= 2) {
        posHammerBT = ScreenCentre(group->transform().GetChild(0).gameObject());
        posTrashBT = ScreenCentre(group->transform().GetChild(1).gameObject());
    } else {
        Error("no perk group with the hammer and trash buttons: the perk tutorials go without the hand");
        posHammerBT = posTrashBT = Vector3{-1.0f, -1.0f, 0.0f};
    }
    perkButtonsFound_ = group && group->transform().childCount() >= 2;
    tutorialStep = -1;
    platform::GameObject* h =
        TAG_tutorialHand ? platform::TagRegistry::FindFirst(*TAG_tutorialHand) : nullptr;
    hand = h ? h->ref() : platform::Ref<platform::GameObject>();
    // The gallery and settings buttons may not be on screen: then there is nothing to lock.
    galleryBT = ButtonTagged(TAG_BTGallery);
    settingsBT = ButtonTagged(TAG_BTSettings);
    // The presence of the key is what counts, here and for the two perk lessons, not the value
    // stored under it.
    showTutorial = !platform::PlayerPrefs::HasKey(kKeyShowed);
    // A perk tutorial whose free use is spent already could never end with that use, and would
    // keep the perk (and the undo) locked: it counts as shown.
    showTrashTutorial =
        !platform::PlayerPrefs::HasKey(kKeyTrash) && !(trashManager && trashManager->UsedFree());
    showHammerTutorial =
        !platform::PlayerPrefs::HasKey(kKeyHammer) && !(hammerManager && hammerManager->UsedFree());
    storeGO = nullptr;
    if (platform::GameObject* ui = TAG_GameUI ? platform::TagRegistry::FindFirst(*TAG_GameUI) : nullptr) {
        for (TagItemOnAwake* item : ui->GetComponents<TagItemOnAwake>()) {
            if (item->objectTag && TAG_Store && item->objectTag->Value() == TAG_Store->Value()) {
                storeGO = item->targetGO;
            }
        }
    }
}

// Each call moves the first-level lesson on by one step. From -1 the calls type message 0 (step
// 0), type message 1 (step 1), show the hand at once (step 2), type message 2 (step 3), and
// finally close the lesson. Once that lesson is done, a call may start a perk lesson, then asks
// for a rating and may open the store.
void SO_TutorialManager::CheckIfATutorialToShow() {
    SetInput(false);
    SetSideButtons(Input());
    if (showTutorial && CurrentLevel && CurrentLevel->Value() != 1) {
        // The first level's steps make sense only on the first level's board.
        cv::CV_Logs::Log("first-level tutorial pending on another level: counted as shown", kPrefix,
                         Color::YELLOW);
        // Has to precede the reset of tutorialStep, since HideTutorial does nothing at -1.
        HideTutorial();
        SetFlag(kKeyShowed);
        showTutorial = false;
        tutorialStep = -1;
    }
    if (showTutorial) {
        const int s = tutorialStep;
        // The step advances before the switch, which works on the old value s. HideTutorial and
        // ShowTutorial, called from the cases, already see the new one.
        tutorialStep = s + 1;
        switch (s) {
            case -1:
                TypeMessage(0);
                break;
            case 0:
                HideTutorial();
                TypeMessage(1);
                break;
            case 1:
                HideTutorial();
                // This step types no message, so no typing event would lead to ShowTutorial; it is
                // called directly.
                ShowTutorial();
                break;
            case 2:
                HideTutorial();
                TypeMessage(2);
                break;
            case 3:
                HideTutorial();
                FinishFirstLevel();
                break;
            default:
                break;
        }
        return;
    }

    cv::CV_Logs::Log("no tutorial to be showed!!!", "", Color::NONE);
    SetInput(true);
    // Without a board manager, -1 matches neither case below and no perk lesson starts.
    const int n = boardManager ? boardManager->PlaceablePieces() : -1;
    if (showHammerTutorial || showTrashTutorial) {
        // UsedFree is asked again because the free use may have been spent since Load set the
        // flags.
        const bool trash = showTrashTutorial && !(trashManager && trashManager->UsedFree());
        const bool hammer = showHammerTutorial && !(hammerManager && hammerManager->UsedFree());
        // With one placeable piece only the trash is introduced. With two the hammer goes first,
        // and the trash gets its turn if the hammer's lesson is no longer due.
        if (n == 1 && trash) {
            StartTrashTutorial();
        } else if (n == 2) {
            if (hammer) {
                StartHammerTutorial();
            } else if (trash) {
                StartTrashTutorial();
            }
        }
    }
    // A perk lesson that has just started turned the input off, so this locks the side buttons;
    // otherwise it unlocks them.
    SetSideButtons(Input());
    if (OnRequestRate) {
        OnRequestRate->Raise();
    }
    // The input test keeps the store from opening over a perk lesson started above. The count is
    // reset only when the store is really opened, so without a store object it is kept for a later
    // check.
    if (Input() && IsToAutoShowStore()) {
        if (platform::GameObject* store = storeGO.get()) {
            store->SetActive(true);
            if (RewardedVideos_SequenceCount) {
                RewardedVideos_SequenceCount->SetValue(0);
            }
            platform::SecurePrefs::SetInt(KEY_rvSequenceCount.get(), 0);
        }
    }
}

void SO_TutorialManager::FinishFirstLevel() {
    SetFlag(kKeyShowed);
    tutorialStep = -1;
    SetInput(true);
    showTutorial = false;
    // Reads the input back, so it must follow SetInput(true) to unlock the buttons.
    SetSideButtons(Input());
}

// The order matters: step 5 must be set before HideTutorial, which ignores -1, and before the
// message, whose end makes ShowTutorial read the step. The key is saved at the start, so a lesson
// cut short is not repeated. The 5 has to agree with SO_HammerManager::OwnTutorialStep.
void SO_TutorialManager::StartHammerTutorial() {
    showHammerTutorial = false;
    tutorialStep = 5;
    SetFlag(kKeyHammer);
    SetInput(false);
    HideTutorial();
    TypeMessage(3);
}

void SO_TutorialManager::StartTrashTutorial() {
    showTrashTutorial = false;
    // Must agree with SO_TrashManager::OwnTutorialStep, and is set this early for the same reasons
    // as the hammer's step.
    tutorialStep = 6;
    SetFlag(kKeyTrash);
    SetInput(false);
    HideTutorial();
    TypeMessage(4);
}

// Steps 0 to 2 show the hand and then give the input back, step 3 has text alone and gives it back
// at once, and steps 5 and 6 show the hand but leave the input as it is. Any other step, such as
// -1 when typing ends after a lesson was closed, is ignored.
void SO_TutorialManager::ShowTutorial() {
    const int step = tutorialStep;
    const bool handStep = step == 0 || step == 1 || step == 2 || step == 5 || step == 6;
    if (step == 3) {
        SetInput(true);
        SetSideButtons(false);
        return;
    }
    if (!handStep) {
        return;
    }
    if (platform::GameObject* h = hand.get()) {
        // At zero scale the hand stays invisible while it is moved; the delayed call below
        // restores its size one fixed time step later.
        h->transform().SetLocalScale(Vector3{0.0f, 0.0f, 0.0f});
    }
    tween_ShowHand.Kill();
    if (!PlaceHand(step)) {
        // Without the hand the step still hands the game over as it would.
        if (step <= 2) {
            SetInput(true);
            SetSideButtons(false);
        }
        return;
    }
    ShowHandDetail(true);
    // The step is the one the hand was placed for, whatever the tutorial does meanwhile.
    tween_ShowHand = scene_.Delay(platform::Time::fixedDeltaTime(), [this, step] {
        if (SkeletalAnim_Hand) {
            SkeletalAnim_Hand->Raise("tap");
        }
        if (platform::GameObject* h = hand.get()) {
            h->transform().SetLocalScale(Vector3{1.0f, 1.0f, 1.0f});
        }
        if (step <= 2) {
            SetInput(true);
            SetSideButtons(false);
        } else {
            SetSideButtons(Input());
        }
    });
}

// Steps 0 and 2 point at piece slots 2 and 1, step 1 at container 4, and steps 5 and 6 at the perk
// buttons. The hand is moved only after its target was found, so a failure leaves it where it was.
bool SO_TutorialManager::PlaceHand(int step) {
    platform::GameObject* h = hand.get();
    if (!h) {
        Error("no tutorial hand");
        return false;
    }
    Vector3 screen;
    const platform::Camera* camera = platform::Camera::main();
    const auto slotPoint = [&](size_t slot, Vector3& out) {
        // The slot is a zero-based index: slot 2 needs at least three positions in the list.
        if (!camera || !piecesPositions || piecesPositions->list().size() <= slot) {
            Error("no piece slot " + std::to_string(slot) + " to point at");
            return false;
        }
        out = camera->WorldToScreenPoint(piecesPositions->list()[slot]);
        return true;
    };
    switch (step) {
        case 0:
            if (!slotPoint(2, screen)) {
                return false;
            }
            break;
        case 2:
            if (!slotPoint(1, screen)) {
                return false;
            }
            break;
        case 1: {
            const ContainerSlices* container = nullptr;
            if (boardManager && boardManager->containerList.size() > 4) {
                container = boardManager->containerList[4].get();
            }
            if (!camera || !container) {
                Error("no container 4 to point at");
                return false;
            }
            screen = camera->WorldToScreenPoint(container->transform().position());
            break;
        }
        case 5:
        case 6:
            if (!perkButtonsFound_) {
                Error("no perk button to point at");
                return false;
            }
            // Load already stored these as screen points, so unlike the board targets they need no
            // camera.
            screen = step == 5 ? posHammerBT : posTrashBT;
            break;
        default:
            return false;
    }
    if (auto* rect = h->GetComponent<platform::RectTransform>()) {
        rect->SetAnchoredPosition(platform::Vector2{screen.x, screen.y});
    } else {
        h->transform().SetPosition(screen);
    }
    return true;
}

// Call this before setting tutorialStep to -1, or the message and the hand stay on screen.
void SO_TutorialManager::HideTutorial() {
    if (tutorialStep == -1) {
        return;
    }
    if (OnTypeTutorial) {
        OnTypeTutorial->Raise(std::string());
    }
    ShowHandDetail(false);
}

void SO_TutorialManager::ShowHandDetail(bool shown) const {
    platform::GameObject* h = hand.get();
    if (h && h->transform().childCount() > 0) {
        // Switches the hand's first child, leaving the active state of the hand object itself
        // alone.
        h->transform().GetChild(0).gameObject().SetActive(shown);
    }
}

void SO_TutorialManager::Alert() {
    // Tests the stored key, so no advice is typed over a first-level lesson that is still
    // unfinished.
    if (platform::PlayerPrefs::HasKey(kKeyShowed) && OnTypeAdvice) {
        OnTypeAdvice->Raise(platform::Localization::Get(keyAdvice));
    }
}

void SO_TutorialManager::FinishedTutorialPerk() {
    HideTutorial();
    tutorialStep = -1;
}

// False if either variable is missing. With a threshold of 3, a count of 2 gives false and 3 gives
// true.
bool SO_TutorialManager::IsToAutoShowStore() const {
    return RewardedVideos_SequenceCount && RewardedVideos_ToShowPopupAtStart &&
           RewardedVideos_SequenceCount->Value() >= RewardedVideos_ToShowPopupAtStart->Value();
}

void SO_TutorialManager::TutorialTypeFinished() {
    cv::CV_Logs::Log("Tutorial Type just finished!!!", kPrefix, Color::WHITE);
    ShowTutorial();
}

void SO_TutorialManager::TypeFinished() {
    cv::CV_Logs::Log("Advice type just finished!!!", kPrefix, Color::WHITE);
    // If another advice finishes within the second, the wait starts anew and the newer text gets
    // its full time.
    tween_HideAdvice.Kill();
    tween_HideAdvice = scene_.Delay(1.0f, [this] {
        if (OnTypeAdvice) {
            OnTypeAdvice->Raise(std::string());
        }
    });
}

void SO_TutorialManager::IncreaseVideoCounterSequence() {
    const int count = (RewardedVideos_SequenceCount ? RewardedVideos_SequenceCount->Value() : 0) + 1;
    if (RewardedVideos_SequenceCount) {
        RewardedVideos_SequenceCount->SetValue(count);
    }
    // IsToAutoShowStore reads the shared variable, while this stored copy carries the count over
    // to the next Load.
    platform::SecurePrefs::SetInt(KEY_rvSequenceCount.get(), count);
}

// An index outside keysTutorial types nothing; the five default keys allow 0 to 4.
void SO_TutorialManager::TypeMessage(int index) const {
    if (OnTypeTutorial && index >= 0 && static_cast<size_t>(index) < keysTutorial.size()) {
        OnTypeTutorial->Raise(platform::Localization::Get(keysTutorial[static_cast<size_t>(index)]));
    }
}

void SO_TutorialManager::SetInput(bool on) const {
    if (InputOn) {
        InputOn->SetValue(on);
    }
}

// A missing InputOn reads as off, which also keeps the side buttons locked where callers pass this
// value on.
bool SO_TutorialManager::Input() const {
    return InputOn && InputOn->Value();
}

void SO_TutorialManager::SetSideButtons(bool interactable) const {
    for (const auto& button : {galleryBT, settingsBT}) {
        if (platform::Button* b = button.get()) {
            b->SetInteractable(interactable);
        }
    }
}

void SO_TutorialManager::SetFlag(const char* key) {
    platform::PlayerPrefs::SetInt(key, 1);
    // Handed to the writer at once: a lost flag would show the tutorial again or lock a perk.
    platform::PlayerPrefs::SaveLater();
}

}  // namespace game
