/*
 * Empties every event list of the hub; a list added to the class needs its own line in Reset.
 */
#include "mediation/VORA_EventsManager.h"

namespace vora {

// The listening flags in VORA_Listeners are separate and must go back too: with one still true,
// its Register method returns early and the emptied list gets no handler. A raise already running
// still finishes on the list it read.
void VORA_EventsManager::Reset() {
    SdkInitializedTriggered.Clear();
    VORAInitializedTriggered.Clear();
    BannerLoadedTriggered.Clear();
    BannerFailedTriggered.Clear();
    BannerShowTriggered.Clear();
    BannerHideTriggered.Clear();
    BannerDestroyTriggered.Clear();
    BannerPaidTriggered.Clear();
    InterstitialStartTriggered.Clear();
    InterstitialLoadedTriggered.Clear();
    InterstitialFailedTriggered.Clear();
    InterstitialClosedTriggered.Clear();
    InterstitialPaidTriggered.Clear();
    InterstitialShowedTriggered.Clear();
    InterstitialDestroyTriggered.Clear();
    RewardedVideoStartedTriggered.Clear();
    RewardedVideoLoadedTriggered.Clear();
    RewardedVideoFailedTriggered.Clear();
    RewardedVideoShowTriggered.Clear();
    RewardedVideoRewardTriggered.Clear();
    RewardedVideoClosedTriggered.Clear();
    RewardedVideoPaidTriggered.Clear();
    AddInterstitialToBufferTriggered.Clear();
    AddRewardedVideoToBufferTriggered.Clear();
    InterstitialsLoadRequestCompletedTriggered.Clear();
    RewardedVideosLoadRequestCompletedTriggered.Clear();
}

}  // namespace vora
