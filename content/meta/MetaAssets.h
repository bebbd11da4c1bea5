#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "content/meta/ConsentPrivacyOptions.h"
#include "content/meta/PerksAssets.h"
#include "content/meta/RateAssets.h"
#include "game/meta/CV_Sprite.h"
#include "game/meta/CV_Texture.h"
#include "game/meta/SO_DataManager.h"
#include "game/meta/SO_FeedbackManager.h"
#include "game/meta/SO_SkinManager.h"
#include "game/ui/SO_FinishGameManager.h"
#include "game/ui/SO_SettingsManager.h"
#include "game/ui/SO_SkeletalAnimationHandler.h"
#include "platform/assets/EventChannel.h"
#include "platform/assets/SharedVariable.h"
#include "platform/assets/TextConstant.h"
#include "platform/assets/ValueList.h"
#include "platform/render/Sprite.h"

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

    // --- skins: the list in its default order and the list the game uses, which a remote order
    // ("skinsOrder", indices into the default order) may rearrange before the game scene starts
    static constexpr int kSkinCount = 12;
    game::CV_TextureValueList skinsList{SkinTextures()};
    game::CV_TextureValueList skinsToUse{skinsList.startContent()};
    // The identity order by default: remote configuration takes an empty initial value for a
    // configuration fault.
    platform::StringVariable skinsOrder{"skinsOrder", IdentityOrder(kSkinCount)};
    // The default look's image ("skin_default").
    std::shared_ptr<const platform::Sprite> defaultSkinImage;

    // --- feedback: the music channel is a one-shot request like the sound and haptics ones (a
    // listener that registers later must not start an old track); a switch flipped
    platform::TextEventChannel OnMusic{"OnMusic", 0};
    platform::VoidEventChannel OnUpdateFeedbackStatus{"OnUpdateFeedbackStatus"};
    platform::TextConstant TAG_feedbackFX{"FeedbackFX"};
    platform::TextConstant TAG_feedbackVibration{"FeedbackVibration"};
    platform::TextConstant TAG_feedbackMusic{"FeedbackMusic"};

    // --- the top row's settings and gallery buttons
    platform::VoidEventChannel OnSettingsButtonClick{"OnSettingsButtonClick"};
    platform::VoidEventChannel OnOpenSkinsGallery{"OnOpenSkinsGallery"};
    platform::TextConstant TAG_BTSettings{"BTSettings"};
    platform::TextConstant TAG_BTGallery{"BTGallery"};

    // --- the settings panel: its parts' tags, the switch icons (item 0 off, item 1 on) and the
    // addresses, which are settings
    platform::TextConstant TAG_settingsCountainer{"SettingsContainer"};
    platform::TextConstant TAG_settings{"Settings"};
    platform::TextConstant TAG_settings_fx{"SettingsFX"};
    platform::TextConstant TAG_settings_infos{"SettingsInfos"};
    platform::TextConstant TAG_settings_moregames{"SettingsMoreGames"};
    platform::TextConstant TAG_settings_music{"SettingsMusic"};
    platform::TextConstant TAG_settings_privacy{"SettingsPrivacy"};
    platform::TextConstant TAG_settings_terms{"SettingsTerms"};
    platform::TextConstant TAG_settings_vibration{"SettingsVibration"};
    game::CV_SpriteValueList sprites_fx{SwitchIcons("fx")};
    game::CV_SpriteValueList sprites_music{SwitchIcons("music")};
    game::CV_SpriteValueList sprites_vibration{SwitchIcons("vibration")};
    static constexpr std::string_view kLinkPrivacyPolicy = "links.privacyPolicy";
    static constexpr std::string_view kLinkTerms = "links.terms";
    static constexpr std::string_view kLinkMoreGamesIos = "links.moreGamesIos";
    static constexpr std::string_view kLinkMoreGamesAndroid = "links.moreGamesAndroid";
    platform::TextConstant LINK_PRIVACY{Link(kLinkPrivacyPolicy, "https://example.com/slicefit/privacy")};
    platform::TextConstant LINK_TERMS{Link(kLinkTerms, "https://example.com/slicefit/terms")};
    platform::TextConstant LINK_MOREGAMES_IOS{
        Link(kLinkMoreGamesIos, "https://example.com/slicefit/more-games/ios")};
    platform::TextConstant LINK_MOREGAMES_AOS{
        Link(kLinkMoreGamesAndroid, "https://example.com/slicefit/more-games/android")};
    // The privacy button asks the consent flow, which also takes both addresses from here.
    ConsentPrivacyOptions privacyOptions{LINK_PRIVACY, LINK_TERMS};

    // --- the level end: one-shot requests, so a late listener never replays an old one (a
    // replayed interstitial request would show a second ad); the parts' tags on "GameUI"
    platform::TextEventChannel REQUEST_Interstitial{"REQUEST_Interstitial", 0};
    platform::TextEventChannel Skeletal_Completed{"Skeletal_Completed", 0};
    platform::TextConstant TAG_win{"WinScreen"};
    platform::TextConstant TAG_lose{"LoseScreen"};
    platform::TextConstant TAG_newSkin{"NewSkin"};
    platform::TextConstant TAG_percComplation{"PercComplation"};
    platform::TextConstant TAG_completed{"Completed"};
    platform::TextConstant TAG_buttonClaim{"ButtonClaim"};
    platform::TextConstant TAG_buttonClaimDeactivated{"ButtonClaimDeactivated"};
    platform::TextConstant TAG_buttonClaimCoupons{"ButtonClaimCoupons"};
    platform::TextConstant TAG_WinBTContinue{"WinBTContinue"};
    platform::TextConstant TAG_ui3Dpreview{"UI3DPreview"};
    platform::TextConstant TAG_UI2DprogressPreview{"UI2DProgressPreview"};
    platform::TextConstant TAG_step1{"SkinStep1"};
    platform::TextConstant TAG_step2{"SkinStep2"};
    platform::TextConstant TAG_step3{"SkinStep3"};
    platform::TextConstant TAG_CompletedBanner{"CompletedBanner"};

    // --- the coupon store: its packs' product ids, in the order the store screen lists them
    std::vector<std::string> storeProducts{"cou_XS", "cou_S", "cou_M", "cou_L", "cou_XL"};

    // --- the rating prompt
    RateAssets rate;

    // --- managers
    game::SO_DataManager dataManager;
    game::SO_SkinManager skinManager;
    game::SO_FeedbackManager feedbackManager;
    game::SO_SettingsManager settingsManager;
    // Plays what the board and the level end name on the game wing's avatar channel.
    game::SO_SkeletalAnimationHandler avatarAnimationHandler;
    // The perks, the tutorial and the rewarded-video stand-in; last, since they use the above.
    PerksAssets perks;
    // After the perks: it hears their reward channel.
    game::SO_FinishGameManager finishGameManager;
    game::SO_SkeletalAnimationHandler completedAnimationHandler;

private:
    static std::vector<game::CV_Texture> SkinTextures();
    // "0,1,...,count-1".
    static std::string IdentityOrder(int count);
    static std::vector<game::CV_Sprite> SwitchIcons(std::string_view name);
    // The setting's value, its default registered first.
    static std::string Link(std::string_view key, std::string_view placeholder);
    void ConfigureDataManager(GameAssets& game);
    void ConfigureAvatar(GameAssets& game);
    void ConfigureSkins(GameAssets& game);
    void ConfigureFeedback(GameAssets& game);
    void ConfigureSettings(GameAssets& game);
    void ConfigureLevelEnd(GameAssets& game);
};

}  // namespace content
