#include "game/meta/SO_DataManager.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <limits>
#include <optional>
#include <string_view>

#include "platform/log/AsciiText.h"
#include "platform/storage/Application.h"
#include "platform/storage/SecurePrefs.h"
#include "platform/storage/TextForms.h"
#include "services/CV_Logs.h"

namespace game {
namespace {

using cv::CV_Logs;
using Color = CV_Logs::LOG_COLOR;

constexpr std::int32_t kInt32Max = std::numeric_limits<std::int32_t>::max();
// The owned-list text is shown in an error at most this long.
constexpr std::size_t kShownListChars = 80;

std::string Text(std::int64_t value) {
    return platform::TextForms::Int(value);
}

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())) != 0) {
        text.remove_prefix(1);
    }
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())) != 0) {
        text.remove_suffix(1);
    }
    return text;
}

// Every piece between commas, or nullopt when one of them is not a 32-bit decimal number.
std::optional<std::vector<int>> ParseSkins(std::string_view text) {
    std::vector<int> skins;
    while (true) {
        // For "3, 7" the first pass parses "3" and cuts off "3,"; the second finds no comma, so
        // substr takes the whole rest, which is trimmed to "7", and the result is {3, 7}.
        const std::size_t comma = text.find(',');
        const auto number = platform::TextForms::ParseInt32(Trimmed(text.substr(0, comma)));
        if (!number) {
            return std::nullopt;
        }
        skins.push_back(*number);
        // This test must come before the cut below: npos + 1 wraps to 0, so nothing would be
        // removed and the last piece would be parsed forever.
        if (comma == std::string_view::npos) {
            return skins;
        }
        text.remove_prefix(comma + 1);
    }
}

// A stored text as it may go into the log: cut short, and with every byte that is not printable
// ASCII written as \xNN, so a damaged value cannot break the log line or the terminal.
std::string Shown(std::string_view text) {
    std::string out;
    // The limit counts input bytes, so 80 unprintable ones give 320 characters of output. Reading
    // them as unsigned keeps %02X at two digits.
    for (unsigned char c : text.substr(0, kShownListChars)) {
        if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else {
            // Room for the backslash, the x, two hex digits and the terminating zero.
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
            out += escaped;
        }
    }
    return out;
}

}  // namespace

SO_DataManager::SO_DataManager() : couponsToAddList{10, 25, 50, 120, 300, 500} {}

SO_DataManager::~SO_DataManager() {
    OnUnload();
}

void SO_DataManager::OnLoad() {
    // Dropping the old handles first keeps a repeated load from registering a handler twice, which
    // would spend two coupons for one use.
    OnUnload();
    CV_Logs::Log("Register listeners", kPrefix, Color::YELLOW);
    if (OnUpgradeLevel != nullptr) {
        handlers_.push_back(OnUpgradeLevel->Register(
            std::function<void(const int&)>([this](int level) { UpgradeLevel(level); })));
    }
    if (OnEquipSkin != nullptr) {
        handlers_.push_back(
            OnEquipSkin->Register(std::function<void(const int&)>([this](int skin) { EquipSkin(skin); })));
    }
    if (OnAddANewSkin != nullptr) {
        handlers_.push_back(OnAddANewSkin->Register(
            std::function<void(const int&)>([this](int skin) { AddANewSkin(skin); })));
    }
    if (OnUsedACupon != nullptr) {
        handlers_.push_back(OnUsedACupon->Register([this] { RemoveACupon(); }));
    }
    if (OnCouponAdded != nullptr) {
        handlers_.push_back(OnCouponAdded->Register(
            std::function<void(const int&)>([this](int amount) { AddCoupons(amount); })));
    }
}

void SO_DataManager::OnUnload() {
    if (handlers_.empty()) {
        return;
    }
    CV_Logs::Log("Unregister listeners", kPrefix, Color::RED);
    handlers_.clear();
}

std::int32_t SO_DataManager::StoredCoupons() const {
    // A count below 0 can only come from a fault elsewhere; spending from it must not go further
    // down, and granting must start from nothing.
    return std::max(platform::SecurePrefs::GetInt(KEY_coupons.get(), 0), 0);
}

std::int32_t SO_DataManager::StoredLevelIndex() const {
    const std::int32_t stored = platform::SecurePrefs::GetInt(KEY_savedLevel.get(), 0);
    // The level shown is index + 1, so the largest index has no level.
    if (stored < 0 || stored == kInt32Max) {
        CV_Logs::Error("stored level index " + Text(stored) + " is out of range, level 1 is used", kPrefix);
        // Only the value handed out is replaced. The stored one stays as it is until UpgradeLevel
        // next accepts a level and writes over it.
        return 0;
    }
    return stored;
}

std::string SO_DataManager::JoinSkins(const std::vector<int>& skins) {
    std::string text;
    // Writes the form that ParseSkins reads back: {3, 7} becomes "3,7". An empty list gives an
    // empty text, which LoadData takes as no skins.
    for (std::size_t i = 0; i < skins.size(); ++i) {
        if (i > 0) {
            text += ",";
        }
        text += Text(skins[i]);
    }
    return text;
}

void SO_DataManager::LoadData() {
    loaded = true;
    coupons = StoredCoupons();
    if (CV_OnCouponInit != nullptr) {
        CV_OnCouponInit->Raise(Text(coupons.get()));
    }
    CV_Logs::Log("Initialize Variables", kPrefix, Color::YELLOW);
    if (currentCollectionSkins != nullptr) {
        currentCollectionSkins->Clear();
    }
    const std::int32_t index = StoredLevelIndex();
    if (currentLevelIndex != nullptr) {
        currentLevelIndex->SetValue(index);
    }
    if (currentLevel != nullptr) {
        currentLevel->SetValue(index + 1);
    }
    if (currentSkinIndex != nullptr) {
        currentSkinIndex->SetValue(platform::SecurePrefs::GetInt(KEY_currentSkin.get(), -1));
    }

    const std::string list = platform::SecurePrefs::GetString(KEY_collectedSkins.get(), "");
    if (platform::ascii::IsBlank(list)) {
        return;
    }
    const auto skins = ParseSkins(list);
    if (!skins) {
        CV_Logs::Error("Error parsing collected skins list: " + Shown(list), kPrefix);
        return;
    }
    if (currentCollectionSkins != nullptr) {
        for (int skin : *skins) {
            currentCollectionSkins->Add(skin);
        }
    }
}

std::string SO_DataManager::GetCoupons() {
    // Also refreshes the count in memory, but leaves loaded alone.
    coupons = StoredCoupons();
    return Text(coupons.get());
}

bool SO_DataManager::CanUseCoupon() {
    return areCouponAvailable();
}

RewardPayment SO_DataManager::ChoosePayment(SO_DataManager* data) {
    if (data != nullptr && data->CanUseCoupon()) {
        return RewardPayment::Coupon;
    }
    if (platform::Application::isEditor()) {
        return RewardPayment::EditorPass;
    }
    return RewardPayment::Video;
}

bool SO_DataManager::areCouponAvailable() {
    if (!loaded) {
        // Until the first load the count in memory may be stale, so it is read from the
        // preferences on each call.
        coupons = StoredCoupons();
    }
    return coupons.get() > 0;
}

std::string SO_DataManager::everythingCollected(int max) {
    std::vector<int> all;
    for (int i = 0; i < max; ++i) {
        all.push_back(i);
    }
    return JoinSkins(all);
}

void SO_DataManager::UpgradeLevel(int newLevel) {
    // In 64 bits: the level after the largest one is no 32-bit level, so it is refused.
    const std::int64_t level = currentLevel != nullptr ? currentLevel->Value() : 1;
    // Only the next level up is accepted: at level 4, a request for 5 passes, while 4 and 6 are
    // refused.
    if (std::int64_t{newLevel} != level + 1) {
        CV_Logs::Error("Error on upgrade level!!!", kPrefix);
        return;
    }
    const std::int64_t stored = StoredLevelIndex();
    // The shared variable must also agree with the preferences: level 4 needs a stored index of 3.
    // A variable that has drifted from the stored progress therefore cannot be used to write a new
    // level.
    if (level != stored + 1) {
        CV_Logs::Error("can't update level:trying update to " + Text(newLevel) + " the current level " +
                           Text(stored + 1),
                       kPrefix);
        return;
    }
    if (SNG_LVL_Completed != nullptr) {
        SNG_LVL_Completed->Raise();
    }
    CV_Logs::Log("CAN update level:from " + Text(stored + 1) + " to " + Text(newLevel), kPrefix, Color::NONE);
    if (currentLevel != nullptr) {
        currentLevel->SetValue(newLevel);
    }
    if (currentLevelIndex != nullptr) {
        currentLevelIndex->SetValue(newLevel - 1);
    }
    // The preference holds the index, not the level, so reaching level 5 stores 4.
    platform::SecurePrefs::SetInt(KEY_savedLevel.get(), newLevel - 1);
}

void SO_DataManager::EquipSkin(int skinIndex) {
    // Without a collection no skin counts as owned, so every request is refused. Index -1, the
    // default look, is refused too unless the collection holds it.
    if (currentCollectionSkins == nullptr || !currentCollectionSkins->Contains(skinIndex)) {
        CV_Logs::Error("can't equip skin with index " + Text(skinIndex) + " Not found in colleted item list",
                       kPrefix);
        return;
    }
    if (currentSkinIndex != nullptr && currentSkinIndex->Value() == skinIndex) {
        CV_Logs::Log("No need Equip because current skin is already this one!!!", "", Color::NONE);
        return;
    }
    CV_Logs::Log("can Equip with skin with index " + Text(skinIndex), kPrefix, Color::NONE);
    if (currentSkinIndex != nullptr) {
        currentSkinIndex->SetValue(skinIndex);
    }
    platform::SecurePrefs::SetInt(KEY_currentSkin.get(), skinIndex);
}

void SO_DataManager::AddANewSkin(int newSkinIndex) {
    if (currentCollectionSkins == nullptr) {
        return;
    }
    if (currentCollectionSkins->Contains(newSkinIndex)) {
        CV_Logs::Error("can't add skin with index  " + Text(newSkinIndex) +
                           " to the collection because is  Already On It!!!",
                       kPrefix);
        return;
    }
    CV_Logs::Log("can add skin with index " + Text(newSkinIndex) + " to the collection !!!", kPrefix,
                 Color::NONE);
    if (SNG_ACH_Unlocked != nullptr) {
        SNG_ACH_Unlocked->Raise();
    }
    // The skin has to be in the collection before the next two steps: JoinSkins writes out the
    // whole list, and EquipSkin refuses an index it does not find there.
    currentCollectionSkins->Add(newSkinIndex);
    platform::SecurePrefs::SetString(KEY_collectedSkins.get(), JoinSkins(currentCollectionSkins->list()));
    EquipSkin(newSkinIndex);
}

void SO_DataManager::RemoveACupon() {
    // Before the first load the count in memory is not the player's: spending from it would
    // store 0 over the coupons they own.
    if (!loaded) {
        coupons = StoredCoupons();
    }
    // With no coupons left the count stays at 0, and that 0 is still stored and announced.
    const std::int32_t left = std::max(coupons.get() - 1, 0);
    coupons = left;
    platform::SecurePrefs::SetInt(KEY_coupons.get(), left);
    if (CV_OnCouponRemove != nullptr) {
        CV_OnCouponRemove->Raise(Text(left));
    }
}

void SO_DataManager::AddCoupons(int toAdd) {
    if (std::find(couponsToAddList.begin(), couponsToAddList.end(), toAdd) == couponsToAddList.end()) {
        return;
    }
    // Bought coupons are never lost to a wrap-around: the count stops at the largest 32-bit number.
    const std::int32_t total =
        static_cast<std::int32_t>(std::min<std::int64_t>(std::int64_t{StoredCoupons()} + toAdd, kInt32Max));
    platform::SecurePrefs::SetInt(KEY_coupons.get(), total);
    // In the same save as the coupons: the ad data file is not the only record of the purchase.
    platform::SecurePrefs::SetBool(KEY_noAdsBought.get(), true);
    // Paid for: on disk at once, not at the next pause or quit.
    platform::SecurePrefs::Save();
    if (adsStillOn && adsStillOn()) {
        if (adsRemoval != nullptr) {
            adsRemoval->DestroyBanner();
            adsRemoval->DestroyInterstitial();
        } else {
            CV_Logs::Error("can't remove the ads: nothing to remove them with", kPrefix);
        }
    }
    coupons = total;
    if (loaded) {
        if (CV_OnCouponAdded_SUCCESS != nullptr) {
            CV_OnCouponAdded_SUCCESS->Raise(Text(total));
        }
        if (CV_ADS_RequestNOAds != nullptr) {
            CV_ADS_RequestNOAds->Raise();
        }
    }
}

}  // namespace game
