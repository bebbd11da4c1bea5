#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "app/Session.h"
#include "content/AssetDatabase.h"
#include "content/meta/StoreBuilder.h"
#include "mediation/AdData.h"
#include "mediation/AdDataManager.h"
#include "mediation/IDs.h"
#include "mediation/Status.h"
#include "mediation/VORA_Enums.h"
#include "mediation/VORA_Manager.h"
#include "platform/core/GameObject.h"
#include "platform/sdk/ads/OnScreenAds.h"
#include "platform/sdk/store/PurchaseSheet.h"
#include "platform/ui/Text.h"
#include "services/AdsHandler.h"
#include "tests/app/ServicesRun.h"
#include "tests/support/ProgramFiles.h"

// Coupon packs bought in a whole run of the program: the counter's badge opens the store, a pack's
// button opens the store's sheet, "Buy" pays. The coupons are granted once, the ads go, the purchase is
// reported once to attribution and once to analytics, and the grant is on disk at once.
namespace {

namespace fs = std::filesystem;

using platform::GameObject;
using platform::sdk::OnScreenAds;
using platform::sdk::store::PurchaseSheets;
using servicesrun::BuyByTaps;
using servicesrun::CountLogged;
using servicesrun::LoggedEvents;
using servicesrun::Press;
using servicesrun::StepTo;
using servicesrun::StepUntil;
using servicesrun::StoreTaps;
using vora::Status;
using vora::VORA_SDKs;

std::string CounterText() {
    GameObject* count = GameObject::Find("CouponsCount");
    const auto* text = count ? count->GetComponent<platform::Text>() : nullptr;
    return text ? text->text() : "";
}

class PurchaseRun : public servicesrun::ServicesRunBase {
protected:
    static int Coupons(app::Session& session) {
        return static_cast<int>(session.assets().meta.dataManager.coupons);
    }
};

TEST_F(PurchaseRun, PacksBoughtByTapsAddTheirCouponsRemoveTheAdsAndAreReportedOnceEach) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, bool>> answers;  // pack, "Buy" (or "Cancel")
        int coupons;
        size_t reports;
    };
    const Case cases[] = {
        {"one pack", {{"cou_S", true}}, 25, 1},
        {"cancelled on the sheet", {{"cou_S", false}}, 0, 0},
        {"two packs", {{"cou_S", true}, {"cou_XS", true}}, 35, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::ResetRegistry::ResetAll();
        options_.dataDir = scratch_.Path(std::string("data-") + std::to_string(c.coupons));
        platform::test::StoreTutorialsDone(options_.dataDir);
        app::Session session(options_);
        StepTo(session, 9.0);
        ASSERT_TRUE(Status::Initialized());
        ASSERT_EQ(OnScreenAds::Banners().size(), 1u) << "no strip to remove";
        ASSERT_EQ(Coupons(session), 0);
        for (const auto& [pack, buy] : c.answers) {
            const int before = Coupons(session);
            ASSERT_TRUE(BuyByTaps(session, pack, nullptr, buy));
            // The answer comes within a second; a grant on the next frames.
            StepTo(session, session.elapsed() + 3.0);
            EXPECT_EQ(PurchaseSheets::Current(), nullptr);
            if (buy) {
                EXPECT_GT(Coupons(session), before) << pack << " granted nothing";
            }
        }
        // Past the reports' retries and any second answer.
        StepTo(session, session.elapsed() + 15.0);

        EXPECT_EQ(Coupons(session), c.coupons);
        EXPECT_EQ(CounterText(), std::to_string(c.coupons));
        const auto events = LoggedEvents(options_.dataDir);
        EXPECT_EQ(CountLogged(events, "store", "PurchaseCompleted"), c.reports);
        EXPECT_EQ(CountLogged(events, "singular", "InAppPurchase"), c.reports);
        EXPECT_EQ(CountLogged(events, "singular", "InAppPurchase", "cv_iap"), c.reports);
        EXPECT_EQ(CountLogged(events, "gameanalytics", "NewBusinessEvent"), c.reports);

        const bool adsGone = c.reports > 0;
        // The player data and the ads bridge both set the no-ads state; MAX is asked once to destroy its
        // banner, for the first purchase only.
        EXPECT_EQ(CountLogged(events, "max", "DestroyBanner"), adsGone ? 1u : 0u);
        if (!adsGone) {
            // A cancelled sheet leaves the store open on its packs.
            EXPECT_NE(GameObject::Find(content::kStoreScreenName), nullptr);
        }
        // The banner and the interstitials go: the strip and its frame, the mediation's banner SDK, the
        // ad data's lists, and the bridge's interstitial requests.
        EXPECT_EQ(OnScreenAds::Banners().empty(), adsGone);
        EXPECT_EQ(GameObject::Find("BannerFrame") == nullptr, adsGone);
        EXPECT_EQ(Status::bannerSDK == VORA_SDKs::NONE, adsGone);
        ASSERT_TRUE(vora::AdDataManager::adData.has_value());
        EXPECT_EQ(vora::AdDataManager::adData->BannerSDK.empty(), adsGone);
        EXPECT_EQ(vora::AdDataManager::adData->InterstitialSDK.empty(), adsGone);
        ASSERT_NE(vora::VORA_Manager::Instance.get(), nullptr);
        const auto* bridge = vora::VORA_Manager::Instance->gameObject().GetComponent<cv::AdsHandler>();
        ASSERT_NE(bridge, nullptr);
        EXPECT_EQ(bridge->REQUEST_ShowInterstitial == nullptr, adsGone);
        session.Quit();
        platform::Application::Reset();
    }
}

// Bought before the remote values have come (the mediation not yet started): the ads stay off when it
// starts on them.
TEST_F(PurchaseRun, APackBoughtBeforeTheMediationStartsKeepsTheAdsOff) {
    {
        app::Session session(options_);
        ASSERT_TRUE(WaitingForATouch(session));
        StepTo(session, 1.2);
        ASSERT_FALSE(Status::Initialized());
        ASSERT_TRUE(BuyByTaps(session, "cou_S"));
        ASSERT_TRUE(StepUntil(
            session, [&] { return Coupons(session) != 0; }, 1.5));
        ASSERT_LT(session.elapsed(), 3.0) << "bought after the remote values came";
        StepTo(session, 12.0);
        EXPECT_TRUE(Status::Initialized());
        EXPECT_EQ(Coupons(session), 25);
        EXPECT_TRUE(OnScreenAds::Banners().empty());
        EXPECT_EQ(GameObject::Find("BannerFrame"), nullptr);
        EXPECT_EQ(Status::bannerSDK, VORA_SDKs::NONE);
        ASSERT_TRUE(vora::AdDataManager::adData.has_value());
        EXPECT_TRUE(vora::AdDataManager::adData->BannerSDK.empty());
        EXPECT_TRUE(vora::AdDataManager::adData->InterstitialSDK.empty());
        const auto events = LoggedEvents(options_.dataDir);
        EXPECT_EQ(CountLogged(events, "max", "CreateBanner"), 0u);
        EXPECT_EQ(CountLogged(events, "singular", "InAppPurchase", "cv_iap"), 1u);
        session.Quit();
    }
    platform::ResetRegistry::ResetAll();
    platform::Application::Reset();

    // For good: the next run starts without them too.
    app::Session next(options_);
    StepTo(next, 10.0);
    EXPECT_EQ(Coupons(next), 25);
    EXPECT_TRUE(OnScreenAds::Banners().empty());
    EXPECT_EQ(Status::bannerSDK, VORA_SDKs::NONE);
    EXPECT_TRUE(Status::interstitialSDKs.value_or(std::vector<VORA_SDKs>{}).empty());
    next.Quit();
}

// A stop (the data folder as a frame left it) loses nothing and grants nothing twice: right after the
// grant, the next run reads the coupons; paid for but not yet delivered, the next run's store hands the
// purchase over and it is granted then. Either way the next run shows the coupons and has no ads.
TEST_F(PurchaseRun, TheCouponsSurviveAStopRightAfterTheGrantOrBeforeTheDelivery) {
    struct Case {
        const char* name;
        bool granted;  // the stop comes after the grant; else between "Buy" and the delivery
    };
    const Case cases[] = {{"after the grant", true}, {"before the delivery", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::ResetRegistry::ResetAll();
        options_.dataDir = scratch_.Path(std::string("run-") + (c.granted ? "granted" : "paid"));
        platform::test::StoreTutorialsDone(options_.dataDir);
        const std::string stopped = options_.dataDir + "-stopped";
        {
            app::Session session(options_);
            StepTo(session, 9.0);
            ASSERT_TRUE(BuyByTaps(session, "cou_S"));
            if (c.granted) {
                ASSERT_TRUE(StepUntil(
                    session, [&] { return Coupons(session) != 0; }, 5.0));
                session.Step(session.FrameDelta());
            } else {
                ASSERT_EQ(Coupons(session), 0) << "delivered with the tap";
                ASSERT_NE(
                    platform::test::Slurp(fs::path(options_.dataDir) / "store_pending.json").find("cou_S"),
                    std::string::npos)
                    << "the payment is not kept";
            }
            fs::copy(options_.dataDir, stopped, fs::copy_options::recursive);
            session.Quit();
        }
        platform::ResetRegistry::ResetAll();
        platform::Application::Reset();

        options_.dataDir = stopped;
        {
            app::Session session(options_);
            ASSERT_TRUE(WaitingForATouch(session));
            EXPECT_EQ(Coupons(session), c.granted ? 25 : 0);
            // Past the store's start-up, which hands over purchases it still owes, and the mediation's.
            StepTo(session, 10.0);
            EXPECT_EQ(Coupons(session), 25);
            EXPECT_EQ(CounterText(), "25");
            EXPECT_TRUE(OnScreenAds::Banners().empty());
            EXPECT_EQ(Status::bannerSDK, VORA_SDKs::NONE);
            const auto events = LoggedEvents(stopped);
            EXPECT_EQ(CountLogged(events, "store", "PurchaseCompleted"), 1u);
            EXPECT_EQ(CountLogged(events, "singular", "InAppPurchase", "cv_iap"), 1u);
            EXPECT_EQ(CountLogged(events, "gameanalytics", "NewBusinessEvent"), 1u);
            session.Quit();
        }
        platform::Application::Reset();
    }
}

// The window's way: the sheet waits for its button and the ad cards for theirs (nothing answers by
// itself); the same three taps buy the pack.
TEST_F(PurchaseRun, TheSameTapsBuyAPackWhenNothingAnswersByItself) {
    platform::sdk::OnScreenAds::SetAutoClose(false);
    platform::sdk::store::PurchaseSheets::SetAutoAnswer(false);
    StoreTaps taps;
    app::Session session(options_);
    StepTo(session, 9.0);
    ASSERT_TRUE(BuyByTaps(session, "cou_S", &taps));
    // Long past the headless sheet's own answer time: only the tap on "Buy" answered it.
    StepTo(session, 14.0);
    EXPECT_EQ(Coupons(session), 25);
    EXPECT_EQ(CounterText(), "25");
    const auto events = servicesrun::LoggedEvents(options_.dataDir);
    EXPECT_EQ(servicesrun::CountLogged(events, "store", "SheetAnswered"), 1u);
    EXPECT_EQ(servicesrun::CountLogged(events, "singular", "InAppPurchase", "cv_iap"), 1u);
    EXPECT_TRUE(platform::sdk::OnScreenAds::Banners().empty());
    session.Quit();
}

#ifdef SLICEFIT_BINARY

using platform::test::Quote;
using platform::test::Slurp;

// The program, headless, on a tap file that buys "cou_S": 25 coupons kept, one "cv_iap" logged. It runs
// under ad unit ids and app keys of its own, and none of them reaches stderr.
TEST_F(PurchaseRun, TheProgramBuysAPackFromATapFile) {
    // Where the taps land, from an in-process run of the same scene.
    StoreTaps taps;
    {
        app::Session probe(options_);
        StepTo(probe, 9.0);
        ASSERT_TRUE(BuyByTaps(probe, "cou_S", &taps));
        probe.Quit();
    }
    platform::ResetRegistry::ResetAll();
    platform::Application::Reset();

    const std::string data = scratch_.Path("program");
    platform::test::StoreTutorialsDone(data);
    const std::string tapFile = scratch_.Path("buy.taps");
    {
        std::ofstream out(tapFile);
        out << "9.0 " << taps.storeButton.x << " " << taps.storeButton.y << "\n";
        out << "9.5 " << taps.pack.x << " " << taps.pack.y << "\n";
        out << "10.0 " << taps.buy.x << " " << taps.buy.y << "\n";
    }
    // The program's ids, and the simulated SDKs told to know them (they know only their own by default).
    std::vector<std::string> customIds;
    nlohmann::json settings = nlohmann::json::object();
    const auto customId = [&](const std::string& field) {
        customIds.push_back("custom-" + field);
        settings[std::string(vora::VORA_IDsConfig::kSettingsPrefix) + field] = customIds.back();
        return customIds.back();
    };
    for (const char* platformName : {"android", "iOS"}) {
        const std::string appKey = customId(std::string("levelplay_") + platformName + "ID");
        if (std::string(platformName) == "android") {
            settings["sdk.levelplay"]["appKeys"] = appKey;
        }
        const std::pair<const char*, const char*> types[] = {
            {"banner", "banner"}, {"interstitial", "interstitial"}, {"rewardedVideo", "rewarded"}};
        for (const auto& [type, knob] : types) {
            for (const auto& [sdk, settingsKey] :
                 {std::pair{"maxSdk", "sdk.max"}, std::pair{"levelplay", "sdk.levelplay"}}) {
                const std::string id = customId(std::string(sdk) + "_" + platformName + "_" + type + "ID");
                if (std::string(platformName) == "android") {
                    settings[settingsKey]["adUnits"][knob] = id;
                }
            }
        }
    }
    const std::string settingsFile = scratch_.Path("settings.json");
    std::ofstream(settingsFile) << settings.dump();
    const std::string outFile = scratch_.Path("out.txt");
    const std::string errFile = scratch_.Path("err.txt");
    const std::string command =
        "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ASAN_OPTIONS=detect_leaks=1 " +
        Quote(SLICEFIT_BINARY) + " --headless --seconds 20 --seed 7 --taps " + Quote(tapFile) +
        " --data-dir " + Quote(data) + " --settings " + Quote(settingsFile) + " >" + Quote(outFile) + " 2>" +
        Quote(errFile);
    const int raw = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << Slurp(errFile);
    const std::string out = Slurp(outFile);
    EXPECT_NE(out.find("taps 3/3"), std::string::npos) << out;
    const std::string err = platform::test::WithoutAdsStartupNotes(Slurp(errFile));
    EXPECT_EQ(err.find("rror"), std::string::npos) << err;
    const std::string fullErr = Slurp(errFile);
    for (const auto& id : customIds) {
        EXPECT_EQ(fullErr.find(id), std::string::npos) << id << " on stderr:\n" << fullErr;
    }

    const auto events = LoggedEvents(data);
    EXPECT_EQ(CountLogged(events, "store", "SheetAnswered"), 1u);
    EXPECT_EQ(CountLogged(events, "store", "PurchaseCompleted"), 1u);
    EXPECT_EQ(CountLogged(events, "singular", "InAppPurchase", "cv_iap"), 1u);
    EXPECT_EQ(CountLogged(events, "gameanalytics", "NewBusinessEvent"), 1u);

    // What the program saved: the next run starts with the 25 coupons.
    options_.dataDir = data;
    app::Session next(options_);
    ASSERT_TRUE(WaitingForATouch(next));
    EXPECT_EQ(Coupons(next), 25);
    EXPECT_EQ(CounterText(), "25");
    next.Quit();
}

#endif

}  // namespace
