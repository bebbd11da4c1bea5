/*
 * Checks when the observer forwards engine pauses to LevelPlay, what it takes down when disabled,
 * and how its static instance behaves with duplicates and destroyed objects. The tests create the
 * observer as a component, step frames so that the engine can run its callbacks, then compare
 * listening flags, the SDK event log or the error log with expected values. Where listeners
 * matter, they are subscribed before the observer is made, so a flag that changes afterwards shows
 * the observer's doing.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "mediation/LEVELPLAY_Ad_Listeners.h"
#include "mediation/MAX_Ad_Listeners.h"
#include "mediation/Status.h"
#include "mediation/VORA_Listeners.h"
#include "mediation/VORA_Loader.h"
#include "mediation/VORA_Observer.h"
#include "platform/core/GameObject.h"
#include "tests/mediation/PackageFixture.h"

namespace vora {
namespace {

using SdkList = std::optional<std::vector<VORA_SDKs>>;
constexpr VORA_SDKs M = VORA_SDKs::MAX;
constexpr VORA_SDKs L = VORA_SDKs::LEVELPLAY;

class ObserverTest : public test::PackageFixture {
protected:
    // The component lives with its game object, so the returned reference is valid only until that
    // object is destroyed.
    static VORA_Observer& MakeObserver() {
        return platform::GameObject::Create("VORA_Observer").AddComponent<VORA_Observer>();
    }
    // Every SDK and package group the observer's tear-down takes away, subscribed.
    void ListenEverywhere() {
        UseBoth();
        Status::bannerSDK = VORA_SDKs::MAX;
        MAX_Ad_Listeners::Register_Listeners_Banner();
        MAX_Ad_Listeners::Register_Listeners_Interstitial();
        MAX_Ad_Listeners::Register_Listeners_RewardedVideo();
        // The loader's static handle is filled first, so that the registration after it finds an
        // interstitial object.
        VORA_Loader::levelplay_interstitialAd =
            std::make_shared<platform::sdk::levelplay::LevelPlayInterstitialAd>("i");
        LEVELPLAY_Ad_Listeners::Register_Listeners_Interstitial();
        VORA_Listeners::Register_Listeners_Banner();
        VORA_Listeners::Register_Listeners_Interstitial();
        VORA_Listeners::Register_Listeners_RewardedVideo();
        StepFrames(2);
    }
    // The order is fixed: three MAX flags, two LevelPlay flags, three package flags. Tests compare
    // the result with a vector of 8 equal values, so a flag added here means changing that number
    // there too.
    static std::vector<bool> Listening() {
        return {MAX_Ad_Listeners::listening_banner,
                MAX_Ad_Listeners::listening_interstitial,
                MAX_Ad_Listeners::listening_rewardedVideo,
                LEVELPLAY_Ad_Listeners::listening_impressions,
                LEVELPLAY_Ad_Listeners::listening_interstitial,
                VORA_Listeners::listening_banner,
                VORA_Listeners::listening_interstitial,
                VORA_Listeners::listening_rewardedVideo};
    }
};

// LevelPlay hears of a pause when it is in Status::VORA_SDKs and also serves at least one ad type.
// Neither half is enough: with M and L listed but M serving everything there is no call, and with
// L serving all three types but only M listed there is none either.
TEST_F(ObserverTest, PauseReachesLevelPlayOnlyWhileItServesAnAdType) {
    struct Case {
        const char* name;
        SdkList sdks;
        VORA_SDKs banner;
        SdkList interstitial;
        SdkList rewarded;
        bool forwarded;
    };
    // After the name come the listed SDKs, the banner SDK, the interstitial list, the rewarded
    // list and whether calls are expected. A missing list has to count as serving nothing.
    const Case cases[] = {
        {"max only", {{M}}, M, {{M}}, {{M}}, false},
        {"levelplay listed, serving nothing", {{M, L}}, M, {{M}}, {{M}}, false},
        {"levelplay listed, lists missing", {{M, L}}, VORA_SDKs::NONE, std::nullopt, std::nullopt, false},
        {"levelplay rewarded only", {{M, L}}, M, {{M}}, {{L}}, true},
        {"levelplay interstitial only", {{M, L}}, VORA_SDKs::NONE, {{L}}, std::nullopt, true},
        {"levelplay banner only", {{L}}, L, std::nullopt, std::nullopt, true},
        {"levelplay serving but not listed", {{M}}, L, {{L}}, {{L}}, false},
        {"no sdk list", std::nullopt, L, {{L}}, {{L}}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // gtest has already run SetUp, so each case first tears down what stands and then builds
        // anew; the last case is torn down by gtest. The exact comparison below relies on the log
        // starting empty for each case.
        TearDown();
        SetUp();
        Status::VORA_SDKs = c.sdks;
        Status::bannerSDK = c.banner;
        Status::interstitialSDKs = c.interstitial;
        Status::rewardedVideoSDKs = c.rewarded;
        MakeObserver();
        StepFrames(1);
        // A frame passes in each state, so the pause and the resume arrive as separate changes and
        // a forwarding observer makes two calls.
        engine().SetPaused(true);
        StepFrames(1);
        engine().SetPaused(false);
        StepFrames(1);
        EXPECT_EQ(SdkCalls({"OnApplicationPause"}),
                  c.forwarded ? (std::vector<std::string>{"levelplay.OnApplicationPause",
                                                          "levelplay.OnApplicationPause"})
                              : std::vector<std::string>{});
        if (c.forwarded) {
            std::vector<std::string> flags;
            for (const auto& e : platform::sdk::EventLog::Events("levelplay")) {
                if (e.call == "OnApplicationPause") {
                    flags.push_back(e.args.dump());
                }
            }
            // Two calls alone could also be two pauses; the arguments show that the pause came
            // first and the resume second.
            EXPECT_EQ(flags, (std::vector<std::string>{R"({"paused":true})", R"({"paused":false})"}));
        }
    }
}

TEST_F(ObserverTest, DisablingTheLiveObserverUnsubscribesEverySdkAndPackageListener) {
    ListenEverywhere();
    // Proves the flags were on beforehand; otherwise eight false values at the end could mean that
    // nothing was ever subscribed.
    ASSERT_EQ(Listening(), std::vector<bool>(8, true));
    VORA_Observer& observer = MakeObserver();
    StepFrames(1);
    // Deactivating the object disables its component, which sets off the tear-down. The frames
    // after it leave time for the object itself to be removed.
    observer.gameObject().SetActive(false);
    StepFrames(2);
    EXPECT_EQ(Listening(), std::vector<bool>(8, false));
    // The LevelPlay interstitial object went with its listeners.
    EXPECT_EQ(VORA_Loader::levelplay_interstitialAd, nullptr);
    // And the observer's object went too.
    EXPECT_EQ(platform::GameObject::Find("VORA_Observer"), nullptr);
    EXPECT_EQ(VORA_Observer::Instance.get(), nullptr);
    EXPECT_EQ(Errors(), std::vector<std::string>{});
}

// The tear-down has to be tied to being the live instance: a duplicate that ran it while going
// away would silence the first observer's listeners.
TEST_F(ObserverTest, ADuplicateRemovesItselfAndTakesNoListenersWithIt) {
    ListenEverywhere();
    VORA_Observer& first = MakeObserver();
    StepFrames(1);
    MakeObserver();
    StepFrames(3);
    EXPECT_EQ(VORA_Observer::Instance.get(), &first);
    EXPECT_EQ(Listening(), std::vector<bool>(8, true));
    EXPECT_EQ(Errors(), std::vector<std::string>{});
}

// The handle has to read as null once the object is destroyed, without the test resetting it.
TEST_F(ObserverTest, InstanceIsALiveHandle) {
    VORA_Observer& first = MakeObserver();
    StepFrames(1);
    ASSERT_EQ(VORA_Observer::Instance.get(), &first);
    platform::GameObject::Destroy(first.gameObject());
    StepFrames(1);
    EXPECT_EQ(VORA_Observer::Instance.get(), nullptr);
    // The next observer is the live one, not a duplicate of a gone one.
    VORA_Observer& second = MakeObserver();
    StepFrames(1);
    EXPECT_EQ(VORA_Observer::Instance.get(), &second);
    // Finding the object by name shows that the second observer did not remove itself.
    EXPECT_NE(platform::GameObject::Find("VORA_Observer"), nullptr);
}

// No scene is loaded here; the test checks the flag that marks the object as kept across loads.
TEST_F(ObserverTest, ObserverSurvivesSceneLoads) {
    VORA_Observer& observer = MakeObserver();
    StepFrames(1);
    EXPECT_TRUE(observer.gameObject().persistent());
}

}  // namespace
}  // namespace vora
