/*
 * Tests the fair-play gate, which counts missed interstitials in SecurePrefs and brings up a
 * blocking screen once a threshold is reached, and that screen's retry button. The fixture wires a
 * gate to event channels it owns, so a test acts by raising "ad not ready" or "ad showed" and then
 * reads the stored count and the screen's state. Connectivity is answered by a replaced static
 * callback, and mediation is set through the static Status fields. Because so much state is static
 * or stored, table tests run TearDown and SetUp before each case and change settings after SetUp
 * and before MakeGate.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "mediation/IDs.h"
#include "mediation/MainThreadDispatcher.h"
#include "mediation/Status.h"
#include "mediation/VORA_Manager.h"
#include "platform/assets/EventChannel.h"
#include "platform/core/GameObject.h"
#include "platform/core/Resources.h"
#include "platform/sdk/max/MaxSdk.h"
#include "platform/storage/Application.h"
#include "platform/storage/SecurePrefs.h"
#include "services/CV_Fairplay.h"
#include "services/CV_FairplayUI.h"
#include "tests/support/EngineFixture.h"

namespace cv {
namespace {

using platform::GameObject;
using platform::LogSeverity;
using platform::SecurePrefs;
using vora::Status;
using vora::VORA_SDKs;

// The gate as the content makes it, its screen with a "still no ad" line that only the after-check
// event brings up; connectivity is answered by the test.
class FairplayTest : public platform::test::EngineFixture {
protected:
    // Also called by hand between the cases of one test, so a field added to the fixture that a
    // case may change needs its starting value here too.
    void SetUp() override {
        EngineFixture::SetUp();
        vora::IDs::SetIDs(vora::VORA_IDsConfig::FromSettings());
        vora::MainThreadDispatcher::Create();
        Status::bannerSDK = VORA_SDKs::MAX;
        Status::interstitialSDKs = {{VORA_SDKs::MAX}};
        // Cases of one test run through TearDown/SetUp, so everything a case may change starts again.
        SecurePrefs::DeleteKey("adsMissedCounter");
        SecurePrefs::DeleteKey("unfairUser");
        settings = CV_FairplaySettings{};
        answer = true;
        checks = 0;
        afterChecks = 0;
        reloads.clear();
        gate = nullptr;
        ui = nullptr;
        still = nullptr;
        settings.logsOn = true;
        // Called with the screen's object when the gate builds its screen, so ui and still stay
        // null until then. The locals hide the members of the same names, hence the this-> on the
        // last two lines.
        settings.templateUI = [this](GameObject& screen) {
            GameObject& still = GameObject::Create("StillNoAd", &screen.transform());
            CV_FairplayUI& ui = screen.AddComponent<CV_FairplayUI>();
            ui.notActiveObjectsOnEnable = {still};
            ui.CV_ReloadAD = &reloadAd;
            this->ui = &ui;
            this->still = &still;
        };
        CV_Fairplay::checkInternetConnection = [this](platform::Component&, std::function<void(bool)> done) {
            ++checks;
            // An empty answer never calls done, which leaves the check pending as if it were still
            // running; the request is counted in either case.
            if (answer) {
                done(*answer);
            }
        };
        // Stands in for the content's reaction to the event: it reveals the "still no ad" line.
        // The event may come before a screen exists, so still is tested for null.
        afterCheckSub = afterCheck.Register([this] {
            ++afterChecks;
            if (still != nullptr) {
                still->SetActive(true);
            }
        });
        reloadSub = reloadAd.Register([this](const std::string& p) { reloads.push_back(p); });
    }

    CV_Fairplay& MakeGate() {
        // The scope stays open until the function returns, so the gate's settings and channels are
        // assigned within it.
        platform::BuildScope scope;
        GameObject& object = GameObject::Create("CV_Fairplay");
        CV_Fairplay& made = object.AddComponent<CV_Fairplay>();
        made.settings = &settings;
        made.CV_AdNotReady = &adNotReady;
        made.CV_AD_Showed = &adShowed;
        made.CV_Fairplay_ADNotAvailableAfterCheck = &afterCheck;
        // gate follows the latest call. After a second MakeGate in one test, ScreenUp looks at the
        // second gate, not the first.
        gate = &made;
        return made;
    }

    // Needs a gate from MakeGate. A screen that has not been built yet counts as down, and so does
    // one whose parent is inactive.
    bool ScreenUp() const {
        const GameObject* screen = gate->fairplayUI.get();
        return screen != nullptr && screen->activeInHierarchy();
    }
    // Reads the stored counter rather than a field of the gate, so it also works before a gate
    // exists or after one is gone.
    int Missed() const { return SecurePrefs::GetInt("adsMissedCounter", 0); }
    void Miss(int times = 1) {
        for (int i = 0; i < times; ++i) {
            adNotReady.Raise("interstitial");
        }
    }

    CV_FairplaySettings settings;
    // As the content makes them: no kept payload, so a gate made later never counts an old miss.
    platform::TextEventChannel adNotReady{"CV_AdNotReady", 0};
    platform::VoidEventChannel adShowed{"CV_AD_Showed"};
    platform::VoidEventChannel afterCheck{"CV_Fairplay_ADNotAvailableAfterCheck"};
    platform::TextEventChannel reloadAd{"CV_ReloadAD", 0};
    platform::Subscription afterCheckSub;
    platform::Subscription reloadSub;
    // true is online, false offline, and empty means that no answer ever comes.
    std::optional<bool> answer = true;
    int checks = 0;
    int afterChecks = 0;
    std::vector<std::string> reloads;
    CV_Fairplay* gate = nullptr;
    CV_FairplayUI* ui = nullptr;
    GameObject* still = nullptr;
};

TEST_F(FairplayTest, ThirdMissWhileOnlineShowsTheScreenAndAShownAdResetsTheCount) {
    // With the default thresholds the fair limit is 3. The count runs 1, 2, back to 0 on a shown
    // ad, then 1, 2, 3, and the screen comes up on the last one.
    MakeGate();
    StepFrames(1);
    Miss(2);
    EXPECT_EQ(Missed(), 2);
    adShowed.Raise();
    EXPECT_EQ(Missed(), 0);
    Miss(2);
    EXPECT_FALSE(ScreenUp());
    Miss();
    EXPECT_EQ(Missed(), 3);
    EXPECT_TRUE(ScreenUp());
    EXPECT_TRUE(SecurePrefs::GetBool("unfairUser", false));
    EXPECT_FALSE(still->activeSelf());
    EXPECT_TRUE(log().Contains("CV_FAIRPLAY:Show faireplay screen!!!!"));
    // While the screen is up a miss is not counted, it only says there is still no ad.
    Miss();
    EXPECT_EQ(Missed(), 3);
    EXPECT_EQ(afterChecks, 1);
    EXPECT_TRUE(still->activeSelf());
    adShowed.Raise();
    EXPECT_FALSE(ScreenUp());
    EXPECT_EQ(Missed(), 0);
    // A shown ad clears the count and the screen but not the unfair mark, so this player meets the
    // lower threshold from now on.
    EXPECT_TRUE(SecurePrefs::GetBool("unfairUser", false));
}

TEST_F(FairplayTest, MissesThatDoNotCount) {
    struct Case {
        const char* name;
        std::string adType;
        std::optional<bool> online;
        // Connectivity requests per miss. It is 0 for the other ad types because they are dropped
        // before the network is asked.
        int checks;
    };
    const Case cases[] = {
        {"rewarded video", "rewardedVideo", true, 0},
        {"banner", "banner", true, 0},
        {"offline", "interstitial", false, 1},
        {"a check already running", "interstitial", std::nullopt, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        answer = c.online;
        MakeGate();
        StepFrames(1);
        // Four misses are one more than the fair threshold of 3, so the screen would be up if they
        // had counted.
        for (int i = 0; i < 4; ++i) {
            adNotReady.Raise(c.adType);
        }
        EXPECT_EQ(Missed(), 0);
        EXPECT_EQ(checks, 4 * c.checks);
        EXPECT_FALSE(ScreenUp());
        // Comparing an empty optional with false gives false, so the line is expected for the
        // offline case alone and not for the pending check.
        EXPECT_EQ(log().Contains("Non connesso a Internet!"), c.online == false);
    }
}

TEST_F(FairplayTest, OfflineLineIsWrittenEvenWithTheGateQuiet) {
    // logsOn silences the gate's own CV_FAIRPLAY lines; the offline message does not depend on it.
    settings.logsOn = false;
    answer = false;
    MakeGate();
    StepFrames(1);
    Miss();
    EXPECT_TRUE(log().Contains("Non connesso a Internet!"));
    EXPECT_FALSE(log().Contains("CV_FAIRPLAY:"));
}

TEST_F(FairplayTest, StartCheckUsesTwoForAnUnfairPlayerWhateverTheSettingSays) {
    struct Case {
        const char* name;
        int stored;
        bool unfair;
        bool shown;
    };
    const Case cases[] = {
        {"unfair, two stored", 2, true, true},
        {"unfair, one stored", 1, true, false},
        {"fair, two stored", 2, false, false},
        {"fair, three stored", 3, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        // Set to 5 to tell the two limits apart: an unfair player with 2 stored misses still gets
        // the screen at start, which a limit of 5 would not allow.
        settings.maxMissedInterstital_Unfair = 5;
        // Written after SetUp, which deletes both keys, and before MakeGate, so that the gate
        // starts with them.
        SecurePrefs::SetInt("adsMissedCounter", c.stored);
        SecurePrefs::SetBool("unfairUser", c.unfair);
        MakeGate();
        // The start check comes about 5 s after the gate is made: nothing at 4.9 s, decided by 5.1
        // s.
        Advance(4.9);
        EXPECT_FALSE(ScreenUp());
        Advance(0.2);
        EXPECT_EQ(ScreenUp(), c.shown);
        EXPECT_TRUE(log().Contains(c.shown ? "Show faireplay screen at game START!!!!"
                                           : "Don't show faireplay screen at game START!!! "));
    }
}

TEST_F(FairplayTest, UnfairPlayerSeesTheScreenAgainAtTheUnfairThreshold) {
    settings.maxMissedInterstital_Unfair = 2;
    SecurePrefs::SetBool("unfairUser", true);
    MakeGate();
    // Lets the start check pass with nothing stored, so the screen can come only from the misses
    // that follow: not at one, but at two.
    Advance(5.5);
    Miss();
    EXPECT_FALSE(ScreenUp());
    Miss();
    EXPECT_TRUE(ScreenUp());
}

TEST_F(FairplayTest, GateWatchesOnlyPlayersWithBannerAndInterstitials) {
    struct Case {
        const char* name;
        VORA_SDKs banner;
        // No list at all and an empty list are separate cases, and neither makes the gate watch.
        std::optional<std::vector<VORA_SDKs>> interstitials;
        bool watching;
    };
    const Case cases[] = {
        {"both", VORA_SDKs::MAX, {{VORA_SDKs::MAX}}, true},
        {"no banner", VORA_SDKs::NONE, {{VORA_SDKs::MAX}}, false},
        {"no interstitial list", VORA_SDKs::MAX, std::nullopt, false},
        {"empty interstitial list", VORA_SDKs::MAX, std::vector<VORA_SDKs>{}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        Status::bannerSDK = c.banner;
        Status::interstitialSDKs = c.interstitials;
        MakeGate();
        StepFrames(1);
        // A gate with nothing to watch switches its own object off, and the three misses after
        // that leave the count at 0.
        EXPECT_EQ(gate->gameObject().activeSelf(), c.watching);
        Miss(3);
        EXPECT_EQ(Missed(), c.watching ? 3 : 0);
    }
}

// Three scenarios in a row: fair play turned off in the settings, running in the editor, and a
// duplicate gate. The last one needs the editor flag to be back at its default after TearDown and
// SetUp.
TEST_F(FairplayTest, SwitchedOffGatesAndASecondCopy) {
    settings.checkFairPlay = false;
    MakeGate();
    StepFrames(1);
    EXPECT_FALSE(gate->gameObject().activeSelf());

    TearDown();
    SetUp();
    platform::Application::SetIsEditor(true);
    MakeGate();
    StepFrames(1);
    EXPECT_FALSE(gate->gameObject().activeSelf());
    EXPECT_TRUE(log().Contains("START: deativate object in EDITOR MODE!!!"));

    TearDown();
    SetUp();
    CV_Fairplay& first = MakeGate();
    // Held as a Ref because the duplicate is destroyed during the next frame.
    const platform::Ref<GameObject> second(MakeGate().gameObject());
    // Raised before any frame has run, while both objects may still exist: one miss must count
    // once, not once per gate.
    Miss();
    EXPECT_EQ(Missed(), 1);
    StepFrames(1);
    EXPECT_EQ(second.get(), nullptr);
    EXPECT_EQ(CV_Fairplay::instance.get(), &first);
}

TEST_F(FairplayTest, ThresholdsBelowOneAreErrorsAndFallBackToTheDefaults) {
    for (const int bad : {0, -4}) {
        SCOPED_TRACE(bad);
        TearDown();
        SetUp();
        settings.maxMissedInterstital = bad;
        settings.maxMissedInterstital_Unfair = bad;
        MakeGate();
        StepFrames(1);
        // One error for each of the two thresholds, written by the end of the first frame.
        EXPECT_EQ(log().Count(LogSeverity::Error), 2u);
        EXPECT_EQ(settings.MaxMissedInterstital(), 3);
        EXPECT_EQ(settings.MaxMissedInterstital_Unfair(), 2);
        // The fallback is in force, not just reported: a fair player gets through two misses and
        // sees the screen at the third.
        Miss(2);
        EXPECT_FALSE(ScreenUp());
        Miss();
        EXPECT_TRUE(ScreenUp());
    }
}

TEST_F(FairplayTest, DamagedStoredValuesReadAsDefaults) {
    SecurePrefs::SetInt("adsMissedCounter", 7);
    SecurePrefs::SetBool("unfairUser", true);
    // Saved explicitly, because the test goes on to edit the file itself.
    ASSERT_TRUE(SecurePrefs::Save());
    std::ifstream in(SecurePrefs::FilePath(), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    nlohmann::json document = nlohmann::json::parse(text.str());
    // The values are chosen so that each wrong reading shows. Had the 1 been accepted, two more
    // misses would make 3 and bring the screen up; had the old 7 survived, the start check would
    // have done so.
    document["adsMissedCounter"]["value"] = "1";
    document["unfairUser"]["value"] = "False";
    in.close();
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before Reload reads it.
    std::ofstream(SecurePrefs::FilePath(), std::ios::binary | std::ios::trunc) << document.dump();
    SecurePrefs::Reload();
    // Edited by hand to "one miss, fair": both read as their defaults, so the start check passes and
    // two more misses stay below the fair threshold.
    MakeGate();
    Advance(5.5);
    EXPECT_FALSE(ScreenUp());
    Miss(2);
    EXPECT_EQ(Missed(), 2);
    EXPECT_FALSE(ScreenUp());
    EXPECT_TRUE(log().Contains(LogSeverity::Warning, SecurePrefs::kFileName));
}

// The fair-play screen's retry, the screen brought up by three misses.
class FairplayRetryTest : public FairplayTest {
protected:
    // A failed ASSERT returns from this helper only, and the calling test carries on. ui is set
    // once this has succeeded.
    void BringUp() {
        MakeGate();
        StepFrames(1);
        Miss(3);
        ASSERT_TRUE(ScreenUp());
    }
};

TEST_F(FairplayRetryTest, NotInitialisedLiftsTheScreen) {
    BringUp();
    // Init has not been marked FINISHED, so no ad can be requested: the screen goes at once,
    // without a wait or a reload event, and the count starts over.
    ui->CheckIfAdIsAvailable();
    EXPECT_FALSE(ScreenUp());
    EXPECT_EQ(Missed(), 0);
    EXPECT_TRUE(reloads.empty());
}

TEST_F(FairplayRetryTest, WithoutAManagerTheScreenStaysWithAnError) {
    Status::Request_Init_VORA = vora::VORA_RequestStatus::FINISHED;
    BringUp();
    ui->CheckIfAdIsAvailable();
    EXPECT_TRUE(ScreenUp());
    EXPECT_EQ(log().Count(LogSeverity::Error), 1u);
    EXPECT_FALSE(ui->isRequestingInterstitial);
    // Longer than the 5 s a retry waits, to show that the failed press left no wait running.
    Advance(6.0);
    EXPECT_TRUE(reloads.empty());
    EXPECT_EQ(Missed(), 3);
}

TEST_F(FairplayRetryTest, StillNoAdAfterTheWaitSaysSoAndASecondPressMeanwhileDoesNothing) {
    Status::Request_Init_VORA = vora::VORA_RequestStatus::FINISHED;
    GameObject::Create("VORA_Manager").AddComponent<vora::VORA_Manager>();
    BringUp();
    ui->CheckIfAdIsAvailable();
    EXPECT_TRUE(ui->isRequestingInterstitial);
    EXPECT_EQ(Status::Request_Load_Interstitial, vora::VORA_RequestStatus::IN_PROGRESS);
    // The first press is at 0 s and the second at 2 s. One reload arrives between 4.9 s and 5.1 s,
    // so the second press did not restart the wait; none follows by 11.1 s, so it did not start
    // another one ending at 7 s.
    Advance(2.0);
    ui->CheckIfAdIsAvailable();
    Advance(2.9);
    EXPECT_TRUE(reloads.empty());
    Advance(0.2);
    EXPECT_EQ(reloads, std::vector<std::string>{"fairplay"});
    EXPECT_FALSE(ui->isRequestingInterstitial);
    EXPECT_TRUE(ScreenUp());
    EXPECT_EQ(afterChecks, 1);
    EXPECT_TRUE(still->activeSelf());
    EXPECT_EQ(Missed(), 3);
    Advance(6.0);
    EXPECT_EQ(reloads.size(), 1u);
}

TEST_F(FairplayRetryTest, AReadyAdFoundAfterTheWaitLiftsTheScreen) {
    Status::Request_Init_VORA = vora::VORA_RequestStatus::FINISHED;
    GameObject::Create("VORA_Manager").AddComponent<vora::VORA_Manager>();
    // Unlike the test before, the ad SDK is started and given 0.6 s, so the interstitial requested
    // by the retry can be ready when the wait ends.
    platform::sdk::max::MaxSdk::InitializeSdk();
    Advance(0.6);
    BringUp();
    ui->CheckIfAdIsAvailable();
    Advance(5.2);
    EXPECT_EQ(reloads, std::vector<std::string>{"fairplay"});
    EXPECT_FALSE(ScreenUp());
    EXPECT_EQ(Missed(), 0);
    // Shown again later (the player is marked unfair now, so at two misses), the screen starts with
    // its "still no ad" line hidden.
    Miss(2);
    ASSERT_TRUE(ScreenUp());
    EXPECT_FALSE(still->activeSelf());
}

}  // namespace
}  // namespace cv
