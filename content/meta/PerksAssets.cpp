/*
 * Connects the three perks, the tutorial and the tutorial's hand to their channels, variables and
 * tags, then loads them. Fields common to the perks are filled in one place, and the constructor
 * adds what differs. The perks and the tutorial point at each other, so the pointers are set
 * before the first OnLoad. The constructor runs while MetaAssets is still being initialized, so it
 * may use just those members of it that are declared before the perks.
 */
#include "content/meta/PerksAssets.h"

#include "content/game/GameAssets.h"
#include "content/meta/MetaAssets.h"

namespace content {

PerksAssets::PerksAssets(GameAssets& game, MetaAssets& meta) {
    ConfigurePerk(undoManager, game, meta);
    // This id is lower case and separate from the cool-down timer's id, which is "Undo". The two
    // keys below carry the perk's name, so the perks' counts stay apart.
    undoManager.id = "undo";
    undoManager.KEY_usedFree = "usedFreeUndo";
    undoManager.KEY_rvUsedCount = "rvUsedCountUndo";
    undoManager.OnButtonClick = &OnButtonClickUndo;
    undoManager.OnTimerOver = &OnTimerOverUndo;
    undoManager.TAG_RV = &TAG_RV_Undo;
    undoManager.scoreManager = &game.scoreManager;
    undoManager.progressbarManger = &game.progressBarManager;
    // Long enough for the undone piece's jump back to its slot.
    undoManager.timeToExitFromState = 0.5f;

    ConfigurePerk(trashManager, game, meta);
    trashManager.id = "trash";
    trashManager.KEY_usedFree = "usedFreeTrash";
    trashManager.KEY_rvUsedCount = "rvUsedCountTrash";
    trashManager.OnButtonClick = &OnButtonClickTrash;
    trashManager.OnTimerOver = &OnTimerOverTrash;
    trashManager.TAG_RV = &TAG_RV_Trash;

    ConfigurePerk(hammerManager, game, meta);
    hammerManager.id = "hammer";
    hammerManager.KEY_usedFree = "usedFreeHammer";
    hammerManager.KEY_rvUsedCount = "rvUsedCountHammer";
    hammerManager.OnButtonClick = &OnButtonClickHammer;
    hammerManager.OnTimerOver = &OnTimerOverHammer;
    hammerManager.TAG_RV = &TAG_RV_Hammer;
    hammerManager.hammerDefaultPos = &hammerDefaultPos;
    // The main camera's blend takes as long, so the strike starts once the view has settled.
    hammerManager.durationCameraTransition = 1.0f;
    hammerManager.TAG_GameUI = &TAG_GameUI;
    hammerManager.TAG_tapCake = &TAG_tapCake;
    hammerManager.TAG_camera = &TAG_HammerCamera;
    hammerManager.TAG_hammer = &TAG_Hammer;

    // Loads the tutorial as well as wiring it. It stands after the three perk blocks, so the
    // hammer and trash managers it points to already have their fields, and before the perks load,
    // since they hold a pointer to it.
    ConfigureTutorial(game);

    // The casts give the list one element type; three different pointer types would not deduce to
    // one.
    for (game::PerkManager* perk :
         {static_cast<game::PerkManager*>(&undoManager), static_cast<game::PerkManager*>(&trashManager),
          static_cast<game::PerkManager*>(&hammerManager)}) {
        perk->OnLoad();
    }

    handAnimationHandler.TAG_skeletonObject = &TAG_TutorialHandSkeleton;
    handAnimationHandler.animationEvent = &SkeletalAnim_Hand;
    // The name has to match the animation that BuildTutorial adds to the tagged hand skeleton.
    handAnimationHandler.animations = {"tap"};
    handAnimationHandler.loopedAnimations = {"tap"};
    handAnimationHandler.OnLoad();
}

// Unloads in the exact reverse of the load order, so the tutorial outlasts the perks that point to
// it.
PerksAssets::~PerksAssets() {
    handAnimationHandler.OnUnload();
    hammerManager.OnUnload();
    trashManager.OnUnload();
    undoManager.OnUnload();
    tutorialManager.OnUnload();
}

// Sets what the perks have in common through their base class. They share one maxRVsInAGame
// variable and one pair of request and reward channels, so a perk's own id, keys, tag and button
// channels must be set by the caller. It does not call OnLoad, because those fields are still
// empty here.
void PerksAssets::ConfigurePerk(game::PerkManager& perk, GameAssets& game, MetaAssets& meta) {
    perk.CurrentLevel = &game.CurrentLevel;
    perk.OnRewardedVideoDismiss = &OnRewardedVideoDismiss;
    perk.tutorialManager = &tutorialManager;
    perk.maxRVsInAGame = &maxRVsInAGame;
    perk.OnVibration = &game.OnVibration;
    perk.OnFXSound = &game.OnFX;
    perk.pieceManager = &game.pieceManager;
    perk.boardManager = &game.boardManager;
    perk.SUB_FSM = &game.gameplayMachine;
    perk.SUBFSM_changeState = &game.SUBFSM_dispatch;
    perk.InputOn = &game.InputOn;
    perk.TAG_perk = &TAG_perk;
    perk.OnRequest_RV = &OnRequest_RV;
    perk.OnReward = &OnReward;
    // Just the addresses are taken: the data manager is constructed by now but not yet configured.
    perk.data = &meta.dataManager;
    perk.Coupons_used = &meta.OnUsedACupon;
    perk.Coupon_Added_Success = &meta.CV_OnCouponAdded_SUCCESS;
}

void PerksAssets::ConfigureTutorial(GameAssets& game) {
    game::SO_TutorialManager& t = tutorialManager;
    t.RewardedVideos_ToShowPopupAtStart = &RewardedVideos_ToShowPopupAtStart;
    t.RewardedVideos_SequenceCount = &RewardedVideos_SequenceCount;
    t.OnRequestRate = &OnRequestRate;
    t.hammerManager = &hammerManager;
    t.trashManager = &trashManager;
    t.boardManager = &game.boardManager;
    t.OnTutorialTypeFinished = &OnTutorialTypeFinished;
    t.OnAdviceTypeFinished = &OnAdviceTypeFinished;
    t.OnIncreaseVideoInSequenceCounter = &OnIncreaseVideoInSequenceCounter;
    t.OnTypeTutorial = &OnTypeTutorial;
    t.OnTypeAdvice = &OnTypeAdvice;
    t.SkeletalAnim_Hand = &SkeletalAnim_Hand;
    t.InputOn = &game.InputOn;
    t.CurrentLevel = &game.CurrentLevel;
    t.piecesPositions = &game.PositionsPieces;
    t.TAG_perks = &TAG_perk;
    t.TAG_tutorialHand = &TAG_TutorialHand;
    // This and the settings tag are this class's own constants, with the same texts as the tags of
    // those names in MetaAssets.
    t.TAG_BTGallery = &TAG_BTGallery;
    t.TAG_BTSettings = &TAG_BTSettings;
    t.TAG_GameUI = &TAG_GameUI;
    t.TAG_Store = &TAG_Store;
    t.OnLoad();
}

}  // namespace content
