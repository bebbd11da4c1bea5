#pragma once

#include "game/perks/SO_HammerManager.h"
#include "game/perks/SO_TrashManager.h"
#include "game/perks/SO_TutorialManager.h"
#include "game/perks/SO_UndoManager.h"
#include "game/ui/SO_SkeletalAnimationHandler.h"
#include "platform/assets/EventChannel.h"
#include "platform/assets/SharedVariable.h"
#include "platform/assets/TextConstant.h"

namespace content {

class GameAssets;
class MetaAssets;

// The perks (undo, trash, hammer), the tutorial and the stand-in that answers rewarded videos
// until the ad mediation does: their channels, variables, tags and managers. Part of the meta
// wing; it stands on the game wing and on the player data.
class PerksAssets {
public:
    PerksAssets(GameAssets& game, MetaAssets& meta);
    ~PerksAssets();
    PerksAssets(const PerksAssets&) = delete;
    PerksAssets& operator=(const PerksAssets&) = delete;

    // --- rewarded videos: requests and answers are one-shot, so nothing is replayed to a late
    // listener (a replayed reward would pay a use twice)
    platform::TextEventChannel OnRequest_RV{"OnRequest_RV", 0};
    platform::TextEventChannel OnReward{"OnReward", 0};
    platform::TextEventChannel OnRewardedVideoDismiss{"OnRewardedVideoDismiss", 0};
    platform::VoidEventChannel OnIncreaseVideoInSequenceCounter{"OnIncreaseVideoInSequenceCounter"};

    // --- the perk buttons and their cool-downs
    platform::VoidEventChannel OnButtonClickUndo{"OnButtonClickUndo"};
    platform::VoidEventChannel OnButtonClickTrash{"OnButtonClickTrash"};
    platform::VoidEventChannel OnButtonClickHammer{"OnButtonClickHammer"};
    platform::VoidEventChannel OnTimerOverUndo{"OnTimerOverUndo"};
    platform::VoidEventChannel OnTimerOverTrash{"OnTimerOverTrash"};
    platform::VoidEventChannel OnTimerOverHammer{"OnTimerOverHammer"};

    // --- the tutorial's balloons and hand: a typed text is never typed again for a late listener
    platform::TextEventChannel OnTypeTutorial{"OnTypeTutorial", 0};
    platform::TextEventChannel OnTypeAdvice{"OnTypeAdvice", 0};
    platform::TextEventChannel SkeletalAnim_Hand{"SkeletalAnim_Hand", 0};
    platform::VoidEventChannel OnTutorialTypeFinished{"OnTutorialTypeFinished"};
    platform::VoidEventChannel OnAdviceTypeFinished{"OnAdviceTypeFinished"};
    platform::VoidEventChannel OnRequestRate{"OnRequestRate"};

    // --- variables
    platform::IntVariable maxRVsInAGame{"maxRVsInAGame", 3};
    // Left of the board and outside both views, so the hammer swings in from off screen.
    platform::Vector3Variable hammerDefaultPos{"hammerDefaultPos", platform::Vector3{-4.0f, 1.5f, 0.4f}};
    platform::IntVariable RewardedVideos_ToShowPopupAtStart{"RewardedVideos_ToShowPopupAtStart", 5};
    platform::IntVariable RewardedVideos_SequenceCount{"RewardedVideos_SequenceCount", 0};

    // --- tags
    platform::TextConstant TAG_perk{"Perks"};
    platform::TextConstant TAG_RV_Undo{"PerkUndo"};
    platform::TextConstant TAG_RV_Trash{"PerkTrash"};
    platform::TextConstant TAG_RV_Hammer{"PerkHammer"};
    platform::TextConstant TAG_GameUI{"GameUI"};
    platform::TextConstant TAG_tapCake{"TapCake"};
    platform::TextConstant TAG_HammerCamera{"HammerCamera"};
    platform::TextConstant TAG_Hammer{"Hammer"};
    platform::TextConstant TAG_TutorialHand{"TutorialHand"};
    platform::TextConstant TAG_TutorialHandSkeleton{"TutorialHandSkeleton"};
    platform::TextConstant TAG_BTGallery{"BTGallery"};
    platform::TextConstant TAG_BTSettings{"BTSettings"};
    platform::TextConstant TAG_Store{"Store"};

    // --- managers
    game::SO_TutorialManager tutorialManager;
    game::SO_UndoManager undoManager;
    game::SO_TrashManager trashManager;
    game::SO_HammerManager hammerManager;
    game::SO_SkeletalAnimationHandler handAnimationHandler;

private:
    void ConfigurePerk(game::PerkManager& perk, GameAssets& game, MetaAssets& meta);
    void ConfigureTutorial(GameAssets& game);
};

}  // namespace content
