#include "services/CV_PurchaseHandler.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "mediation/MainThreadDispatcher.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/sdk/EventLog.h"
#include "platform/sdk/SdkHarness.h"
#include "platform/sdk/SimulatedSdk.h"
#include "platform/sdk/gameanalytics/GameAnalytics.h"
#include "platform/sdk/singular/Singular.h"
#include "platform/sdk/store/PurchaseSheet.h"
#include "platform/sdk/store/Store.h"
#include "platform/storage/Files.h"
#include "platform/storage/SecurePrefs.h"
#include "platform/storage/Settings.h"
#include "tests/support/EngineFixture.h"

namespace cv {
namespace {

using platform::LogSeverity;
using platform::sdk::EventLog;
using platform::sdk::Outcome;
using platform::sdk::gameanalytics::GameAnalytics;
using platform::sdk::singular::SingularSDK;
using platform::sdk::store::Decimal;
using platform::sdk::store::Product;
using platform::sdk::store::ProductPtr;
using platform::sdk::store::Store;

// These are positions in the build list given in SetUp, where 1 is "02_Loading" and 2 is
// "03_Main". A scene inserted ahead of them would shift both.
constexpr int kLoadingScene = 1;
constexpr int kGameScene = 2;

// The price is parsed from text into a decimal, so no binary rounding gets into the amounts. It
// has to be text that Decimal::Parse accepts.
ProductPtr MakeProduct(std::string id, std::string_view price, std::string currency = "USD") {
    auto product = std::make_shared<Product>();
    product->definition.id = id;
    // The two ids differ, so a test can tell which one was used: the business event carries the
    // store-specific id, while the warning for an unknown pack prints the plain one.
    product->definition.storeSpecificId = "com.slicefit.puzzle." + id;
    product->metadata.localizedPrice = *Decimal::Parse(price);
    product->metadata.isoCurrencyCode = std::move(currency);
    product->metadata.localizedPriceString = "$" + std::string(price);
    return product;
}

class CV_PurchaseHandlerTest : public platform::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        vora::MainThreadDispatcher::Create();
        platform::SceneManager::SetBuildList(
            {{"01_Consent", [] {}}, {"02_Loading", [] {}}, {"03_Main", [] {}}});
        platform::GameObject& object = platform::GameObject::Create("PurchaseHandler");
        // The tests load scenes after this setup, and a scene load would otherwise destroy the
        // handler they hold a pointer to.
        platform::GameObject::DontDestroyOnLoad(object);
        handler = &object.AddComponent<CV_PurchaseHandler>();
        handler->debugOn = true;
        // Grants go out through this channel, so a handler created later must be given it too, as
        // NextStart does.
        handler->AddCoupons = &addCoupons;
        // Stands in for the player data: stores the grant but, unlike it, never saves.
        grant = addCoupons.Register(std::function<void(const int&)>([this](int amount) {
            // Keeps each grant as its own entry, so a double grant shows up as two amounts and not
            // just as a larger sum.
            grants.push_back(amount);
            platform::SecurePrefs::SetInt("key_COUP_st",
                                          platform::SecurePrefs::GetInt("key_COUP_st", 0) + amount);
        }));
    }

    static void Scene(int buildIndex) { platform::SceneManager::LoadScene(buildIndex); }
    // Failed calls are in the event log too and are counted here, since the error field is not
    // looked at.
    static size_t Count(std::string_view sdk, std::string_view call) {
        size_t n = 0;
        for (const auto& e : EventLog::Events(sdk)) {
            n += e.call == call ? 1 : 0;
        }
        return n;
    }
    // Engine times of the attempts at the attribution send, successful or not.
    static std::vector<std::string> Sends() {
        std::vector<std::string> out;
        for (const auto& e : EventLog::Events()) {
            // Reads the events of all SDKs in one list, so the result also shows the order between
            // the attribution call and the business event.
            if (e.call == "InAppPurchase" || e.call == "NewBusinessEvent") {
                out.push_back(e.call + (e.error.empty() ? "" : " failed"));
            }
        }
        return out;
    }
    static double Now() { return platform::Time::unscaledTimeAsDouble(); }

    platform::IntEventChannel addCoupons{"OnCouponAdded", 0};
    platform::Subscription grant;
    std::vector<int> grants;
    CV_PurchaseHandler* handler = nullptr;
};

TEST_F(CV_PurchaseHandlerTest, EachPackGrantsItsCouponsAndOnlyTheTablesIdsCount) {
    struct Case {
        const char* id;
        int coupons;  // 0: not a pack
    };
    // Ids have to match exactly: another letter case, a trailing space or an empty id is not a
    // pack.
    const Case cases[] = {{"cou_XS", 10}, {"cou_S", 25}, {"cou_M", 50}, {"cou_L", 120}, {"cou_XL", 300},
                          {"COU_L", 0},   {"cou_l", 0},  {"cou_L ", 0}, {"", 0},        {"noads", 0}};
    Scene(kGameScene);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        grants.clear();
        EventLog::Clear();
        log().Clear();
        handler->Reward(MakeProduct(c.id, "7.99"));
        // Gives late work a frame to show itself before the counts, some of them zero, are
        // checked.
        StepFrames(1);
        const size_t reports = c.coupons > 0 ? 1 : 0;
        EXPECT_EQ(grants, c.coupons > 0 ? std::vector<int>{c.coupons} : std::vector<int>{});
        EXPECT_EQ(Count("singular", "InAppPurchase"), reports);
        EXPECT_EQ(Count("gameanalytics", "NewBusinessEvent"), reports);
        // Comparing with the condition checks both directions: the warning must appear for an
        // unknown id and must be missing for a real pack.
        EXPECT_EQ(log().Contains(
                      LogSeverity::Warning,
                      std::string("CV_PurchaseHandler: Product ID not found in coupon rewards dictionary "
                                  "-> product == ") +
                          c.id),
                  c.coupons == 0);
    }
}

TEST_F(CV_PurchaseHandlerTest, TheReportCarriesTheExactAmountInCents) {
    struct Case {
        const char* price;
        std::int32_t cents;
        bool error;
    };
    // 17.99 in a binary double times 100 is 1798.99..., which a cast would cut to 1798.
    const Case cases[] = {{"0.99", 99, false},
                          {"17.99", 1799, false},
                          {"0.29", 29, false},
                          {"4.999", 499, false},
                          {"0", 0, false},
                          {"21474836.47", 2147483647, false},
                          {"21474836.48", 2147483647, true},
                          {"999999999999.99", 2147483647, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.price);
        log().Clear();
        // Fractions of a cent are cut, not rounded: 4.999 gives 499. The largest amount that fits
        // is 21474836.47, or 2147483647 cents; one cent more is held at that limit and logs an
        // error.
        EXPECT_EQ(CV_PurchaseHandler::AmountInCents(*MakeProduct("cou_XL", c.price)), c.cents);
        EXPECT_EQ(log().Count(LogSeverity::Error), c.error ? 1u : 0u);
    }

    Scene(kGameScene);
    EventLog::Clear();
    // In the game scene the first attempt runs inside Reward, so the event can be read without
    // stepping a frame.
    handler->Reward(MakeProduct("cou_XL", "17.99"));
    const auto business = EventLog::Events("gameanalytics");
    ASSERT_EQ(business.size(), 1u);
    EXPECT_EQ(business[0].args.dump(),
              R"({"currency":"USD","amount":1799,"itemType":"coupons","itemId":"com.slicefit.puzzle.cou_XL",)"
              R"("cartType":"gameplay"})");
}

TEST_F(CV_PurchaseHandlerTest, OutsideTheGameSceneTheGrantIsAtOnceAndTheReport10sLater) {
    Scene(kLoadingScene);
    const double start = Now();
    handler->Reward(MakeProduct("cou_S", "1.99"));
    EXPECT_EQ(grants, std::vector<int>{25});
    // The two steps add up to 10.1 s and so fall on either side of the 10 s delay: nothing may be
    // sent at 9.9 s, and both reports must be out after the second step.
    Advance(9.9);
    EXPECT_EQ(Count("singular", "InAppPurchase"), 0u);
    Advance(0.2);
    EXPECT_EQ(Count("singular", "InAppPurchase"), 1u);
    EXPECT_EQ(Count("gameanalytics", "NewBusinessEvent"), 1u);
    EXPECT_GE(Now() - start, 10.0);
    EXPECT_TRUE(log().Contains("CV_PurchaseHandler:send IAP Event in 10s: SCENE IS -> 02_Loading"));
}

TEST_F(CV_PurchaseHandlerTest, AFailingReportIsRetriedEvery3sAndResendsOnlyWhatFailed) {
    struct Case {
        const char* name;
        int attributionFailures;  // the first n attribution sends fail
        bool analyticsFails;      // every analytics send fails
        std::vector<std::string> sends;
        int errorLines;
    };
    // An attempt sends the attribution first and stops if that fails, so no business event appears
    // until the attribution has succeeded. After three failed attempts the report is given up. In
    // the first case attempts one and two fail, and the third sends both events, which leaves two
    // error lines.
    const Case cases[] = {
        {"fails twice, then succeeds",
         2,
         false,
         {"InAppPurchase failed", "InAppPurchase failed", "InAppPurchase", "NewBusinessEvent"},
         2},
        {"attribution always fails",
         5,
         false,
         {"InAppPurchase failed", "InAppPurchase failed", "InAppPurchase failed"},
         3},
        // "cv_iap" went out once; only the business event is tried again.
        {"analytics always fails",
         0,
         true,
         {"InAppPurchase", "NewBusinessEvent failed", "NewBusinessEvent failed", "NewBusinessEvent failed"},
         3},
    };
    Scene(kGameScene);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EventLog::Clear();
        log().Clear();
        // A case can leave scripted failures unused: five are queued for the second case but its
        // three attempts consume only three. The other two would otherwise fail the attribution
        // sends of the next case.
        SingularSDK::simulation().ClearScript();
        for (int i = 0; i < c.attributionFailures; ++i) {
            Outcome fail;
            fail.error = "no network";
            SingularSDK::simulation().ScriptNext("InAppPurchase", fail);
        }
        if (c.analyticsFails) {
            // Unlike the scripted attribution failures, which are used up one by one, this one
            // stays in force until Reset, so a single call covers all three attempts.
            GameAnalytics::failures().Fail(GameAnalytics::Call::Business, "not initialised");
        } else {
            GameAnalytics::failures().Reset();
        }

        std::vector<double> attemptTimes;
        size_t seen = 0;
        const double start = Now();
        handler->Reward(MakeProduct("cou_M", "3.99"));
        // Errors are counted before each frame is stepped, so the failure inside Reward is stamped
        // at 0 s. Later ones are noticed just after the frame that logged them, which is why the
        // check below allows two frames of tolerance. Twelve seconds reach well past the last
        // attempt at 6 s, so a fourth one at 9 s would be seen.
        for (double t = 0.0; t < 12.0; t += kFrameDelta) {
            const size_t errors = log().Count(LogSeverity::Error);
            for (; seen < errors; ++seen) {
                attemptTimes.push_back(Now() - start);
            }
            StepFrames(1);
        }
        EXPECT_EQ(Sends(), c.sends);
        EXPECT_EQ(static_cast<int>(log().Count(LogSeverity::Error)), c.errorLines);
        EXPECT_TRUE(log().Contains(LogSeverity::Error,
                                   "Error Catched:sending IAP purchase (try again!!!): scene is "
                                   "03_Main: error message is ->"));
        // Failed attempts come at 0 s, 3 s and 6 s.
        for (size_t i = 0; i < attemptTimes.size(); ++i) {
            EXPECT_NEAR(attemptTimes[i], 3.0 * static_cast<double>(i), 2 * kFrameDelta);
        }
        // The counter has to be back at zero after a success and also after giving up, so that the
        // next purchase gets its full number of attempts.
        EXPECT_EQ(handler->tries(), 0);
        // A retry repeats the report only; the coupons are granted once however many attempts it
        // takes.
        EXPECT_EQ(grants.size(), 1u);
        grants.clear();
    }
    // The last case leaves the failure switched on, and the setting is static, so it would reach
    // later tests.
    GameAnalytics::failures().Reset();
}

TEST_F(CV_PurchaseHandlerTest, TheCouponsSurviveAStopRightAfterTheGrant) {
    Scene(kGameScene);
    handler->Reward(MakeProduct("cou_L", "7.99"));
    ASSERT_EQ(grants, std::vector<int>{120});
    // A stop now: whatever was not saved is gone.
    platform::SecurePrefs::Reload();
    // The fixture's listener does not save, so finding 120 after the reload means that Reward
    // saved the grant itself.
    EXPECT_EQ(platform::SecurePrefs::GetInt("key_COUP_st", 0), 120);
}

TEST_F(CV_PurchaseHandlerTest, RetriesGoOnWhenTheHandlerIsGone) {
    Scene(kGameScene);
    GameAnalytics::failures().Fail(GameAnalytics::Call::Business, "not initialised");
    // The first attempt fails inside this call. Clearing the failure right afterwards lets the
    // retry succeed.
    handler->Reward(MakeProduct("cou_M", "3.99"));
    GameAnalytics::failures().Reset();
    // The handler goes before the retry is due at 3 s, so the pending retry must not depend on it.
    // It must still remember that the attribution went out, since only the business event may be
    // repeated.
    platform::GameObject::Destroy(handler->gameObject());
    handler = nullptr;
    Advance(3.5);
    EXPECT_EQ(Sends(),
              (std::vector<std::string>{"InAppPurchase", "NewBusinessEvent failed", "NewBusinessEvent"}));
}

TEST_F(CV_PurchaseHandlerTest, StorePurchasesReachTheHandlerOnTheMainThreadAndFailuresAreWarnings) {
    Scene(kGameScene);
    // Both callbacks are attached before the store starts. The failure callback is static and
    // needs no handler.
    Store::OnPurchaseCompleted().Subscribe(handler->PurchaseCompletedHandler());
    Store::OnPurchaseFailed().Subscribe(&CV_PurchaseHandler::PurchaseFailed);
    Store::Initialize();
    Advance(1.0);
    ASSERT_TRUE(Store::IsInitialized());

    Store::InitiatePurchase("cou_S");
    Advance(4.0);  // the sheet answers "Buy" by itself
    EXPECT_EQ(grants, std::vector<int>{25});
    EXPECT_EQ(Count("singular", "InAppPurchase"), 1u);

    struct Case {
        const char* name;
        const char* id;
        std::function<void()> arrange;
        const char* warning;
    };
    // The text in brackets appears only when the store supplies a message, as with the declined
    // card; the other two warnings end at the reason.
    const Case cases[] = {
        {"cancelled", "cou_S",
         [] {
             platform::Settings::SetOverride("sdk.store", {{"sheet", {{"autoChoice", "Cancel"}}}});
         },
         "purchase of cou_S not completed: UserCancelled"},
        {"declined", "cou_M",
         [] {
             Outcome declined;
             declined.error = "card declined";
             Store::simulation().ScriptNext("InitiatePurchase", declined);
         },
         "purchase of cou_M not completed: PaymentDeclined (card declined)"},
        {"not in the catalogue", "COU_L", [] {}, "purchase of COU_L not completed: ProductUnavailable"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        grants.clear();
        // Clearing comes before arranging, so the Cancel answer of the first case does not carry
        // over into the second, which needs the sheet to buy. Placed last, the cancelling case
        // would leave its override set when the loop ends.
        platform::Settings::ClearOverride("sdk.store");
        c.arrange();
        Store::InitiatePurchase(c.id);
        Advance(4.0);
        EXPECT_TRUE(grants.empty());
        EXPECT_TRUE(log().Contains(LogSeverity::Warning, c.warning)) << c.warning;
    }
}

// Each start of the program: a fresh store with a new handler listening, as the game wires them. The
// first start keeps the fixture's handler.
class PurchaseAcrossStarts : public CV_PurchaseHandlerTest {
protected:
    void SetUp() override {
        CV_PurchaseHandlerTest::SetUp();
        Scene(kGameScene);
        Listen();
    }
    // The handler must exist and have its channel before this runs. It subscribes before
    // Initialize because a purchase kept from an earlier start arrives soon after the store is up,
    // and a later listener could miss it. A failed ASSERT leaves only this helper, not the test
    // that called it.
    void Listen() {
        Store::OnPurchaseCompleted().Subscribe(handler->PurchaseCompletedHandler());
        Store::Initialize();
        Advance(1.0);
        ASSERT_TRUE(Store::IsInitialized());
    }
    // What survives a stop is the data folder: the store and the handler start again from it.
    void NextStart() {
        // The store is reset first so that Listen can start it afresh, and the reload throws away
        // stored values that were never saved, as a real stop would.
        Store::Reset();
        platform::SecurePrefs::Reload();
        platform::GameObject& object = platform::GameObject::Create("PurchaseHandler");
        platform::GameObject::DontDestroyOnLoad(object);
        handler = &object.AddComponent<CV_PurchaseHandler>();
        handler->AddCoupons = &addCoupons;
        Listen();
        Advance(1.0);  // a kept purchase comes right after the fetch
    }
    // The substitute text tells a missing file apart from a file with an empty pending list.
    std::string PendingFile() const {
        return platform::Files::Read(platform::Files::Join(dataDir(), Store::kFileName)).value_or("(none)");
    }
};

TEST_F(PurchaseAcrossStarts, AStopBetweenTheStoresAnswerAndTheGrantGrantsItOnceAtTheNextStart) {
    Store::InitiatePurchase("cou_M");
    // The program goes down with the grant still queued: the handler is gone before the main thread
    // runs it.
    platform::GameObject::Destroy(handler->gameObject());
    handler = nullptr;
    // Long enough for the store to answer and for the queued grant to run. The purchase counts as
    // completed in the store's log, but the grant finds no handler, logs an error and leaves the
    // purchase unconfirmed, so the store keeps it.
    Advance(4.0);
    ASSERT_EQ(Count("store", "PurchaseCompleted"), 1u);
    EXPECT_TRUE(grants.empty());
    EXPECT_TRUE(log().Contains(LogSeverity::Error, "purchase of cou_M completed with no purchase handler"));

    // The kept purchase is delivered to the new handler, which grants the 50 coupons. The reload
    // after it shows that they were saved, and the empty pending list that the purchase was
    // confirmed.
    NextStart();
    EXPECT_EQ(grants, std::vector<int>{50});
    platform::SecurePrefs::Reload();
    EXPECT_EQ(platform::SecurePrefs::GetInt("key_COUP_st", 0), 50);
    EXPECT_EQ(PendingFile(), R"({"pending":[]})");

    // One more start proves that the confirmation lasted: a purchase still pending would add a
    // second 50 to the list.
    NextStart();
    EXPECT_EQ(grants, std::vector<int>{50});
}

TEST_F(PurchaseAcrossStarts, AGrantedPurchaseIsConfirmedAndNoLaterStartGrantsItAgain) {
    Store::InitiatePurchase("cou_S");
    Advance(4.0);
    EXPECT_EQ(grants, std::vector<int>{25});
    EXPECT_EQ(Count("store", "ConfirmPendingPurchase"), 1u);
    EXPECT_EQ(PendingFile(), R"({"pending":[]})");

    // The list of grants belongs to the fixture and is not cleared between starts, so a single 25
    // at the end means that neither start granted anything more.
    NextStart();
    NextStart();
    EXPECT_EQ(grants, std::vector<int>{25});
    EXPECT_EQ(platform::SecurePrefs::GetInt("key_COUP_st", 0), 25);
}

// The program stops after the grant's save and before the store hears the confirmation (the data folder
// as the store's seam finds it then): the next start's delivery is the purchase already granted, so it is
// confirmed and reported, and no coupon is added.
TEST_F(PurchaseAcrossStarts, AStopBetweenTheSaveAndTheConfirmationGrantsItOnceAndReportsItOnce) {
    namespace fs = std::filesystem;
    const std::string stopped = dataDir() + "-stopped";
    Store::SetBeforeConfirmForTesting([&] { fs::copy(dataDir(), stopped, fs::copy_options::recursive); });
    Store::InitiatePurchase("cou_L");
    Advance(4.0);
    ASSERT_EQ(grants, std::vector<int>{120});
    ASSERT_TRUE(fs::exists(stopped));
    fs::remove_all(dataDir());
    fs::rename(stopped, dataDir());
    ASSERT_NE(PendingFile().find("cou_L"), std::string::npos) << "the stop came after the confirmation";

    // What the stopped run sent never went out: count from here.
    EventLog::Clear();
    NextStart();
    EXPECT_EQ(Count("store", "PurchaseCompleted"), 1u);
    EXPECT_EQ(grants, std::vector<int>{120});
    EXPECT_EQ(platform::SecurePrefs::GetInt("key_COUP_st", 0), 120);
    EXPECT_EQ(Count("store", "ConfirmPendingPurchase"), 1u);
    EXPECT_EQ(PendingFile(), R"({"pending":[]})");
    EXPECT_EQ(Count("singular", "InAppPurchase"), 1u);
    EXPECT_EQ(Count("gameanalytics", "NewBusinessEvent"), 1u);

    NextStart();
    EXPECT_EQ(grants, std::vector<int>{120});
}

// The tamper-resistant save that holds the grant fails (the storage layer's write seam): the purchase
// stays pending with the store, one error is logged however many frames retry, and the first save that
// works confirms it, once. A run that ends before any save works leaves it for the next start, which
// grants it then: the coupons on disk count it once.
TEST_F(PurchaseAcrossStarts, APurchaseIsConfirmedOnlyAfterTheSaveOfItsGrantSucceeds) {
    for (const bool recovers : {true, false}) {
        SCOPED_TRACE(recovers ? "a later save works" : "stopped before a save works");
        NextStart();
        grants.clear();
        EventLog::Clear();
        log().Clear();
        const int before = platform::SecurePrefs::GetInt("key_COUP_st", 0);
        platform::Files::SimulateWriteErrorForTesting(std::string(platform::SecurePrefs::kFileName), ENOSPC);
        Store::InitiatePurchase("cou_S");
        Advance(4.0);
        ASSERT_EQ(grants, std::vector<int>{25});
        Advance(2.0);  // frames whose saves fail too
        EXPECT_EQ(Count("store", "ConfirmPendingPurchase"), 0u);
        EXPECT_NE(PendingFile().find("cou_S"), std::string::npos);
        EXPECT_EQ(log().Count(LogSeverity::Error), 1u);
        EXPECT_TRUE(log().Contains(LogSeverity::Error, platform::SecurePrefs::kFileName));

        if (recovers) {
            platform::Files::SimulateWriteErrorForTesting(std::string(platform::SecurePrefs::kFileName), 0);
            // The save handed over at the end of the first frame is told at the end of the second.
            StepFrames(2);
            EXPECT_EQ(Count("store", "ConfirmPendingPurchase"), 1u);
            EXPECT_EQ(PendingFile(), R"({"pending":[]})");
            Advance(1.0);
            EXPECT_EQ(Count("store", "ConfirmPendingPurchase"), 1u);
            NextStart();
            EXPECT_EQ(grants, std::vector<int>{25});
        } else {
            platform::Files::SimulateWriteErrorForTesting(std::string(platform::SecurePrefs::kFileName), 0);
            NextStart();  // nothing of the grant reached the disk
            EXPECT_EQ(grants, (std::vector<int>{25, 25}));
            EXPECT_EQ(Count("store", "ConfirmPendingPurchase"), 1u);
        }
        platform::SecurePrefs::Reload();
        EXPECT_EQ(platform::SecurePrefs::GetInt("key_COUP_st", 0), before + 25);
    }
}

// A catalogue product with no pack has nothing to grant at any start: it is confirmed, not kept.
TEST_F(PurchaseAcrossStarts, AProductWithoutAPackIsConfirmedSoItDoesNotComeBackEachStart) {
    platform::Settings::SetOverride(
        "sdk.store", {{"catalogue", nlohmann::json::array({{{"id", "noads"},
                                                            {"storeSpecificId", "com.slicefit.puzzle.noads"},
                                                            {"price", "2.99"},
                                                            {"currency", "USD"},
                                                            {"priceText", "$2.99"}}})}});
    // SetUp has already started the store, so it is started again to work with the overridden
    // catalogue.
    NextStart();
    Store::InitiatePurchase("noads");
    Advance(4.0);
    EXPECT_TRUE(log().Contains(LogSeverity::Warning, "coupon rewards dictionary -> product == noads"));
    // Removes the warning of the first delivery. A purchase that was kept would come back at the
    // next start and log it again, and that is what the check below rules out.
    log().Clear();
    NextStart();
    EXPECT_FALSE(log().Contains(LogSeverity::Warning, "coupon rewards dictionary"));
    EXPECT_TRUE(grants.empty());
    platform::Settings::ClearOverride("sdk.store");
}

// The store answers on its own thread in free mode, as on a device: each purchase is granted once, on
// the main thread, however its answer races the frames.
TEST_F(CV_PurchaseHandlerTest, ConcurrentPurchasesAreGrantedOnceEachOnTheMainThread) {
    // With no latency and an immediate answer from the sheet, the store's thread can reply at any
    // point within a frame.
    platform::Settings::SetOverride(
        "sdk.store", {{"latency", {{"min", 0.0}, {"max", 0.0}}}, {"sheet", {{"autoAnswerSeconds", 0.0}}}});
    platform::sdk::SdkHarness::Start(platform::sdk::SdkMode::Free, kSeed);
    Scene(kGameScene);
    const std::thread::id mainThread = std::this_thread::get_id();
    // This only ever turns from false to true, so one grant on the wrong thread is enough to fail
    // the test.
    bool offMainThread = false;
    auto thread = addCoupons.Register(std::function<void(const int&)>(
        [&](int) { offMainThread |= std::this_thread::get_id() != mainThread; }));
    Store::OnPurchaseCompleted().Subscribe(handler->PurchaseCompletedHandler());
    // Steps short frames until the condition holds and yields after each one to let the store's
    // thread run. The frame limit turns an answer that never comes into a failed assertion instead
    // of an endless loop.
    const auto waitFor = [this](const std::function<bool()>& done) {
        for (int frames = 0; !done(); ++frames) {
            if (frames > 2'000'000) {
                return false;
            }
            StepFrames(1, 0.001);
            std::this_thread::yield();
        }
        return true;
    };
    Store::Initialize();
    ASSERT_TRUE(waitFor([] { return Store::IsInitialized(); }));
    constexpr int kPurchases = 20;
    for (int i = 0; i < kPurchases; ++i) {
        // Each purchase is awaited before the next one starts, so the race is between the store's
        // thread and the frames, not between two purchases.
        const size_t before = grants.size();
        Store::InitiatePurchase(i % 2 ? "cou_S" : "cou_XS");
        ASSERT_TRUE(waitFor([&] { return grants.size() == before + 1; })) << i;
    }
    // Extra frames give a late duplicate grant time to show up in the count.
    StepFrames(10, 0.001);
    EXPECT_EQ(grants.size(), static_cast<size_t>(kPurchases));
    EXPECT_FALSE(offMainThread);
    // Even rounds buy 10 coupons and odd rounds 25, ten times each, so the stored total must be 10
    // * 35 = 350.
    EXPECT_EQ(platform::SecurePrefs::GetInt("key_COUP_st", 0), kPurchases / 2 * (10 + 25));
}

}  // namespace
}  // namespace cv
