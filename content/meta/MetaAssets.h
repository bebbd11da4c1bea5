#pragma once

#include "content/meta/PerksAssets.h"
#include "game/meta/SO_DataManager.h"
#include "game/ui/SO_SkeletalAnimationHandler.h"
#include "platform/assets/EventChannel.h"
#include "platform/assets/SharedVariable.h"
#include "platform/assets/TextConstant.h"
#include "platform/assets/ValueList.h"

namespace content {

class GameAssets;

// The meta game's wing of the asset database: player data, perks, tutorial, level end, skins,
// settings and gallery, with their managers and the builders of their scene objects. It stands
// on the game wing (the Current level is the game's "CurrentLevel").
//
// Members are built in declaration order, so a manager is declared after everything it points to.
class MetaAssets {
public:
    explicit MetaAssets(GameAssets& game);
    ~MetaAssets();
    MetaAssets(const MetaAssets&) = delete;
    MetaAssets& operator=(const MetaAssets&) = delete;

    // --- the player data's heard channels: one-shot requests, so nothing is replayed to a
    // listener that registers later (a replayed grant would pay twice)
    platform::IntEventChannel OnUpgradeLevel{"OnUpgradeLevel", 0};
    platform::IntEventChannel OnEquipSkin{"OnEquipSkin", 0};
    platform::IntEventChannel OnAddANewSkin{"OnAddANewSkin", 0};
    platform::IntEventChannel OnCouponAdded{"OnCouponAdded", 0};
    platform::VoidEventChannel OnUsedACupon{"OnUsedACupon"};

    // --- what the player data tells: the coupon count as text (the counter reads the count
    // itself, so an old one is never replayed), a skin or level for attribution, the end of ads
    platform::TextEventChannel CV_OnCouponAdded_SUCCESS{"CV_OnCouponAdded_SUCCESS", 0};
    platform::TextEventChannel CV_OnCouponInit{"CV_OnCouponInit", 0};
    platform::TextEventChannel CV_OnCouponRemove{"CV_OnCouponRemove", 0};
    platform::VoidEventChannel SNG_ACH_Unlocked{"SNG_ACH_Unlocked"};
    platform::VoidEventChannel SNG_LVL_Completed{"SNG_LVL_Completed"};
    platform::VoidEventChannel CV_ADS_RequestNOAds{"CV_ADS_RequestNOAds"};

    // --- the player data's variables and list
    platform::IntVariable currentLevelIndex{"currentLevelIndex", 0};
    platform::IntVariable currentSkinIndex{"currentSkinIndex", -1};
    platform::ValueList<int> currentCollectionSkins;

    // --- the perks' cool-down, in seconds (remote-configurable); the three timers' ids are
    // "Undo", "Trash" and "Hammer"
    platform::IntVariable timerInSeconds{"timerInSeconds", 600};

    // --- tags
    platform::TextConstant TAG_Avatar{"Avatar"};

    // --- managers
    game::SO_DataManager dataManager;
    // Plays what the board and the level end name on the game wing's avatar channel.
    game::SO_SkeletalAnimationHandler avatarAnimationHandler;
    // The perks, the tutorial and the rewarded-video stand-in; last, since they use the above.
    PerksAssets perks;

private:
    void ConfigureDataManager(GameAssets& game);
    void ConfigureAvatar(GameAssets& game);
};

}  // namespace content
