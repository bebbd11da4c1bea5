#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "game/meta/AdsRemoval.h"
#include "platform/assets/EventChannel.h"
#include "platform/assets/SharedVariable.h"
#include "platform/assets/ValueList.h"
#include "platform/core/ListenerList.h"
#include "platform/storage/Protected.h"

namespace game {

// How a reward the player asked for is paid.
enum class RewardPayment {
    Coupon,      // a coupon is owned: the caller grants and spends one
    EditorPass,  // no coupon, in the editor: granted without a video
    Video,       // no coupon: a rewarded video is requested
};

// What the player has earned: coupons, the level reached, the equipped skin and the owned skins.
// They live in the tamper-resistant preferences and are mirrored into shared variables and a
// value list that the rest of the game reads; they change only through this asset's channel
// handlers (a won level, a skin equipped or added, coupons bought or spent). Main thread only.
class SO_DataManager {
public:
    static constexpr const char* kPrefix = "CV_DataManager: ";

    SO_DataManager();
    ~SO_DataManager();
    SO_DataManager(const SO_DataManager&) = delete;
    SO_DataManager& operator=(const SO_DataManager&) = delete;

    // Preference keys (asset data).
    platform::Protected<std::string> KEY_coupons;
    platform::Protected<std::string> KEY_savedLevel;
    platform::Protected<std::string> KEY_currentSkin;
    platform::Protected<std::string> KEY_collectedSkins;
    // The tamper-resistant boolean set by every purchase: the player has bought the ads off.
    platform::Protected<std::string> KEY_noAdsBought;

    // Heard.
    platform::IntEventChannel* OnUpgradeLevel = nullptr;
    platform::IntEventChannel* OnEquipSkin = nullptr;
    platform::IntEventChannel* OnAddANewSkin = nullptr;
    platform::IntEventChannel* OnCouponAdded = nullptr;
    platform::VoidEventChannel* OnUsedACupon = nullptr;

    platform::IntVariable* currentLevelIndex = nullptr;
    // Always currentLevelIndex + 1.
    platform::IntVariable* currentLevel = nullptr;
    // -1 is the default look.
    platform::IntVariable* currentSkinIndex = nullptr;
    // In the order the skins were acquired.
    platform::ValueList<int>* currentCollectionSkins = nullptr;

    // Raised.
    platform::VoidEventChannel* SNG_ACH_Unlocked = nullptr;
    platform::VoidEventChannel* SNG_LVL_Completed = nullptr;
    platform::TextEventChannel* CV_OnCouponAdded_SUCCESS = nullptr;
    platform::TextEventChannel* CV_OnCouponInit = nullptr;
    platform::TextEventChannel* CV_OnCouponRemove = nullptr;
    platform::VoidEventChannel* CV_ADS_RequestNOAds = nullptr;

    // Set by the first load; from then on the in-memory coupon count is trusted.
    bool loaded = false;
    // The purchase amounts that are taken; any other grant is dropped.
    std::vector<std::int32_t> couponsToAddList;
    platform::Protected<std::int32_t> coupons{0};

    // Removes banner and interstitials; none until the mediation's manager is wired in.
    AdsRemoval* adsRemoval = nullptr;
    // Whether the player still gets a banner or interstitials (the mediation's status); unset
    // reads as no, which is what the status holds before the mediation has started.
    std::function<bool()> adsStillOn;

    // The asset's load and unload: its handlers on the heard channels.
    void OnLoad();
    void OnUnload();

    // The game's load phase: coupons, level, skin and owned skins from the preferences.
    void LoadData();
    // The count as decimal text, read again from the preferences.
    std::string GetCoupons();
    // At least one coupon is owned.
    bool CanUseCoupon();
    // The one choice every paid reward makes: a coupon when one is owned, the editor's free
    // pass, else a video. No data means no coupon.
    static RewardPayment ChoosePayment(SO_DataManager* data);

    void UpgradeLevel(int newLevel);
    void EquipSkin(int skinIndex);
    void AddANewSkin(int newSkinIndex);
    void RemoveACupon();
    void AddCoupons(int toAdd);

private:
    bool areCouponAvailable();
    // The owned-list text of a collection holding every index below max.
    static std::string everythingCollected(int max);

    // Stored values, with out-of-range values read as 0.
    std::int32_t StoredCoupons() const;
    std::int32_t StoredLevelIndex() const;
    static std::string JoinSkins(const std::vector<int>& skins);

    std::vector<platform::Subscription> handlers_;
};

}  // namespace game
