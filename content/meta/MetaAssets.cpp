#include "content/meta/MetaAssets.h"

#include <cstdio>
#include <string>

#include "content/game/GameAssets.h"
#include "platform/storage/Settings.h"
#include "platform/storage/TextForms.h"
#include "services/AdsHandler.h"

namespace content {

namespace {
// The generated skin textures' size; the front end draws each in a palette of its own.
constexpr int kSkinTextureSize = 256;
}  // namespace

// The perks are built before this body runs, and their constructor already calls OnLoad on their
// managers. At that moment dataManager is constructed but has none of the fields set below, so a
// perk's OnLoad can't count on loaded player data.
MetaAssets::MetaAssets(GameAssets& game) : perks(game, *this) {
    ConfigureDataManager(game);
    ConfigureAvatar(game);
    ConfigureSkins(game);
    ConfigureFeedback(game);
    ConfigureSettings(game);
    ConfigureLevelEnd(game);
}

// A destructor's body runs before its members are destroyed, so OnUnload can still reach the
// channels and managers it was given. The level end goes early because it points to the data and
// skin managers, and the player data goes last. The perks are unloaded by their own destructor
// after this body, when dataManager has already been unloaded.
MetaAssets::~MetaAssets() {
    completedAnimationHandler.OnUnload();
    finishGameManager.OnUnload();
    avatarAnimationHandler.OnUnload();
    settingsManager.OnUnload();
    feedbackManager.OnUnload();
    skinManager.OnUnload();
    dataManager.OnUnload();
}

void MetaAssets::ConfigureAvatar(GameAssets& game) {
    avatarAnimationHandler.TAG_skeletonObject = &TAG_Avatar;
    avatarAnimationHandler.animationEvent = &game.SkeletalAnimation_Avatar;
    avatarAnimationHandler.animations = {"idle", "happy", "lose"};
    // "happy" and "lose" are left out of the looped list; "idle" is the one name in both.
    avatarAnimationHandler.loopedAnimations = {"idle"};
    avatarAnimationHandler.OnLoad();
}

// Runs from the initializer of skinsList, before the constructor body, so it is static and touches
// no other member. The names go from "skin_00" to "skin_11" for the 12 skins; each takes 7
// characters and the terminator, well inside the 16-byte buffer.
std::vector<game::CV_Texture> MetaAssets::SkinTextures() {
    std::vector<game::CV_Texture> skins;
    for (int i = 0; i < kSkinCount; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "skin_%02d", i);
        skins.push_back({platform::Texture::Create(name, kSkinTextureSize, kSkinTextureSize)});
    }
    return skins;
}

// The comma goes before every item but the first, so none trails: a count of 3 gives "0,1,2". A
// count of zero or less gives an empty string.
std::string MetaAssets::IdentityOrder(int count) {
    std::string order;
    for (int i = 0; i < count; ++i) {
        order += (i > 0 ? "," : "") + platform::TextForms::Int(i);
    }
    return order;
}

std::vector<game::CV_Sprite> MetaAssets::SwitchIcons(std::string_view name) {
    // The view is copied into a string so that a suffix can be appended; "fx" gives "fx_off" and
    // then "fx_on". The order matters, because the lists are indexed by the switch's state.
    const std::string base(name);
    return {{platform::Sprite::Named(base + "_off")}, {platform::Sprite::Named(base + "_on")}};
}

std::string MetaAssets::Link(std::string_view key, std::string_view placeholder) {
    // The default has to be registered before the read, so that a key nobody has set yields the
    // placeholder. The links are read once, while the members are initialized.
    platform::Settings::RegisterDefault(key, std::string(placeholder));
    return platform::Settings::GetString(key);
}

void MetaAssets::ConfigureDataManager(GameAssets& game) {
    game::SO_DataManager& data = dataManager;
    data.KEY_coupons = "key_COUP_st";
    data.KEY_savedLevel = "svdLVL";
    data.KEY_currentSkin = "cSkn";
    data.KEY_collectedSkins = "cSknLst";
    // The ads bridge reads it at start.
    data.KEY_noAdsBought = std::string(cv::AdsHandler::kNoAdsBought);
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

void MetaAssets::ConfigureSkins(GameAssets& game) {
    defaultSkinImage = platform::Sprite::Create(
        platform::Texture::Create("skin_default", kSkinTextureSize, kSkinTextureSize));
    game::SO_SkinManager& skins = skinManager;
    // The two materials are read from the game here, not passed by address, so the game must have
    // set them before this object is built. The default image is likewise created above before it
    // is handed over.
    skins.sliceMaterial = game.sliceMaterial;
    skins.nextSkinMaterial = game.nextSkinMaterial;
    skins.defaultImage = defaultSkinImage;
    // The manager gets the address of the list in use, not of skinsList, so a reordering of
    // skinsToUse reaches it.
    skins.textures = &skinsToUse;
    skins.currentSkin = &currentSkinIndex;
    skins.addNewSkin = &OnAddANewSkin;
    skins.KEY_NumerOfProposed = "num_proposed";
    skins.OnLoad();
}

void MetaAssets::ConfigureFeedback(GameAssets& game) {
    game::SO_FeedbackManager& feedback = feedbackManager;
    feedback.OnFX = &game.OnFX;
    feedback.OnMusic = &OnMusic;
    feedback.OnVibration = &game.OnVibration;
    feedback.TAG_feedbackFX = &TAG_feedbackFX;
    feedback.TAG_feedbackVibration = &TAG_feedbackVibration;
    feedback.TAG_feedbackMusic = &TAG_feedbackMusic;
    feedback.OnUpdateFeedbackStatus = &OnUpdateFeedbackStatus;
    feedback.KEY_fx = "fx";
    feedback.KEY_music = "music";
    feedback.KEY_vibration = "vibration";
    feedback.OnLoad();
}

void MetaAssets::ConfigureSettings(GameAssets& game) {
    game::SO_SettingsManager& settings = settingsManager;
    settings.OnUpdateFeedbackStatus = &OnUpdateFeedbackStatus;
    settings.LINK_TERMS = &LINK_TERMS;
    settings.LINK_MOREGAMES_IOS = &LINK_MOREGAMES_IOS;
    settings.LINK_MOREGAMES_AOS = &LINK_MOREGAMES_AOS;
    settings.OnVibration = &game.OnVibration;
    settings.OnFXSound = &game.OnFX;
    settings.feedbackManager = &feedbackManager;
    settings.SUB_FSM = &game.gameplayMachine;
    settings.SUBFSM_changeState = &game.SUBFSM_dispatch;
    settings.InputOn = &game.InputOn;
    settings.OnButtonClick = &OnSettingsButtonClick;
    settings.sprites_fx = &sprites_fx;
    settings.sprites_music = &sprites_music;
    settings.sprites_vibration = &sprites_vibration;
    settings.TAG_settingsCountainer = &TAG_settingsCountainer;
    settings.TAG_settings = &TAG_settings;
    settings.TAG_settings_fx = &TAG_settings_fx;
    settings.TAG_settings_infos = &TAG_settings_infos;
    settings.TAG_settings_moregames = &TAG_settings_moregames;
    settings.TAG_settings_music = &TAG_settings_music;
    settings.TAG_settings_privacy = &TAG_settings_privacy;
    settings.TAG_settings_terms = &TAG_settings_terms;
    settings.TAG_settings_vibration = &TAG_settings_vibration;
    settings.privacyOptions = &privacyOptions;
}

void MetaAssets::ConfigureLevelEnd(GameAssets& game) {
    game::SO_FinishGameManager& end = finishGameManager;
    end.OnFX = &game.OnFX;
    end.OnVibration = &game.OnVibration;
    end.OnMusic = &OnMusic;
    end.data = &dataManager;
    end.skinManager = &skinManager;
    end.progressBarManager = &game.progressBarManager;
    end.winTAG = &TAG_win;
    end.loseTAG = &TAG_lose;
    end.newSkin = &TAG_newSkin;
    end.TAG_percComplation = &TAG_percComplation;
    end.TAG_completed = &TAG_completed;
    end.TAG_buttonClaim = &TAG_buttonClaim;
    end.TAG_buttonClaimDeactivated = &TAG_buttonClaimDeactivated;
    end.TAG_WinBTContinue = &TAG_WinBTContinue;
    end.TAG_ui3Dpreview = &TAG_ui3Dpreview;
    end.TAG_UI2DprogressPreview = &TAG_UI2DprogressPreview;
    end.TAG_buttonClaimCoupons = &TAG_buttonClaimCoupons;
    end.gameUI = &perks.TAG_GameUI;
    end.TAG_step1 = &TAG_step1;
    end.TAG_step2 = &TAG_step2;
    end.TAG_step3 = &TAG_step3;
    end.won = &game.won;
    end.currentLevel = &game.CurrentLevel;
    end.OnUpgradeLevel = &OnUpgradeLevel;
    end.SkeletalAnimation_Avatar = &game.SkeletalAnimation_Avatar;
    end.Skeletal_Completed = &Skeletal_Completed;
    // These are the same request and reward channels that ConfigurePerk hands to the perks, so a
    // claim at the level end and a perk share one rewarded-video path.
    end.OnRequest_RV = &perks.OnRequest_RV;
    end.OnReward = &perks.OnReward;
    end.SUBFSM_stateChanger = &game.SUBFSM_dispatch;
    end.REQUEST_Interstitial = &REQUEST_Interstitial;
    end.Coupons_used = &OnUsedACupon;
    end.OnLoad();

    completedAnimationHandler.TAG_skeletonObject = &TAG_CompletedBanner;
    // The level end was given this same channel above, so an animation name it raises there
    // reaches this handler. The name has to be in the list below; it is not set to loop.
    completedAnimationHandler.animationEvent = &Skeletal_Completed;
    completedAnimationHandler.animations = {"completed_05"};
    completedAnimationHandler.OnLoad();
}

}  // namespace content
