#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "mediation/MainThreadDispatcher.h"
#include "mediation/Status.h"
#include "platform/core/GameObject.h"
#include "platform/core/ResetRegistry.h"
#include "platform/log/Log.h"
#include "platform/sdk/EventLog.h"
#include "platform/sdk/SdkHarness.h"
#include "platform/sdk/SimulatedSdk.h"
#include "platform/sdk/ads/SdkScreens.h"
#include "platform/sdk/android/AndroidJava.h"
#include "platform/sdk/android/MessageReceivers.h"
#include "platform/sdk/net/Network.h"
#include "platform/sdk/ump/Ump.h"
#include "platform/storage/Application.h"
#include "platform/storage/Files.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/storage/Settings.h"
#include "services/CV_GoogleConsent.h"
#include "services/CV_TermsAndConditionPopupManager.h"
#include "tests/support/EngineFixture.h"

namespace cv {
namespace {

using platform::Application;
using platform::GameObject;
using platform::LogSeverity;
using platform::PlayerPrefs;
using platform::RuntimePlatform;
using platform::Settings;
using platform::sdk::EventLog;
using platform::sdk::MessageReceivers;
using platform::sdk::Outcome;
using platform::sdk::SdkPrompts;
using platform::sdk::android::AndroidBridge;
using platform::sdk::android::BridgeCall;
using platform::sdk::net::NetworkReachability;
using platform::sdk::ump::ConsentInformation;
using platform::sdk::ump::UmpCall;

constexpr const char* kPrivacyUrl = "https://example.org/privacy";
constexpr const char* kTermsUrl = "https://example.org/terms";
constexpr const char* kMarker = "CV_consentAlreadyGiven";

// The consent object as the start-up scene has it, on a stepped clock with the SDKs answering their
// own cards after their time.
class ConsentFlow : public platform::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        ConfigureLaunch();
    }

    // What the program sets up at each launch before the consent object wakes.
    virtual void ConfigureLaunch() {
        vora::MainThreadDispatcher::Create();
        ConsentInformation::SetOnlineCheck(
            [] { return platform::sdk::net::Reachability() != NetworkReachability::NotReachable; });
        CV_GoogleConsent::privacyUrl = kPrivacyUrl;
        CV_GoogleConsent::termsUrl = kTermsUrl;
        CV_GoogleConsent::debugON = true;
        Settings::SetOverride("sdk.ump", {{"geography", geography}});
    }

    CV_GoogleConsent& Launch(float delay = 2.0f) {
        GameObject& object = GameObject::Create("CV_GoogleConsent");
        platform::BuildScope scope;
        auto& consent = object.AddComponent<CV_GoogleConsent>();
        consent.delayToShowpopup = delay;
        consent.LoadNextScene.AddListener([this] { ++loads; });
        object.AddComponent<CV_TermsAndConditionPopupManager>();
        consentObject = &object;
        return consent;
    }

    // Ends this launch and starts the process again on the same data folder.
    void Relaunch() {
        if (consentObject != nullptr) {
            GameObject::Destroy(*consentObject);
            consentObject = nullptr;
        }
        StepFrames(1);
        PlayerPrefs::Save();
        platform::sdk::SdkHarness::Stop();
        platform::ResetRegistry::ResetAll();
        PlayerPrefs::Reload();
        platform::sdk::SdkHarness::Start(platform::sdk::SdkMode::Stepped, kSeed);
        EventLog::Clear();
        log().Clear();
        loads = 0;
        ConfigureLaunch();
    }

    // A player who never started the game: no marker, no consent file.
    void NewPlayer() {
        PlayerPrefs::DeleteAll();
        PlayerPrefs::Save();
        platform::Files::Remove(platform::Files::Join(dataDir(), ConsentInformation::kFileName));
    }

    static int CountEvents(const char* sdk, const char* call, const char* form = nullptr) {
        int count = 0;
        for (const auto& e : EventLog::Events(sdk)) {
            if (e.call == call && (form == nullptr || e.args.value("form", "") == form)) {
                ++count;
            }
        }
        return count;
    }
    static int ConsentFormsShown() { return CountEvents("ump", "FormShown", "ConsentForm"); }
    static int PopupsShown() { return CountEvents("android", "PopupShown"); }
    int WarningsWith(const char* fragment) {
        int count = 0;
        for (const auto& text : log().Texts(LogSeverity::Warning)) {
            count += text.find(fragment) != std::string::npos ? 1 : 0;
        }
        return count;
    }

    std::string geography = "other";
    int loads = 0;
    GameObject* consentObject = nullptr;
};

// --- The launch table ------------------------------------------------------------------------------

enum class Trouble { None, UpdateError, FormError, Offline };
enum class Where { Linux, Ios, Editor };

using Row = std::tuple<int, const char*, Trouble, Where>;

class ConsentLaunches : public ConsentFlow, public ::testing::WithParamInterface<Row> {
protected:
    void ConfigureLaunch() override {
        geography = std::get<1>(GetParam());
        ConsentFlow::ConfigureLaunch();
        Application::SetPlatform(std::get<3>(GetParam()) == Where::Ios ? RuntimePlatform::IOS
                                                                       : RuntimePlatform::Linux);
        Application::SetIsEditor(std::get<3>(GetParam()) == Where::Editor);
    }
    void ApplyTrouble(Trouble trouble) {
        switch (trouble) {
            case Trouble::None:
                break;
            case Trouble::UpdateError:
                ConsentInformation::failures().Fail(UmpCall::Update, "update refused");
                break;
            case Trouble::FormError:
                ConsentInformation::failures().Fail(UmpCall::LoadAndShowConsentFormIfRequired, "form broke");
                break;
            case Trouble::Offline:
                platform::sdk::net::SetReachability(NetworkReachability::NotReachable);
                break;
        }
    }
};

TEST_P(ConsentLaunches, FormPopupMarkerConsentFlagAndOneNextScene) {
    const auto [launch, geo, trouble, where] = GetParam();
    const bool second = launch == 2;
    if (second) {
        // The first launch got through untroubled.
        Launch();
        Advance(20.0);
        ASSERT_EQ(loads, 1);
        ASSERT_TRUE(PlayerPrefs::HasKey(kMarker));
        Relaunch();
    }
    ApplyTrouble(trouble);
    Launch();
    // Only a start-up that never finished waits before asking.
    Advance(1.9);
    EXPECT_EQ(CountEvents("ump", "Update"), second ? 1 : 0);
    Advance(20.0);

    const std::string g = geo;
    const bool sdkError = trouble != Trouble::None;
    const bool inRegime = !sdkError && g != "other";
    const bool editor = where == Where::Editor;
    EXPECT_EQ(CountEvents("ump", "Update"), 1);
    EXPECT_EQ(ConsentFormsShown(), (!second && !sdkError && g == "eea") ? 1 : 0);
    EXPECT_EQ(PopupsShown(), (!second && !inRegime && !editor) ? 1 : 0);
    EXPECT_EQ(CV_GoogleConsent::TCFuser, inRegime);
    EXPECT_EQ(vora::Status::TCF, inRegime || sdkError) << "no consent is granted for a player nobody asked";
    EXPECT_EQ(loads, 1);
    // Stored in the file: a crash after the start-up does not ask again.
    PlayerPrefs::Reload();
    EXPECT_TRUE(PlayerPrefs::HasKey(kMarker));
    EXPECT_EQ(log().Contains(LogSeverity::Message, "CV_GoogleConsent:  TERMS ACCEPTED!!! is TCF USER??? "),
              !second);
    EXPECT_EQ(WarningsWith("advertising-identifier prompt"), where == Where::Ios ? 1 : 0);
    EXPECT_EQ(log().Texts(LogSeverity::Error), std::vector<std::string>{});
    EXPECT_EQ(AndroidBridge::openClassHandles(), 0);
    EXPECT_TRUE(SdkPrompts::All().empty());
}

std::string RowName(const ::testing::TestParamInfo<Row>& info) {
    const auto [launch, geo, trouble, where] = info.param;
    static const char* const troubles[] = {"NoError", "UpdateError", "FormError", "Offline"};
    static const char* const places[] = {"Linux", "Ios", "Editor"};
    std::string name = launch == 1 ? "First" : "Second";
    name += std::string("_") + geo + "_" + troubles[static_cast<int>(trouble)] + "_" +
            places[static_cast<int>(where)];
    return name;
}

INSTANTIATE_TEST_SUITE_P(ConsentFlow, ConsentLaunches,
                         ::testing::Combine(::testing::Values(1, 2),
                                            ::testing::Values("other", "eea", "unknown"),
                                            ::testing::Values(Trouble::None, Trouble::UpdateError,
                                                              Trouble::FormError, Trouble::Offline),
                                            ::testing::Values(Where::Linux, Where::Ios, Where::Editor)),
                         RowName);

// --- Debug lines, wait and order -------------------------------------------------------------------

TEST_F(ConsentFlow, AFirstLaunchOutsideTheRegimeWalksItsStepsInOrder) {
    Launch();
    Advance(20.0);
    const std::vector<std::string> expected = {
        "CV_GoogleConsent: INITIALIZE CONSENT!!!",
        "CV_GoogleConsent: CONSENT HAS BEEN GATHERED",
        "CV_GoogleConsent: TCF USER??? False",
        "CV_GoogleConsent: Request IDFA or NATIVE CONSET",
        "CV_GoogleConsent:Terms ad Conditions Manager: Load Next Scene!!!",
        "CV_GoogleConsent:  TERMS ACCEPTED!!! is TCF USER??? False",
    };
    std::vector<std::string> lines;
    for (const auto& text : log().Texts(LogSeverity::Message)) {
        if (text.rfind("CV_GoogleConsent", 0) == 0) {
            lines.push_back(text);
        }
    }
    EXPECT_EQ(lines, expected);
    // The popup got the product's name and both addresses, in that order.
    std::vector<platform::sdk::SdkEvent> calls;
    for (const auto& e : EventLog::Events("android")) {
        if (e.call == "showPopup") {
            calls.push_back(e);
        }
    }
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].args.value("productName", ""), Application::productName());
    EXPECT_EQ(calls[0].args.value("termsUrl", ""), kTermsUrl);
    EXPECT_EQ(calls[0].args.value("privacyUrl", ""), kPrivacyUrl);
}

TEST_F(ConsentFlow, ErrorsAreDebugLinesWithTheSdksText) {
    struct Case {
        UmpCall call;
        const char* line;
    };
    for (const Case& c : {Case{UmpCall::Update,
                               "CV_GoogleConsent: ERROR!!!: on consent info update: Consent "
                               "ERROR --> it broke"},
                          Case{UmpCall::LoadAndShowConsentFormIfRequired,
                               "CV_GoogleConsent: ERROR!!!: on consent info update: Form ERROR it broke"}}) {
        SCOPED_TRACE(c.line);
        Relaunch();
        NewPlayer();
        ConsentInformation::failures().Fail(c.call, "it broke");
        Launch();
        Advance(20.0);
        EXPECT_TRUE(log().Contains(LogSeverity::Message, c.line));
        EXPECT_EQ(log().Texts(LogSeverity::Error), std::vector<std::string>{})
            << "an SDK error is no error of the program";
        EXPECT_EQ(loads, 1);
    }
}

TEST_F(ConsentFlow, DebugLinesStayOffOutsideTheEditorUnlessSwitchedOn) {
    for (const bool editor : {false, true}) {
        SCOPED_TRACE(editor);
        Relaunch();
        CV_GoogleConsent::debugON = false;
        Application::SetIsEditor(editor);
        Launch();
        Advance(20.0);
        EXPECT_EQ(log().Contains(LogSeverity::Message, "CV_GoogleConsent: INITIALIZE CONSENT!!!"), editor);
        EXPECT_EQ(loads, 1);
    }
}

TEST_F(ConsentFlow, TheConsentFlagsAreWrittenOnTheMainThreadAfterTheFormsAnswer) {
    for (const char* geo : {"eea", "unknown"}) {
        SCOPED_TRACE(geo);
        Relaunch();
        PlayerPrefs::SetInt(kMarker, 1);  // no wait
        Settings::SetOverride("sdk.ump", {{"geography", geo}});
        Launch();
        for (int frames = 0; CountEvents("ump", "LoadAndShowConsentFormIfRequired") == 0 && frames < 100;
             ++frames) {
            StepFrames(1);
        }
        ASSERT_EQ(CountEvents("ump", "LoadAndShowConsentFormIfRequired"), 1);
        // The form's answer runs on the SDK's thread; the flags wait for the dispatcher's pass. The SDK
        // clock moves in small steps, as frames would move it, but no frame runs.
        for (int steps = 0; CountEvents("ump", "FormDismissed") == 0 && steps < 200; ++steps) {
            platform::sdk::SdkHarness::AdvanceTo(platform::sdk::SdkClock::Now() + 0.05);
        }
        ASSERT_EQ(CountEvents("ump", "FormDismissed"), 1);
        EXPECT_FALSE(CV_GoogleConsent::TCFuser);
        EXPECT_FALSE(vora::Status::TCF);
        StepFrames(1);
        EXPECT_TRUE(CV_GoogleConsent::TCFuser);
        EXPECT_TRUE(vora::Status::TCF);
    }
}

// --- The privacy button -----------------------------------------------------------------------------

TEST_F(ConsentFlow, ThePrivacyButtonOpensTheFormInTheRegimeAndTheAddressOtherwise) {
    struct Case {
        const char* geography;
        bool failForm;
        bool opensAddress;
        bool showsForm;
    };
    const Case cases[] = {
        {"other", false, true, false},
        {"eea", false, false, true},
        // The SDK has no privacy options to show for an unknown status, so the address stands in.
        {"unknown", false, true, false},
        {"eea", true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.geography) + (c.failForm ? " form fails" : ""));
        Relaunch();
        NewPlayer();
        Settings::SetOverride("sdk.ump", {{"geography", c.geography}});
        Launch();
        Advance(20.0);
        ASSERT_EQ(loads, 1);
        if (c.failForm) {
            ConsentInformation::failures().Fail(UmpCall::ShowPrivacyOptionsForm, "no options today");
        }
        Application::ClearOpenedURLs();
        log().Clear();
        CV_GoogleConsent::ButtonPrivacyPressed();
        EXPECT_TRUE(log().Contains(LogSeverity::Message, "Showing privacy options form."));
        Advance(1.0);  // the form's answer
        EXPECT_EQ(Application::OpenedURLs(),
                  c.opensAddress ? std::vector<std::string>{kPrivacyUrl} : std::vector<std::string>{});
        EXPECT_EQ(CountEvents("ump", "FormShown", "PrivacyOptionsForm"), c.showsForm ? 1 : 0);
        if (c.failForm) {
            EXPECT_TRUE(log().Contains(LogSeverity::Message,
                                       "CV_GoogleConsent: ERROR: showing privacy options form with error: "
                                       "no options today"));
        }
        Advance(5.0);  // a shown form answers itself
        EXPECT_TRUE(SdkPrompts::All().empty());
        EXPECT_EQ(Application::OpenedURLs().size(), c.opensAddress ? 1u : 0u);
    }
}

TEST_F(ConsentFlow, APrivacyFormErrorOpensTheAddressFromTheMainThreadsQueue) {
    geography = "eea";
    ConfigureLaunch();
    Launch();
    Advance(20.0);
    ASSERT_TRUE(CV_GoogleConsent::TCFuser);
    Outcome outcome;
    outcome.error = "form crashed";
    outcome.latency = 0.5;
    ConsentInformation::simulation().ScriptNext("ShowPrivacyOptionsForm", outcome);
    Application::ClearOpenedURLs();
    CV_GoogleConsent::ButtonPrivacyPressed();
    // The SDK's thread answers; nothing opens until the dispatcher's next pass.
    platform::sdk::SdkHarness::AdvanceTo(platform::sdk::SdkClock::Now() + 1.0);
    EXPECT_TRUE(Application::OpenedURLs().empty());
    StepFrames(1);
    EXPECT_EQ(Application::OpenedURLs(), std::vector<std::string>{kPrivacyUrl});
}

TEST_F(ConsentFlow, AnEmptyPrivacyAddressOpensNothingAndWarns) {
    CV_GoogleConsent::privacyUrl.clear();
    CV_GoogleConsent::ButtonPrivacyPressed();
    EXPECT_TRUE(Application::OpenedURLs().empty());
    EXPECT_TRUE(log().Contains(LogSeverity::Warning, "privacy-policy address is empty"));
}

// --- A popup that cannot be shown -------------------------------------------------------------------

TEST_F(ConsentFlow, APopupCallThatThrowsGoesOnWithoutTheMarkerAndAsksAgainNextLaunch) {
    struct Case {
        const char* name;
        std::function<void()> breakIt;
    };
    const Case cases[] = {
        {"class missing",
         [] { AndroidBridge::failures().Fail(BridgeCall::FindClass, "java.lang.ClassNotFoundException"); }},
        {"no activity", [] { AndroidBridge::failures().Fail(BridgeCall::GetStatic, "no activity"); }},
        {"call refused", [] { AndroidBridge::failures().Fail(BridgeCall::CallStatic, "refused"); }},
        {"popup failed",
         [] {
             Outcome outcome;
             outcome.error = "window leaked";
             AndroidBridge::simulation().ScriptNext("showPopup", outcome);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Relaunch();
        NewPlayer();
        c.breakIt();
        Launch();
        Advance(20.0);
        EXPECT_EQ(PopupsShown(), 0);
        EXPECT_EQ(loads, 1) << "the start-up goes on";
        EXPECT_TRUE(log().Contains(LogSeverity::Error, "the terms popup could not be shown"));
        EXPECT_FALSE(log().Contains(LogSeverity::Message, "TERMS ACCEPTED!!!"));
        EXPECT_EQ(AndroidBridge::openClassHandles(), 0) << "handles are released on the way out";
        PlayerPrefs::Reload();
        EXPECT_FALSE(PlayerPrefs::HasKey(kMarker));

        // The next launch, with the bridge working, shows the terms.
        Relaunch();
        Launch();
        Advance(20.0);
        EXPECT_EQ(PopupsShown(), 1);
        EXPECT_EQ(loads, 1);
        EXPECT_TRUE(PlayerPrefs::HasKey(kMarker));
    }
}

// --- Answers that come twice or out of turn ---------------------------------------------------------

TEST_F(ConsentFlow, RepeatedOrStrayAnswersAreWarnedAboutAndIgnored) {
    using Step = std::function<void(CV_GoogleConsent&)>;
    struct Case {
        const char* name;
        const char* geography;
        Step before;  // after the launch, before the flow asks anything
        Step after;   // once the flow is done
        const char* warning;
    };
    const auto repeat = [](const char* call) {
        Outcome outcome;
        outcome.answer = {{"repeat", true}};
        ConsentInformation::simulation().ScriptNext(call, outcome);
    };
    const Step sendClosed = [](CV_GoogleConsent&) {
        MessageReceivers::Send("CV_GoogleConsent", "OnDialogClosed", "Accept");
    };
    const Step none = [](CV_GoogleConsent&) {};
    const Case cases[] = {
        {"update twice", "eea", [&](CV_GoogleConsent&) { repeat("Update"); }, none, "updated a second time"},
        {"form twice", "other", [&](CV_GoogleConsent&) { repeat("LoadAndShowConsentFormIfRequired"); }, none,
         "form answered a second time"},
        {"popup closed twice", "other", none, sendClosed, "terms popup answered a second time"},
        {"popup closed before it was up", "other", sendClosed, none, "no terms popup is up"},
        {"next scene asked twice", "eea", none,
         [this](CV_GoogleConsent& consent) {
             consent.OnRequestNextScene();
             StepFrames(1);
         },
         "next scene was already requested"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Relaunch();
        NewPlayer();
        Settings::SetOverride("sdk.ump", {{"geography", c.geography}});
        CV_GoogleConsent& consent = Launch();
        StepFrames(1);
        c.before(consent);
        Advance(20.0);
        c.after(consent);
        Advance(5.0);
        EXPECT_EQ(WarningsWith(c.warning), 1);
        EXPECT_EQ(loads, 1);
        EXPECT_LE(ConsentFormsShown(), 1);
        EXPECT_EQ(PopupsShown(), std::string(c.geography) == "other" ? 1 : 0);
        EXPECT_EQ(CountEvents("ump", "LoadAndShowConsentFormIfRequired"), 1);
    }
}

TEST_F(ConsentFlow, AnObjectThatGoesMidFlowHearsNothingMoreAndStopsReceiving) {
    Launch();
    Advance(3.0);  // the update and the popup are under way
    GameObject::Destroy(*consentObject);
    consentObject = nullptr;
    Advance(20.0);
    EXPECT_EQ(loads, 0);
    EXPECT_FALSE(MessageReceivers::Send("CV_GoogleConsent", "OnDialogClosed", "Accept"));
    EXPECT_EQ(log().Texts(LogSeverity::Error), std::vector<std::string>{});
    EXPECT_FALSE(PlayerPrefs::HasKey(kMarker));
}

// --- Bad stored input -------------------------------------------------------------------------------

TEST_F(ConsentFlow, DamagedPlainPrefsAreSetAsideAndTheStartUpRunsAsAFirstOne) {
    for (const char* content : {"{\"CV_consentAlreadyGiven\": ", "\x01\x02garbage", "[1, 2, 3]"}) {
        SCOPED_TRACE(content);
        Relaunch();
        ASSERT_TRUE(platform::Files::WriteAtomic(PlayerPrefs::FilePath(), content));
        PlayerPrefs::Reload();
        Launch();
        Advance(20.0);
        EXPECT_TRUE(log().Contains(LogSeverity::Warning, "starting from defaults"));
        EXPECT_EQ(PopupsShown(), 1);
        EXPECT_EQ(loads, 1);
        PlayerPrefs::Reload();
        EXPECT_TRUE(PlayerPrefs::HasKey(kMarker));
    }
}

// --- Threads ----------------------------------------------------------------------------------------

// The SDKs answer on their own threads at once, as fast as they can: every start-up still ends once,
// on the main thread, with the flags written there.
TEST_F(ConsentFlow, ConcurrentAnswersEndEachStartUpOnceOnTheMainThread) {
    Settings::SetOverride(
        "sdk.android", {{"latency", {{"min", 0.0}, {"max", 0.0}}}, {"terms", {{"autoAnswerSeconds", 0.0}}}});
    platform::sdk::SdkHarness::Start(platform::sdk::SdkMode::Free, kSeed);
    const std::thread::id mainThread = std::this_thread::get_id();
    std::atomic<bool> offMainThread{false};
    constexpr int kRounds = 16;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        const bool eea = round % 2 == 1;
        Settings::SetOverride("sdk.ump", {{"geography", eea ? "eea" : "other"},
                                          {"latency", {{"min", 0.0}, {"max", 0.0}}},
                                          {"form", {{"autoAnswerSeconds", 0.0}}}});
        NewPlayer();
        loads = 0;
        CV_GoogleConsent& consent = Launch(0.0f);
        consent.LoadNextScene.AddListener([&] {
            if (std::this_thread::get_id() != mainThread) {
                offMainThread = true;
            }
        });
        for (int frames = 0; loads == 0 && frames < 2'000'000; ++frames) {
            StepFrames(1, 0.001);
            std::this_thread::yield();
        }
        ASSERT_EQ(loads, 1);
        EXPECT_EQ(CV_GoogleConsent::TCFuser, eea);
        EXPECT_EQ(vora::Status::TCF, eea);
        StepFrames(5, 0.001);
        EXPECT_EQ(loads, 1);
        GameObject::Destroy(*consentObject);
        consentObject = nullptr;
        StepFrames(1, 0.001);
    }
    EXPECT_FALSE(offMainThread);
    EXPECT_EQ(log().Texts(LogSeverity::Error), std::vector<std::string>{});
}

}  // namespace
}  // namespace cv
