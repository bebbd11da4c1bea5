#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "mediation/AdDataManager.h"
#include "mediation/Status.h"
#include "mediation/VORA_EventsManager.h"
#include "mediation/VORA_Loader.h"
#include "mediation/VORA_Manager.h"
#include "mediation/VORA_SDKsInitialize.h"
#include "platform/core/GameObject.h"
#include "platform/log/Log.h"
#include "platform/sdk/EventLog.h"
#include "platform/sdk/levelplay/LevelPlay.h"
#include "platform/storage/SaveWriter.h"
#include "tests/mediation/MediationFixture.h"
#include "tests/mediation/SampleAdData.h"

namespace vora {
namespace {

using platform::LogSeverity;
using L = std::vector<VORA_SDKs>;
constexpr VORA_SDKs G = VORA_SDKs::GOOGLE;
constexpr VORA_SDKs LP = VORA_SDKs::LEVELPLAY;
constexpr VORA_SDKs M = VORA_SDKs::MAX;
constexpr VORA_SDKs NONE = VORA_SDKs::NONE;

// Lives at namespace scope because the Static<&...> delegate binds a free function, which has no
// fixture to write to. SetUp empties it, or a destroy recorded by one test would be counted in the
// next.
std::vector<VORA_SDKs> bannerDestroys;
void HeardBannerDestroy(VORA_SDKs sdk) {
    bannerDestroys.push_back(sdk);
}

class ManagerLifecycleTest : public test::MediationFixture {
protected:
    void SetUp() override {
        MediationFixture::SetUp();
        bannerDestroys.clear();
        VORA_EventsManager::BannerDestroyTriggered.Subscribe(
            VORA_EventsManager::onBannerDestroy::Static<&HeardBannerDestroy>());
    }

    // A manager made as a scene builds it: its events are bound before it wakes. What they hear
    // lives in the fixture, since the engine's tear-down still disables the manager.
    VORA_Manager& Build(const std::string& tag) {
        // The scope holds back the manager's waking until Build returns, which leaves time to add
        // the listeners below. Without it the created and activated events would have passed
        // before anyone listened, and the first test expects both straight after Build.
        platform::BuildScope scope;
        // A local reference lets the lambdas capture the vector itself rather than the fixture
        // pointer. The tag is captured by copy, since the parameter is gone by the time later
        // events arrive.
        std::vector<std::string>& heard = heard_;
        auto& manager = platform::GameObject::Create("VORA_Manager").AddComponent<VORA_Manager>();
        manager.UE_Created.AddListener([&heard, tag] { heard.push_back("created " + tag); });
        manager.UE_Activated.AddListener([&heard, tag] { heard.push_back("activated " + tag); });
        manager.UE_FirstFrame.AddListener([&heard, tag] { heard.push_back("first frame " + tag); });
        manager.UE_Deactivated.AddListener([&heard, tag] { heard.push_back("deactivated " + tag); });
        return manager;
    }

    // Creates the manager on first use and afterwards returns the live instance, so repeated calls
    // within a test reach the same object. A test that needs its own event listeners from the
    // start uses Build instead.
    VORA_Manager& Manager() {
        if (!VORA_Manager::Instance) {
            CreateManager();
        }
        return *VORA_Manager::Instance;
    }

    std::vector<std::string> heard_;

    static bool FileExists() {
        platform::SaveWriter::Flush();
        return std::filesystem::exists(AdDataManager::FilePath());
    }
};

TEST_F(ManagerLifecycleTest, TheFirstManagerStaysAndALaterOneRaisesOnlyItsCreatedEventAndRemovesItself) {
    std::vector<std::string>& heard = heard_;
    VORA_Manager& first = Build("1");
    EXPECT_EQ(heard, (std::vector<std::string>{"created 1", "activated 1"}));
    // The first-frame event needs a frame to run, while the created and activated events have
    // already arrived inside Build.
    StepFrames(1);
    EXPECT_EQ(heard.back(), "first frame 1");
    ASSERT_EQ(VORA_Manager::Instance.get(), &first);
    EXPECT_TRUE(first.gameObject().persistent());

    heard.clear();
    // A Ref is kept instead of a plain reference because the object is about to be destroyed, and
    // destroyed() has to be asked after that.
    platform::Ref<VORA_Manager> second = Build("2");
    StepFrames(2);
    // Neither "activated 2" nor "first frame 2" may appear: the duplicate gives up before it is
    // enabled, and the static instance keeps pointing at the first manager.
    EXPECT_EQ(heard, (std::vector<std::string>{"created 2"}));
    EXPECT_TRUE(second.destroyed());
    EXPECT_EQ(VORA_Manager::Instance.get(), &first);

    heard.clear();
    // Switching off and on again repeats the activated event but not the first-frame one, even
    // though a frame runs afterwards.
    first.SetEnabled(false);
    first.SetEnabled(true);
    StepFrames(1);
    EXPECT_EQ(heard, (std::vector<std::string>{"deactivated 1", "activated 1"}));

    platform::GameObject::Destroy(first.gameObject());
    // The destruction is given a frame to complete before the static instance is expected to be
    // null.
    StepFrames(1);
    EXPECT_EQ(VORA_Manager::Instance.get(), nullptr);
    // With the first gone, the next manager is the live one.
    Build("3");
    EXPECT_NE(VORA_Manager::Instance.get(), nullptr);
}

// One text with the SDK list it must produce. The same text is fed to all three list fields, so a
// row covers three setters.
struct ListCase {
    std::string text;
    L expected;
    bool utf8 = true;  // the file keeps the text byte for byte
};

// Builds long inputs: Repeat("max,", 2500) gives 10,000 characters, and 9,990 times "x" plus
// ",levelplay" gives 10,000 as well.
std::string Repeat(const std::string& part, std::size_t times) {
    std::string out;
    for (std::size_t i = 0; i < times; ++i) {
        out += part;
    }
    return out;
}

TEST_F(ManagerLifecycleTest, ListTextsParseInOrderOfFirstMentionAndRoundTripThroughTheFile) {
    // The text is split at commas and each piece yields at most one SDK by a substring match, with
    // ironsource counting as LevelPlay. Repeats collapse onto the first mention, so
    // "levelplay,max,ironsource,MAX" gives LevelPlay, then MAX. Quotes and backslashes around a
    // name do no harm, but a tab inside one breaks it: in "m\tax,\x01levelplay\n,MAX\x7f" the
    // first piece names nothing and MAX comes from the last piece, after LevelPlay.
    const std::vector<ListCase> cases = {
        {"google,max,levelplay", {G, M, LP}},
        {" MAX , levelplay", {M, LP}},
        {"GOOGLE,Max,LevelPlay", {G, M, LP}},
        {"max,max", {M}},
        {"levelplay,max,ironsource,MAX", {LP, M}},
        {"foo", {}},
        {"   ", {}},
        {",,max,,", {M}},
        {"NULL", {}},
        {"maxlevelplay", {LP}},  // the LevelPlay test comes first
        {"googlemax", {G}},
        {"\"max\",'levelplay'", {M, LP}},
        {"max\\,\\levelplay\\", {M, LP}},
        {"m\tax,\x01levelplay\n,MAX\x7f", {LP, M}},
        // Only ASCII letters are lower-cased: a dotted capital I or full-width letters name nothing.
        {"\xC4\xB0ronsource,\xEF\xBC\xAD\xEF\xBC\xA1\xEF\xBC\xB8", {}},
        {"\xC3\x89max,levelpl\xC3\xA1y", {M}},
        {"max\xFF,levelplay\xC3", {M, LP}, false},
        {Repeat("x", 9990) + ",levelplay", {LP}},
        {Repeat("max,", 2500), {M}},
    };
    for (const auto& c : cases) {
        // Cut to 40 characters because two of the texts are 10,000 characters long and would flood
        // a failure message.
        SCOPED_TRACE(c.text.substr(0, 40));
        AdDataManager::adData = AdData{};
        AdDataManager::adData->SDKs = c.text;
        AdDataManager::adData->InterstitialSDK = c.text;
        AdDataManager::adData->RewardedVideoSDK = c.text;
        // A known list is put in first, so that a setter which leaves it alone can be told apart
        // from one which writes an empty list.
        Status::interstitialSDKs = L{M};
        Manager().SetSDKs();
        Manager().SetInterstitialSDKs();
        Manager().SetRewardedVideoSDKs();
        EXPECT_EQ(Status::VORA_SDKs, std::optional<L>(c.expected));
        EXPECT_EQ(Status::rewardedVideoSDKs, std::optional<L>(c.expected));
        // The interstitial setter reads these two texts as an order to switch off, whereas the
        // other two setters just parse them to an empty list. A text such as "foo" is no such
        // order and does replace the interstitial list with an empty one.
        if (c.text == "NULL" || c.text == "   ") {
            EXPECT_EQ(Status::interstitialSDKs, std::optional<L>(L{M}));  // switched off, list kept
        } else {
            EXPECT_EQ(Status::interstitialSDKs, std::optional<L>(c.expected));
        }

        // Copied before saving, so the comparison is against the record as it stood in memory and
        // not against a second read of the file.
        const AdData saved = *AdDataManager::adData;
        Manager().Save();
        AdDataManager::adData = AdDataManager::LoadData();
        // Texts with broken UTF-8 are not expected to come back byte for byte, but the lists
        // parsed from the reloaded record must still match, which the checks below cover for every
        // row.
        if (c.utf8) {
            EXPECT_EQ(*AdDataManager::adData, saved);
        }
        Manager().SetSDKs();
        Manager().SetRewardedVideoSDKs();
        EXPECT_EQ(Status::VORA_SDKs, std::optional<L>(c.expected));
        EXPECT_EQ(Status::rewardedVideoSDKs, std::optional<L>(c.expected));
    }
    EXPECT_EQ(log().Count(LogSeverity::Error), 0u);
}

TEST_F(ManagerLifecycleTest, AnEmptyListFieldIsAnErrorButNoRecordIsAnEmptyText) {
    // The manager is created before the lists are preset, so that its start-up cannot disturb the
    // values the setters are about to replace.
    Manager();
    Status::VORA_SDKs = L{M};
    Status::rewardedVideoSDKs = L{M};
    Manager().SetSDKs();
    Manager().SetRewardedVideoSDKs();
    EXPECT_EQ(Status::VORA_SDKs, std::optional<L>(L{}));
    EXPECT_EQ(Status::rewardedVideoSDKs, std::optional<L>(L{}));
    EXPECT_EQ(log().Count(LogSeverity::Error), 0u);

    // A default record has empty list fields. The resulting lists are the same as with no record
    // at all, but now each of the two setters logs an error.
    AdDataManager::adData = AdData{};
    Manager().SetSDKs();
    Manager().SetRewardedVideoSDKs();
    EXPECT_EQ(Status::VORA_SDKs, std::optional<L>(L{}));
    const auto errors = log().Texts(LogSeverity::Error);
    ASSERT_EQ(errors.size(), 2u);
    // rfind with position 0 works as a starts-with check, because the rest of the message after
    // the arrow is left open. The two setters word their messages differently, so each prefix is
    // compared letter for letter.
    EXPECT_EQ(errors[0].rfind("VORA_Manager-> Impssible convert the string 'sdks' to an string array -> ", 0),
              0u);
    EXPECT_EQ(
        errors[1].rfind("VORA_Manager-> Impossible convert the string 'sdks' to an string array -> ", 0), 0u);
}

TEST_F(ManagerLifecycleTest, InterstitialsSwitchOffOnABlankOrNullText) {
    struct Case {
        std::optional<std::string> text;  // none: no record
        std::optional<L> before;
        std::optional<L> after;
    };
    // Switching off turns an empty list into none but leaves a filled list as it was, so {LP}
    // stays {LP} on an empty text. The row "null,max" shows that containing "null" is enough:
    // parsed as a list it would have given MAX alone, yet {MAX, LevelPlay} is kept.
    const std::vector<Case> cases = {
        {std::nullopt, std::nullopt, std::nullopt}, {"NULL", std::nullopt, std::nullopt},
        {"   ", std::nullopt, std::nullopt},        {"", L{}, std::nullopt},
        {"null,max", L{M, LP}, L{M, LP}},           {"", L{LP}, L{LP}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.value_or("<no record>"));
        AdDataManager::adData.reset();
        if (c.text) {
            AdDataManager::adData = AdData{};
            AdDataManager::adData->InterstitialSDK = *c.text;
        }
        Status::interstitialSDKs = c.before;
        Manager().SetInterstitialSDKs();
        EXPECT_EQ(Status::interstitialSDKs, c.after);
    }
    // Unlike the other two list fields, an empty interstitial text is a valid way to switch off
    // and logs no error.
    EXPECT_EQ(log().Count(LogSeverity::Error), 0u);
}

TEST_F(ManagerLifecycleTest, SwitchingInterstitialsOffStopsTheirReloadCountdown) {
    // A reload is refused unless the buffer exists and is empty, so it has to be put in place
    // before the countdown can start.
    AdPriorityManager::loaded_interstitials = std::vector<AdInfoPtr>{};
    Status::interstitialSDKs = L{M};
    Manager().Reload_Interstitial(5.0f);
    ASSERT_TRUE(Manager().CO_retryLoadInterstitial.IsRunning());
    // The default record has an empty interstitial text, which is what makes the setter below
    // switch interstitials off.
    AdDataManager::adData = AdData{};
    Manager().SetInterstitialSDKs();
    EXPECT_FALSE(Manager().CO_retryLoadInterstitial.IsRunning());
    Advance(6.0);
    // The countdown's end would have put the request back and loaded.
    EXPECT_EQ(Status::Request_Load_Interstitial, VORA_RequestStatus::IN_PROGRESS);
}

TEST_F(ManagerLifecycleTest, BannerTextNamesTheSdkOfTheEarliestTestOrSwitchesTheBannerOff) {
    struct Case {
        std::optional<std::string> text;
        VORA_SDKs before, after;
    };
    // The banner text is searched as a whole, not piece by piece, so the order of the names in it
    // does not matter: "max,levelplay" gives LevelPlay and "google,max" gives GOOGLE. Text that
    // names no SDK keeps the current one. Blank text, no record, or "null" anywhere, as in
    // "annulled", sets NONE.
    const std::vector<Case> cases = {
        {"max", NONE, M},  {"max,levelplay", NONE, LP}, {" IronSource ", M, LP}, {"google,max", NONE, G},
        {"foo", M, M},     {"admob", LP, LP},           {"", M, NONE},           {" \t\n", LP, NONE},
        {"NULL", M, NONE}, {"annulled", LP, NONE},      {std::nullopt, M, NONE}, {"M\xC3\x84X", LP, LP},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.value_or("<no record>"));
        AdDataManager::adData.reset();
        if (c.text) {
            AdDataManager::adData = AdData{};
            AdDataManager::adData->BannerSDK = *c.text;
        }
        Status::bannerSDK = c.before;
        Manager().SetBannerSdk();
        EXPECT_EQ(Status::bannerSDK, c.after);
    }
    // A destroy event would arrive one pass later, so a frame must run before its absence means
    // anything. No banner was underway in these rows, hence nothing to destroy.
    StepFrames(1);
    EXPECT_TRUE(bannerDestroys.empty());
}

TEST_F(ManagerLifecycleTest, ABannerUnderwayIsDestroyedOnePassLaterWithTheSdkThenSet) {
    AdDataManager::adData = AdData{};  // blank banner text
    Status::bannerSDK = M;
    Status::Request_Load_Banner = VORA_RequestStatus::IN_PROGRESS;
    Manager().SetBannerSdk();
    EXPECT_EQ(Status::bannerSDK, M);
    EXPECT_TRUE(bannerDestroys.empty());
    // Changed between the call and the delivery to show that the event carries the SDK read when
    // the queued action runs, not the one set when SetBannerSdk was called.
    Status::bannerSDK = LP;
    StepFrames(1);
    EXPECT_EQ(bannerDestroys, L{LP});
    EXPECT_EQ(Status::bannerSDK, LP);  // the destroyer clears it
}

TEST_F(ManagerLifecycleTest, ALevelPlayBannerObjectNotYetReportedIsDestroyedToo) {
    namespace lp = platform::sdk::levelplay;
    AdDataManager::adData = AdData{};
    Status::bannerSDK = LP;
    Status::Request_Load_Banner = VORA_RequestStatus::NOT_REQUEST;
    // The request status says no banner was asked for, yet the loader already holds a LevelPlay
    // object. That alone must lead to a destroy event instead of setting the SDK to NONE at once,
    // or the object would be left behind.
    VORA_Loader::levelplay_bannerAd = std::make_shared<lp::LevelPlayBannerAd>(
        "banner", lp::LevelPlayAdSize::BANNER, lp::LevelPlayBannerPosition::BottomCenter, "", true, false);
    Manager().SetBannerSdk();
    EXPECT_EQ(Status::bannerSDK, LP);
    StepFrames(1);
    EXPECT_EQ(bannerDestroys, L{LP});
}

TEST_F(ManagerLifecycleTest, PausingSavesTheRecordAndResumingDoesNot) {
    Manager();
    AdDataManager::adData = test::SampleAdData();
    engine().SetPaused(true);
    EXPECT_TRUE(Manager().isPaused);
    ASSERT_TRUE(FileExists());
    EXPECT_EQ(AdDataManager::LoadData(), test::SampleAdData());

    // Changed in memory only. If resuming saved too, the file would now hold 40 instead of the
    // sample's counter.
    AdDataManager::adData->AdsMissCounter = 40;
    engine().SetPaused(false);
    EXPECT_FALSE(Manager().isPaused);
    EXPECT_EQ(AdDataManager::LoadData(), test::SampleAdData());

    AdDataManager::adData.reset();
    // The file from the first pause is removed so that the final check can tell whether a save
    // without a record creates one.
    std::filesystem::remove(AdDataManager::FilePath());
    engine().SetPaused(true);
    Manager().Save();
    EXPECT_FALSE(FileExists());
    EXPECT_EQ(log().Count(LogSeverity::Error), 0u);
}

TEST_F(ManagerLifecycleTest, DestroyBannerTwiceSavesTwiceAndRaisesTwiceOnePassLater) {
    AdDataManager::adData = test::SampleAdData();
    std::vector<std::string> savedAtEvent;
    // Reading the file inside the listener proves the order within the queued action: the text is
    // cleared and saved first, and the event is raised after that.
    Manager().UE_DestroyBanner.AddListener([&savedAtEvent] {
        savedAtEvent.push_back(AdDataManager::LoadData().BannerSDK);
        AdDataManager::adData->BannerSDK = "levelplay";  // the second action must clear and save again
    });
    Manager().DestroyBanner();
    Manager().DestroyBanner();
    // The calls themselves neither raise the event nor write the file; both wait for the next
    // pass.
    EXPECT_TRUE(savedAtEvent.empty());
    EXPECT_FALSE(FileExists());
    StepFrames(1);
    EXPECT_EQ(savedAtEvent, (std::vector<std::string>{"", ""}));
    EXPECT_EQ(Status::bannerSDK, NONE);  // untouched: SetBannerSdk acts on the cleared text
}

TEST_F(ManagerLifecycleTest, TheDestroysQueueFromAnyThreadAndWorkWithoutARecord) {
    int banner = 0;
    int interstitial = 0;
    Manager().UE_DestroyBanner.AddListener([&banner] { ++banner; });
    Manager().UE_Destroy_Interstitial.AddListener([&interstitial] { ++interstitial; });
    // Fetched on this thread so that the worker does not go through Manager(), which may create an
    // object.
    VORA_Manager* manager = &Manager();
    std::thread([manager] {
        manager->DestroyInterstitial();
        manager->DestroyBanner();
    }).join();
    // The worker has been joined, so a count still at zero means the listeners did not run on its
    // thread. They run inside StepFrames on this one, which is why plain ints are enough.
    EXPECT_EQ(banner + interstitial, 0);
    StepFrames(1);
    EXPECT_EQ(banner, 1);
    EXPECT_EQ(interstitial, 1);
    EXPECT_FALSE(FileExists());

    // With a record present, destroying the interstitial clears and saves its own text alone: the
    // banner text stays "max" and the SDK list in Status is untouched.
    AdDataManager::adData = test::SampleAdData();
    Status::interstitialSDKs = L{M, LP};
    manager->DestroyInterstitial();
    StepFrames(1);
    EXPECT_EQ(interstitial, 2);
    EXPECT_EQ(AdDataManager::LoadData().InterstitialSDK, "");
    EXPECT_EQ(AdDataManager::LoadData().BannerSDK, "max");
    EXPECT_EQ(Status::interstitialSDKs, std::optional<L>(L{M, LP}));
    EXPECT_EQ(log().Count(LogSeverity::Error), 0u);
}

TEST_F(ManagerLifecycleTest, DebugOperations) {
    VORA_Manager& manager = Manager();
    auto& maxButton = platform::GameObject::Create("max debugger");
    auto& levelPlayButton = platform::GameObject::Create("levelplay suite");
    // Started inactive so that the activation below is a visible change.
    levelPlayButton.SetActive(false);
    manager.debugButtonMax = maxButton;
    manager.debugButtonLevelPlay = levelPlayButton;
    manager.debugNetworksON = true;
    manager.ActivateDebugButtons();
    EXPECT_TRUE(maxButton.activeSelf());
    EXPECT_TRUE(levelPlayButton.activeSelf());
    manager.debugNetworksON = false;
    // An unassigned button must be skipped without harm, so the LevelPlay object stays active
    // while the other one is switched off.
    manager.debugButtonLevelPlay.Reset();
    manager.ActivateDebugButtons();
    EXPECT_FALSE(maxButton.activeSelf());
    EXPECT_TRUE(levelPlayButton.activeSelf());

    struct Case {
        std::string sdk, max, levelplay;
    };
    // A non-empty column means that the call is expected once. The first match decides: "levelplay
    // max" opens LevelPlay's suite and not MAX's debugger, and "google max" stops at GOOGLE, for
    // which neither call is made.
    const std::vector<Case> cases = {
        {"MAX", "ShowMediationDebugger", ""},
        {"IronSource", "", "LaunchTestSuite"},
        {"levelplay max", "", "LaunchTestSuite"},
        {"google max", "", ""},
        {"foo", "", ""},
    };
    auto calls = [](const char* sdk, const std::string& name) {
        int n = 0;
        for (const auto& e : platform::sdk::EventLog::Events(sdk)) {
            n += e.call == name;
        }
        return n;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sdk);
        // Cleared per row so the counts cover a single call.
        platform::sdk::EventLog::Clear();
        manager.ShowMediationDebugger(c.sdk);
        EXPECT_EQ(calls("max", "ShowMediationDebugger"), c.max.empty() ? 0 : 1);
        EXPECT_EQ(calls("levelplay", "LaunchTestSuite"), c.levelplay.empty() ? 0 : 1);
    }

    EXPECT_TRUE(manager.TestDevices().empty());
    auto ids = std::make_shared<VORA_IDsConfig>();
    ids->testDevicesIDs = {"device-a", "device-b"};
    manager.Ids = ids;
    EXPECT_EQ(manager.TestDevices(), (std::vector<std::string>{"device-a", "device-b"}));
}

TEST_F(ManagerLifecycleTest, InitWithoutIdsReportsTheMissingReferenceAndStartsNothing) {
    IDs::Reset();
    VORA_Manager& manager = Manager();
    manager.CheckReferences();
    manager.Init();
    // Frames run so that any initialisation queued by Init would have had its chance before the
    // count of started SDKs is checked.
    StepFrames(2);
    const auto errors = log().Texts(LogSeverity::Error);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[1], "VORA_MANAGER:Check Reference Result-> Ids is not assigned in VORA_Manager");
    EXPECT_FALSE(IDs::BannerAdUnit_MAX.has_value());
    EXPECT_EQ(VORA_SDKsInitialize::numberOfSDKsInitialized, 0);

    auto ids = std::make_shared<VORA_IDsConfig>(VORA_IDsConfig::FromSettings());
    // The two platform values differ so that the one Init picks can be seen; here it must be the
    // Android one.
    ids->maxSdk_android_bannerID = "banner-android";
    ids->maxSdk_iOS_bannerID = "banner-ios";
    manager.Ids = ids;
    manager.CheckReferences();
    manager.Init();
    EXPECT_EQ(IDs::BannerAdUnit_MAX, std::optional<std::string>("banner-android"));
    // Still the two errors from the first round, so checking and starting with Ids assigned adds
    // none.
    EXPECT_EQ(log().Count(LogSeverity::Error), 2u);
}

}  // namespace
}  // namespace vora
