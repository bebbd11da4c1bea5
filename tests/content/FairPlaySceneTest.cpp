#include "content/services/FairPlay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "content/AssetDatabase.h"
#include "mediation/Status.h"
#include "platform/core/GameObject.h"
#include "platform/core/Resources.h"
#include "platform/input/Input.h"
#include "platform/input/InputAction.h"
#include "platform/sdk/SimulatedSdk.h"
#include "platform/sdk/net/Network.h"
#include "platform/storage/SecurePrefs.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/SortingOrders.h"
#include "platform/ui/Text.h"
#include "services/CV_Fairplay.h"
#include "services/CanvasADS_Handler.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/Hierarchy.h"

namespace content {
namespace {

using platform::test::Below;

using platform::GameObject;
using platform::SecurePrefs;
using platform::sdk::net::NetworkReachability;
using platform::sdk::net::SetReachability;
using vora::Status;
using vora::VORA_SDKs;

// The fair-play gate as the ads bridge creates it from its template, with the services' connectivity
// check and the simulated network.
class FairPlayScene : public platform::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        db = std::make_unique<AssetDatabase>();
        RegisterFairPlay(*db);
        // Ads are on: a banner SDK and an interstitial SDK.
        Status::bannerSDK = VORA_SDKs::MAX;
        Status::interstitialSDKs = std::vector<VORA_SDKs>{VORA_SDKs::MAX};
    }
    void TearDown() override {
        EngineFixture::TearDown();
        db.reset();
    }

    GameObject& MakeGate() {
        platform::Prefab prefab = platform::Resources::Load(cv::CanvasADS_Handler::kFairPlayResource);
        EXPECT_TRUE(prefab);
        return platform::Instantiate(prefab);
    }
    // One miss, and the frames its connectivity check needs to answer.
    void Miss(const std::string& kind = "interstitial") {
        db->services.CV_AdNotReady.Raise(kind);
        Advance(0.5);
    }
    static int Missed() { return SecurePrefs::GetInt("adsMissedCounter", 0); }
    static GameObject* Screen() {
        cv::CV_Fairplay* gate = cv::CV_Fairplay::instance.get();
        return gate != nullptr ? gate->fairplayUI.get() : nullptr;
    }
    static bool Shown() { return Screen() != nullptr && Screen()->activeInHierarchy(); }
    static GameObject* Still() {
        GameObject* screen = Screen();
        return screen != nullptr ? Below(*screen, kFairPlayStillName) : nullptr;
    }
    static std::vector<std::string> Texts(GameObject& object) {
        std::vector<std::string> texts;
        if (const auto* t = object.GetComponent<platform::Text>()) {
            texts.push_back(t->text());
        }
        for (int i = 0; i < object.transform().childCount(); ++i) {
            for (auto& s : Texts(object.transform().GetChild(i).gameObject())) {
                texts.push_back(s);
            }
        }
        return texts;
    }

    std::unique_ptr<AssetDatabase> db;
};

// The template builds the gate with the content's tuning (3 misses, 2 for an unfair player) and its
// screen at the fair-play order; a miss while the screen is up says "Still no ad available", a shown
// interstitial lifts the screen, and the line is hidden again at the next showing.
TEST_F(FairPlayScene, TheTemplatesGateCountsMissesAndShowsItsScreenOverTheGame) {
    GameObject& gate = MakeGate();
    EXPECT_EQ(gate.name(), kFairPlayGateName);
    EXPECT_TRUE(gate.persistent());
    ASSERT_EQ(cv::CV_Fairplay::instance.get(), gate.GetComponent<cv::CV_Fairplay>());
    const cv::CV_FairplaySettings& settings = *cv::CV_Fairplay::instance->settings;
    EXPECT_TRUE(settings.checkFairPlay);
    EXPECT_TRUE(settings.ingoreEditor);
    EXPECT_FALSE(settings.logsOn);
    EXPECT_EQ(settings.MaxMissedInterstital(), 3);
    EXPECT_EQ(settings.MaxMissedInterstital_Unfair(), 2);
    StepFrames(1);

    Miss();
    Miss();
    EXPECT_EQ(Missed(), 2);
    EXPECT_FALSE(Shown());
    Miss();
    EXPECT_EQ(Missed(), 3);
    ASSERT_TRUE(Shown());
    EXPECT_TRUE(SecurePrefs::GetBool("unfairUser", false));

    GameObject& screen = *Screen();
    EXPECT_EQ(screen.name(), kFairPlayScreenName);
    const auto* canvas = screen.GetComponent<platform::Canvas>();
    ASSERT_NE(canvas, nullptr);
    EXPECT_TRUE(canvas->isRootCanvas());
    EXPECT_EQ(canvas->sortingOrder(), platform::SortingOrder::kFairPlayScreen);
    std::vector<std::string> texts = Texts(screen);
    for (std::string& t : texts) {
        std::replace(t.begin(), t.end(), '\n', ' ');  // the long line breaks in the panel
    }
    EXPECT_EQ(texts,
              (std::vector<std::string>{kFairPlayTitle, kFairPlayText, kFairPlayRetry, kFairPlayStill}));
    ASSERT_NE(Still(), nullptr);
    EXPECT_FALSE(Still()->activeSelf());

    // A miss with the screen up is not counted; the screen says the ad is still missing.
    Miss();
    EXPECT_EQ(Missed(), 3);
    EXPECT_TRUE(Still()->activeSelf());

    db->services.CV_AD_Showed.Raise();
    EXPECT_FALSE(Shown());
    EXPECT_EQ(Missed(), 0);
    // Marked unfair now: two misses bring it back, without the old line.
    Miss();
    EXPECT_FALSE(Shown());
    Miss();
    ASSERT_TRUE(Shown());
    EXPECT_EQ(Screen(), &screen) << "made once, then shown and hidden";
    EXPECT_FALSE(Still()->activeSelf());
}

// A miss of another ad kind, or one while the device is offline or its ping never answers, counts
// nothing.
TEST_F(FairPlayScene, MissesThatCountNothing) {
    struct Case {
        const char* what;
        const char* kind;
        NetworkReachability reachability;
        bool pingAnswers;
        double seconds;  // until the check has answered
    };
    const Case cases[] = {
        {"a rewarded video", "rewarded", NetworkReachability::ViaLAN, true, 0.5},
        {"a banner", "banner", NetworkReachability::ViaLAN, true, 0.5},
        {"offline", "interstitial", NetworkReachability::NotReachable, true, 0.5},
        {"no ping reply within 2 s", "interstitial", NetworkReachability::ViaCarrier, false, 2.5},
    };
    MakeGate();
    StepFrames(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetReachability(c.reachability);
        if (!c.pingAnswers) {
            platform::sdk::Outcome never;
            never.answer = {{"result", "never"}};
            for (int i = 0; i < 3; ++i) {
                platform::sdk::net::Network::simulation().ScriptNext("Ping", never);
            }
        }
        for (int i = 0; i < 3; ++i) {
            db->services.CV_AdNotReady.Raise(c.kind);
            Advance(c.seconds);
        }
        EXPECT_EQ(Missed(), 0);
        EXPECT_FALSE(Shown());
    }
}

// The misses raised before the gate exists (the mediation may miss before the remote values make it)
// are not handed to it when it starts listening, and neither is an old reload request to anyone.
TEST_F(FairPlayScene, AGateMadeAfterMissesDoesNotCountThem) {
    for (int i = 0; i < 3; ++i) {
        db->services.CV_AdNotReady.Raise("interstitial");
        db->services.CV_ReloadAD.Raise("fairplay");
    }
    EXPECT_TRUE(db->services.CV_AdNotReady.buffered().empty());
    EXPECT_TRUE(db->services.CV_ReloadAD.buffered().empty());
    MakeGate();
    Advance(1.0);
    EXPECT_EQ(Missed(), 0);
    int reloads = 0;
    auto late = db->services.CV_ReloadAD.Register(
        std::function<void(const std::string&)>([&reloads](const std::string&) { ++reloads; }));
    EXPECT_EQ(reloads, 0);
}

// The screen's backdrop takes every tap; its "Retry" is the screen's check, which, with the mediation
// not initialised, lifts the screen and clears the count.
TEST_F(FairPlayScene, TheScreenTakesEveryTapAndRetryIsItsCheck) {
    platform::InputAction click("MouseClick", platform::PointerSource::Mouse);
    click.Enable();
    int heard = 0;
    click.started.AddListener([&heard](const platform::InputAction::CallbackContext&) { ++heard; });
    MakeGate();
    StepFrames(1);
    for (int i = 0; i < 3; ++i) {
        Miss();
    }
    ASSERT_TRUE(Shown());
    for (const platform::Vector2 at : {platform::Vector2{270.0f, 480.0f}, platform::Vector2{30.0f, 930.0f}}) {
        platform::Input::QueueTap(at, platform::PointerSource::Mouse);
    }
    StepFrames(1);
    EXPECT_EQ(heard, 0);
    ASSERT_TRUE(Shown());

    ASSERT_FALSE(Status::Initialized());
    GameObject* retry = Below(*Screen(), kFairPlayRetryName);
    ASSERT_NE(retry, nullptr);
    const auto* rect = retry->GetComponent<platform::RectTransform>();
    ASSERT_NE(rect, nullptr);
    platform::Input::QueueTap(rect->screenRect().center(), platform::PointerSource::Mouse);
    StepFrames(1);
    EXPECT_FALSE(Shown());
    EXPECT_EQ(Missed(), 0);
    EXPECT_EQ(heard, 0);
}

// At start the gate looks at the stored count after 5 s: a player already marked unfair meets the
// screen from 2 misses, another from the 3 of the setting.
TEST_F(FairPlayScene, TheStartCheckUsesTwoForAPlayerMarkedUnfair) {
    struct Case {
        const char* what;
        bool unfair;
        int missed;
        bool shown;
    };
    const Case cases[] = {
        {"unfair with 2", true, 2, true},
        {"unfair with 1", true, 1, false},
        {"fair with 2", false, 2, false},
        {"fair with 3", false, 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SecurePrefs::SetBool("unfairUser", c.unfair);
        SecurePrefs::SetInt("adsMissedCounter", c.missed);
        GameObject& gate = MakeGate();
        Advance(4.9);
        EXPECT_FALSE(Shown());
        Advance(0.2);
        EXPECT_EQ(Shown(), c.shown);
        GameObject::Destroy(gate);
        StepFrames(1);
        ASSERT_EQ(cv::CV_Fairplay::instance.get(), nullptr);
    }
}

}  // namespace
}  // namespace content
