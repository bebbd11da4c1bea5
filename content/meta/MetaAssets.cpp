#include "content/meta/MetaAssets.h"

#include "content/game/GameAssets.h"

namespace content {

MetaAssets::MetaAssets(GameAssets& game) : perks(game, *this) {
    ConfigureDataManager(game);
    ConfigureAvatar(game);
}

MetaAssets::~MetaAssets() {
    avatarAnimationHandler.OnUnload();
    dataManager.OnUnload();
}

void MetaAssets::ConfigureAvatar(GameAssets& game) {
    avatarAnimationHandler.TAG_skeletonObject = &TAG_Avatar;
    avatarAnimationHandler.animationEvent = &game.SkeletalAnimation_Avatar;
    avatarAnimationHandler.animations = {"idle", "happy", "lose"};
    avatarAnimationHandler.loopedAnimations = {"idle"};
    avatarAnimationHandler.OnLoad();
}

void MetaAssets::ConfigureDataManager(GameAssets& game) {
    game::SO_DataManager& data = dataManager;
    data.KEY_coupons = "key_COUP_st";
    data.KEY_savedLevel = "svdLVL";
    data.KEY_currentSkin = "cSkn";
    data.KEY_collectedSkins = "cSknLst";
    data.OnUpgradeLevel = &OnUpgradeLevel;
    data.OnEquipSkin = &OnEquipSkin;
    data.OnAddANewSkin = &OnAddANewSkin;
    data.OnCouponAdded = &OnCouponAdded;
    data.OnUsedACupon = &OnUsedACupon;
    data.currentLevelIndex = &currentLevelIndex;
    data.currentLevel = &game.CurrentLevel;
    data.currentSkinIndex = &currentSkinIndex;
    data.currentCollectionSkins = &currentCollectionSkins;
    data.SNG_ACH_Unlocked = &SNG_ACH_Unlocked;
    data.SNG_LVL_Completed = &SNG_LVL_Completed;
    data.CV_OnCouponAdded_SUCCESS = &CV_OnCouponAdded_SUCCESS;
    data.CV_OnCouponInit = &CV_OnCouponInit;
    data.CV_OnCouponRemove = &CV_OnCouponRemove;
    data.CV_ADS_RequestNOAds = &CV_ADS_RequestNOAds;
    // The mediation's manager and status are wired in once the mediation runs; until then the
    // status reads as it does at start (no banner, no interstitials).
    data.adsRemoval = nullptr;
    data.OnLoad();
}

}  // namespace content
