#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/board/SceneOwner.h"
#include "platform/assets/EventChannel.h"
#include "platform/assets/SharedVariable.h"
#include "platform/assets/StateMachine.h"
#include "platform/assets/TextConstant.h"
#include "platform/core/GameObject.h"
#include "platform/core/ListenerList.h"
#include "platform/core/Object.h"
#include "platform/storage/Protected.h"
#include "services/CV_Logs.h"

namespace platform {
class Button;
class TextLabel;
}  // namespace platform

namespace game {

class PersistentTimer;
class SO_BoardManager;
class SO_DataManager;
class SO_PieceManager;
class SO_TutorialManager;

// What undo, trash and hammer share: the perk's identity, its stored free-use flag and count of
// video uses left, the price of a use (free first, then a coupon, then a rewarded video), the
// cool-down once the video uses are spent, whether the perk may be used now and how its button
// shows it. Each perk adds what a use does.
//
// A rewarded-video answer is taken only while this perk's own request is outstanding, so a
// duplicate or late answer never pays twice; an answer that arrives when the use no longer makes
// sense (another state, nothing to act on) gives the input back and books nothing.
class PerkManager {
public:
    PerkManager();
    virtual ~PerkManager();
    PerkManager(const PerkManager&) = delete;
    PerkManager& operator=(const PerkManager&) = delete;

    platform::IntVariable* CurrentLevel = nullptr;
    platform::Protected<std::string> id;
    platform::Protected<std::string> KEY_usedFree;
    platform::Protected<std::string> KEY_rvUsedCount;
    platform::TextEventChannel* OnRewardedVideoDismiss = nullptr;
    SO_TutorialManager* tutorialManager = nullptr;
    platform::IntVariable* maxRVsInAGame = nullptr;
    platform::TextEventChannel* OnVibration = nullptr;
    platform::TextEventChannel* OnFXSound = nullptr;
    SO_PieceManager* pieceManager = nullptr;
    SO_BoardManager* boardManager = nullptr;
    platform::StateMachine* SUB_FSM = nullptr;
    platform::TextEventChannel* SUBFSM_changeState = nullptr;
    platform::BoolVariable* InputOn = nullptr;
    platform::VoidEventChannel* OnButtonClick = nullptr;
    platform::VoidEventChannel* OnTimerOver = nullptr;
    const platform::TextConstant* TAG_perk = nullptr;
    const platform::TextConstant* TAG_RV = nullptr;
    platform::TextEventChannel* OnRequest_RV = nullptr;
    platform::TextEventChannel* OnReward = nullptr;
    platform::Ref<platform::GameObject> perks;
    platform::Ref<platform::Button> buttonRV;
    platform::Ref<platform::GameObject> buttonRVImage;
    platform::Ref<platform::TextLabel> textCountRV;
    std::int32_t rvCount = 0;
    platform::Protected<bool> usedFree{false};
    platform::Ref<PersistentTimer> timer;
    platform::Ref<platform::GameObject> iconCoupons;
    SO_DataManager* data = nullptr;
    platform::VoidEventChannel* Coupons_used = nullptr;
    platform::TextEventChannel* Coupon_Added_Success = nullptr;

    // The asset's load and unload: its handlers on the channels that are set.
    void OnLoad();
    virtual void OnUnload();

    // The game's load phase. The perk's delayed calls and tweens die with sceneOwner.
    void Load(platform::Ref<const platform::Object> sceneOwner = {});
    // A level's start: the video uses left as stored (not capped).
    void Reset();
    void UpdateStatus();
    bool CanUse() const;
    bool IsUsable() const { return CanUse(); }
    void ButtonClicked();
    // Books and performs a use paid for (or free). False when nothing was booked.
    bool Reward(const std::string& placement);
    void DontReward(const std::string& placement);
    void TimerOver();
    void OnCouponsAdded();
    bool UsedFree() const { return usedFree.get(); }
    // A rewarded video has been asked for and not yet answered.
    bool VideoRequested() const { return videoRequested_; }
    // The perk waits for a tutorial that has not begun (its own, or one it must follow) and is not
    // resting on its cool-down: what its lock badge shows.
    bool WaitsForTutorial() const;

protected:
    virtual const char* Prefix() const = 0;
    // The tutorial step that belongs to this perk, -1 for none.
    virtual int OwnTutorialStep() const { return -1; }
    // The pending-tutorial condition of the availability test.
    virtual bool TutorialsAllow() const = 0;
    // Whether there is anything for a use to act on (a snapshot, a non-empty board).
    virtual bool ActionPossible() const = 0;
    // Extra look-ups of the load phase; true when they found the perk group themselves.
    virtual bool LoadLookups() { return false; }
    virtual void AfterLoad() {}
    virtual void AfterReset() {}
    // What a use does, after it has been paid for.
    virtual void Perform() = 0;

    void Log(const std::string& message, cv::CV_Logs::LOG_COLOR color) const;
    void Command(const char* command) const;
    void Feedback() const;
    void SetInput(bool on) const;
    void ShowPerks(bool show) const;
    void DeselectPiece() const;
    bool CouponsAvailable() const;
    int MaxRVs() const;
    int StoredCount() const;
    void StoreCount(int count) const;
    void WriteCountLabel() const;

    SceneOwner scene_;

private:
    bool RewardFits() const;
    void ReportUse() const;

    bool videoRequested_ = false;
    std::vector<platform::Subscription> handlers_;
};

}  // namespace game
