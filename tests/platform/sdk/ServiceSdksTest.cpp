#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/MainThread.h"
#include "platform/log/Log.h"
#include "platform/sdk/EventLog.h"
#include "platform/sdk/SdkHarness.h"
#include "platform/sdk/SimulatedSdk.h"
#include "platform/sdk/firebase/FirebaseApp.h"
#include "platform/sdk/firebase/FirebaseRemoteConfig.h"
#include "platform/sdk/gameanalytics/GameAnalytics.h"
#include "platform/sdk/max/MaxSdk.h"
#include "platform/sdk/singular/Singular.h"
#include "platform/sdk/store/Store.h"
#include "platform/storage/Files.h"
#include "platform/storage/Settings.h"
#include "tests/support/EngineFixture.h"

namespace platform::sdk {
namespace {

using firebase::ConfigValue;
using firebase::DependencyStatus;
using firebase::FirebaseApp;
using firebase::FirebaseRemoteConfig;
using firebase::Task;
using firebase::ValueSource;
using gameanalytics::GameAnalytics;
using singular::SingularSDK;
using store::Decimal;
using store::PurchaseFailure;
using store::PurchaseFailureReason;
using store::PurchaseSheet;
using store::PurchaseSheets;
using store::Store;

class ServiceSdksTest : public test::EngineFixture {
protected:
    // Keeps only the call names, in logged order; a test that needs arguments or errors reads
    // EventLog itself.
    std::vector<std::string> Calls(std::string_view sdk) {
        std::vector<std::string> out;
        for (const auto& e : EventLog::Events(sdk)) {
            out.push_back(e.call);
        }
        return out;
    }
    // Gives the task up to 200 frames. A failed ASSERT leaves only this helper and not the test
    // that called it, so the caller's next checks still run on an unfinished task.
    template <typename T>
    void RunUntilDone(const Task<T>& task) {
        for (int i = 0; i < 200 && !task.IsCompleted(); ++i) {
            StepFrames(1);
        }
        ASSERT_TRUE(task.IsCompleted());
        StepFrames(1);  // the continuations' drain
    }
};

// --- Firebase ---------------------------------------------------------------------------------------

TEST_F(ServiceSdksTest, ContinuationsRunOnTheMainThreadAtADrainAfterTheSdkThreadCompletes) {
    const auto task = FirebaseApp::CheckAndFixDependenciesAsync();
    std::vector<std::thread::id> ranOn;
    std::vector<DependencyStatus> seen;
    task.ContinueWithOnMainThread([&](const Task<DependencyStatus>& t) {
        ranOn.push_back(std::this_thread::get_id());
        seen.push_back(t.Result());
    });
    // No frame has passed yet, so the task is still open, and asking for its result throws instead
    // of waiting.
    EXPECT_FALSE(task.IsCompleted());
    EXPECT_THROW((void)task.Result(), std::runtime_error);
    RunUntilDone(task);
    // Exactly one entry shows that the continuation ran once, although several drains may have
    // passed.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], DependencyStatus::Available);
    EXPECT_EQ(ranOn[0], std::this_thread::get_id());
    // Attached after completion: queued for the next drain, not run inside the call.
    bool late = false;
    task.ContinueWithOnMainThread([&](const Task<DependencyStatus>&) { late = true; });
    EXPECT_FALSE(late);
    StepFrames(1);
    EXPECT_TRUE(late);
}

TEST_F(ServiceSdksTest, DependencyStatusComesFromTheSettingOrAScriptedFault) {
    // Without a scripted outcome, the status named in the settings becomes the task's result.
    Settings::SetOverride("sdk.firebase", {{"dependencies", {{"status", "UnavailableUpdating"}}}});
    auto updating = FirebaseApp::CheckAndFixDependenciesAsync();
    RunUntilDone(updating);
    EXPECT_EQ(updating.Result(), DependencyStatus::UnavailableUpdating);
    Settings::ClearOverride("sdk.firebase");

    Outcome fault;
    fault.error = "play services missing";
    // Scripted for the next call of this name, so it must come before the call it is meant for.
    FirebaseApp::simulation().ScriptNext("CheckAndFixDependenciesAsync", fault);
    auto faulted = FirebaseApp::CheckAndFixDependenciesAsync();
    RunUntilDone(faulted);
    // A faulted task still counts as completed, which is why RunUntilDone works for it. The error
    // text is in Exception, and Result throws.
    EXPECT_TRUE(faulted.IsFaulted());
    EXPECT_EQ(faulted.Exception(), "play services missing");
    EXPECT_THROW((void)faulted.Result(), std::runtime_error);
}

TEST_F(ServiceSdksTest, RemoteConfigReadsDefaultsThenTheActivatedServerValues) {
    auto defaults = FirebaseRemoteConfig::SetDefaultsAsync({{"VORA_banner_sdk", std::string("google")},
                                                            {"LevelAdsActivation", std::int64_t{3}},
                                                            {"fairplayON", true},
                                                            {"growthFactor", 50.0}});
    // The defaults are set asynchronously too. Until that task is done the key has neither a
    // default nor a remote value, and its source is StaticValue.
    EXPECT_EQ(FirebaseRemoteConfig::GetValue("VORA_banner_sdk").Source(), ValueSource::StaticValue);
    RunUntilDone(defaults);
    EXPECT_EQ(FirebaseRemoteConfig::GetValue("VORA_banner_sdk").StringValue(), "google");
    // The default was given as an integer and reads back as a double.
    EXPECT_EQ(FirebaseRemoteConfig::GetValue("LevelAdsActivation").DoubleValue(), 3.0);
    EXPECT_TRUE(FirebaseRemoteConfig::GetValue("fairplayON").BooleanValue());

    // Fetched values are not read before they are activated.
    auto fetch = FirebaseRemoteConfig::FetchAsync(0);
    RunUntilDone(fetch);
    EXPECT_FALSE(fetch.IsFaulted());
    // The fetch has already brought "max", but reads stay on the default until ActivateAsync.
    EXPECT_EQ(FirebaseRemoteConfig::GetValue("VORA_banner_sdk").StringValue(), "google");
    auto activate = FirebaseRemoteConfig::ActivateAsync();
    RunUntilDone(activate);
    // True means that this activation put newly fetched values in place.
    EXPECT_TRUE(activate.Result());

    const auto banner = FirebaseRemoteConfig::GetValue("VORA_banner_sdk");
    EXPECT_EQ(banner.StringValue(), "max");
    EXPECT_EQ(banner.Source(), ValueSource::RemoteValue);
    EXPECT_EQ(FirebaseRemoteConfig::GetValue("VORA_sdks").StringValue(), "max,levelplay");
    EXPECT_EQ(FirebaseRemoteConfig::GetValue("VORA_interstitial_cooldown").DoubleValue(), 30.0);
    // Keys the server does not know keep their defaults.
    EXPECT_EQ(FirebaseRemoteConfig::GetValue("growthFactor").Source(), ValueSource::DefaultValue);

    // Nothing new fetched: the activation says so and the values stay.
    auto again = FirebaseRemoteConfig::ActivateAsync();
    RunUntilDone(again);
    EXPECT_FALSE(again.Result());
    EXPECT_EQ(FirebaseRemoteConfig::GetValue("VORA_banner_sdk").StringValue(), "max");
}

TEST_F(ServiceSdksTest, TypedReadsThrowOnAMismatch) {
    // An empty optional means that the typed read must throw.
    struct Case {
        const char* text;
        std::optional<double> number;
        std::optional<bool> flag;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Number and flag are judged separately: "1" reads as 1.0 and as true, "5" only as a number
    // and "False" only as a flag. Words are matched whatever their case, and a leading space as in
    // " 7" spoils both reads.
    const Case cases[] = {
        {"5", 5.0, std::nullopt},
        {"5.5", 5.5, std::nullopt},
        {"3E+09", 3e9, std::nullopt},
        {"abc", {}, {}},
        {"NaN", nan, {}},
        {"maybe", {}, {}},
        {"true", {}, true},
        {"False", {}, false},
        {"1", 1.0, true},
        {"", {}, {}},
        {" 7", {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const ConfigValue v(c.text, ValueSource::RemoteValue);
        EXPECT_EQ(v.StringValue(), c.text);
        if (c.number) {
            // NaN is unequal even to itself, so an equality check would fail on a correct result.
            if (std::isnan(*c.number)) {
                EXPECT_TRUE(std::isnan(v.DoubleValue()));
            } else {
                EXPECT_EQ(v.DoubleValue(), *c.number);
            }
        } else {
            EXPECT_THROW((void)v.DoubleValue(), std::runtime_error);
        }
        if (c.flag) {
            EXPECT_EQ(v.BooleanValue(), *c.flag);
        } else {
            EXPECT_THROW((void)v.BooleanValue(), std::runtime_error);
        }
    }
}

TEST_F(ServiceSdksTest, ActivatedValuesServeAnOfflineRunAndAFailedFetchKeepsThem) {
    // Serves "levelplay" where the normal settings serve "max", so the value read at the end shows
    // where it came from.
    Settings::SetOverride("sdk.firebase",
                          {{"remoteConfig", {{"serverValues", {{"VORA_banner_sdk", "levelplay"}}}}}});
    auto fetch = FirebaseRemoteConfig::FetchAsync(0);
    RunUntilDone(fetch);
    auto activate = FirebaseRemoteConfig::ActivateAsync();
    RunUntilDone(activate);
    // Cleared before the new run, so "levelplay" can then only come from the file that the
    // activation wrote.
    Settings::ClearOverride("sdk.firebase");
    EXPECT_TRUE(Files::Exists(Files::Join(dataDir(), FirebaseRemoteConfig::kFileName)));

    FirebaseRemoteConfig::Reset();  // a new run
    // The switch makes the fetch end in a faulted task; FetchAsync itself does not throw.
    FirebaseRemoteConfig::failures().Fail(FirebaseRemoteConfig::Call::Fetch, "offline");
    auto offline = FirebaseRemoteConfig::FetchAsync(0);
    RunUntilDone(offline);
    EXPECT_TRUE(offline.IsFaulted());
    auto activateNothing = FirebaseRemoteConfig::ActivateAsync();
    RunUntilDone(activateNothing);
    // The failed fetch left nothing to activate, and this must not wipe the values from the
    // earlier run.
    EXPECT_FALSE(activateNothing.Result());
    EXPECT_EQ(FirebaseRemoteConfig::GetValue("VORA_banner_sdk").StringValue(), "levelplay");
}

TEST_F(ServiceSdksTest, ADamagedFileOfActiveValuesIsSetAsideOnceAndReadsAsEmpty) {
    const std::string path = Files::Join(dataDir(), FirebaseRemoteConfig::kFileName);
    // An empty file, JSON cut off in the middle, bytes that are no JSON, an array in place of the
    // object, and an object whose value is a number instead of a string.
    const std::string cases[] = {"", R"({"VORA_banner_sdk": "ma)", "\x13\x88 random \xff", "[1,2]",
                                 R"({"VORA_banner_sdk": 5})"};
    for (const auto& text : cases) {
        SCOPED_TRACE(text);
        // Forgets the values in memory, so the next read has to load the file written below.
        FirebaseRemoteConfig::Reset();
        log().Clear();
        ASSERT_TRUE(Files::WriteAtomic(path, text));
        // This read loads the file and finds the damage. The read of another key after it must not
        // warn again, so the count stays at 1.
        EXPECT_EQ(FirebaseRemoteConfig::GetValue("VORA_banner_sdk").Source(), ValueSource::StaticValue);
        (void)FirebaseRemoteConfig::GetValue("VORA_sdks");
        EXPECT_EQ(log().Count(LogSeverity::Warning), 1u);
        EXPECT_TRUE(log().Contains(LogSeverity::Warning, FirebaseRemoteConfig::kFileName));
        EXPECT_FALSE(Files::Exists(path));
        // The contents are kept byte for byte under the new name, and each case replaces the copy
        // left by the one before.
        EXPECT_EQ(Files::Read(path + ".damaged"), text);
    }
}

// --- Store ------------------------------------------------------------------------------------------

class StoreTest : public ServiceSdksTest {
protected:
    void SetUp() override {
        ServiceSdksTest::SetUp();
        Listen();
    }
    // Store::Reset drops the handlers, as a new run starts without them.
    void Listen() {
        Store::OnPurchaseCompleted().Subscribe([this](store::ProductPtr p) {
            std::lock_guard lock(mutex_);
            completed_.push_back(p->definition.id);
            transactions_.push_back(p->transactionId);
            threads_.push_back(std::this_thread::get_id());
        });
        Store::OnPurchaseFailed().Subscribe([this](const PurchaseFailure& f) {
            std::lock_guard lock(mutex_);
            failed_.push_back({f.productId, f.reason});
        });
    }
    void InitializeStore() {
        Store::Initialize();
        Advance(2.0);
        ASSERT_TRUE(Store::IsInitialized());
    }
    std::mutex mutex_;
    std::vector<std::string> completed_;
    std::vector<std::string> transactions_;
    std::vector<std::thread::id> threads_;
    std::vector<std::pair<std::string, PurchaseFailureReason>> failed_;
};

TEST_F(StoreTest, InitializeFetchesTheCatalogueOnTheMainThread) {
    std::vector<std::string> fetched;
    // Product events come on the main thread, unlike completed purchases, which come on the
    // store's own.
    Store::OnProductFetched().Subscribe([&](store::ProductPtr p) {
        EXPECT_TRUE(OnMainThread());
        fetched.push_back(p->definition.id + " " + p->definition.storeSpecificId + " " +
                          p->metadata.localizedPrice.ToString() + " " + p->metadata.isoCurrencyCode + " " +
                          p->metadata.localizedPriceString);
    });
    // Before the store is initialized even a valid id gives null.
    EXPECT_EQ(Store::GetProduct("cou_S"), nullptr);
    InitializeStore();
    // The order is part of the check. Each price appears twice, once from the exact decimal and
    // once as the text meant for display.
    EXPECT_EQ(fetched, (std::vector<std::string>{
                           "cou_XS com.slicefit.puzzle.cou_xs 0.99 USD $0.99",
                           "cou_S com.slicefit.puzzle.cou_s 1.99 USD $1.99",
                           "cou_M com.slicefit.puzzle.cou_m 3.99 USD $3.99",
                           "cou_L com.slicefit.puzzle.cou_l 7.99 USD $7.99",
                           "cou_XL com.slicefit.puzzle.cou_xl 17.99 USD $17.99",
                       }));
}

TEST_F(StoreTest, TheSheetNamesAProductByItsCatalogueTitleOrElseItsId) {
    InitializeStore();
    EXPECT_EQ(Store::GetProduct("cou_XS")->metadata.localizedTitle, "10 coupons");
    Store::InitiatePurchase("cou_XL");
    ASSERT_NE(PurchaseSheets::Current(), nullptr);
    EXPECT_EQ(PurchaseSheets::Current()->displayName(), "300 coupons");
    EXPECT_EQ(PurchaseSheets::Current()->productId(), "cou_XL");
    Advance(5.0);

    // A catalogue of the settings file may leave titles out; one with a title that is no text is
    // refused as a whole, and the built-in catalogue is sold.
    struct Case {
        nlohmann::json title;
        std::string buy;
        std::string shown;
    };
    for (const Case& c : {Case{nullptr, "pack", "pack"}, Case{"Big pack", "pack", "Big pack"},
                          Case{12, "cou_XS", "10 coupons"}}) {
        SCOPED_TRACE(c.title.dump());
        nlohmann::json product = {{"id", "pack"},
                                  {"storeSpecificId", "p"},
                                  {"price", "1.00"},
                                  {"currency", "USD"},
                                  {"priceText", "$1"}};
        if (!c.title.is_null()) {
            product["title"] = c.title;
        }
        Settings::SetOverride("sdk.store", {{"catalogue", nlohmann::json::array({product})}});
        Store::Reset();
        Listen();
        InitializeStore();
        Store::InitiatePurchase(c.buy);
        ASSERT_NE(PurchaseSheets::Current(), nullptr);
        EXPECT_EQ(PurchaseSheets::Current()->displayName(), c.shown);
        Advance(5.0);
    }
    Settings::ClearOverride("sdk.store");
}

TEST_F(StoreTest, AHeadlessSheetBuysByItselfAndThePurchaseAnswersOnceOnTheStoresThread) {
    InitializeStore();
    Store::InitiatePurchase("cou_S");
    const auto sheet = PurchaseSheets::Current();
    // The pointer is kept on purpose: it lets the test tap the sheet after it has left the screen.
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->priceText(), "$1.99");
    EXPECT_GT(sheet->timeLeft(), 0.0);
    // Nobody taps, so the sheet's own time runs out within these five seconds and it buys.
    Advance(5.0);
    EXPECT_EQ(PurchaseSheets::Current(), nullptr);
    ASSERT_EQ(completed_, std::vector<std::string>{"cou_S"});
    EXPECT_EQ(threads_[0], Store::simulation().workerThreadId());
    EXPECT_TRUE(failed_.empty());
    sheet->Tap(PurchaseSheet::Choice::Buy);  // a late tap on a gone sheet
    Advance(5.0);
    // The late tap neither buys again nor repeats the answer.
    EXPECT_EQ(completed_.size(), 1u);
}

TEST_F(StoreTest, FaultsOfAPurchase) {
    InitializeStore();
    // The id and reason belong to the first failure heard, which need not be the only one.
    struct Case {
        const char* what;
        std::function<void()> act;
        std::string id;
        PurchaseFailureReason reason;
    };
    const Case cases[] = {
        {"cancel tapped before the sheet answers itself",
         [] {
             Store::InitiatePurchase("cou_L");
             PurchaseSheets::Current()->Tap(PurchaseSheet::Choice::Cancel);
         },
         "cou_L", PurchaseFailureReason::UserCancelled},
        {"payment declined",
         [] {
             Outcome declined;
             declined.error = "card declined";
             // The sheet still appears and, left untapped, buys by itself; the decline comes after
             // that.
             Store::simulation().ScriptNext("InitiatePurchase", declined);
             Store::InitiatePurchase("cou_M");
         },
         "cou_M", PurchaseFailureReason::PaymentDeclined},
        {"an id in capitals is not in the catalogue", [] { Store::InitiatePurchase("COU_L"); }, "COU_L",
         PurchaseFailureReason::ProductUnavailable},
        {"a second purchase while one is on its way",
         [] {
             // The second call is refused while the first one's sheet is still open, so cou_XL
             // fails first. Cancelling the sheet then adds a failure for cou_XS, which also frees
             // the store for whatever follows.
             Store::InitiatePurchase("cou_XS");
             Store::InitiatePurchase("cou_XL");
             PurchaseSheets::Current()->Tap(PurchaseSheet::Choice::Cancel);
         },
         "cou_XL", PurchaseFailureReason::ExistingPurchasePending},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        failed_.clear();
        c.act();
        // Lets the purchase end completely, as one still on its way would turn the next case into
        // ExistingPurchasePending.
        Advance(5.0);
        EXPECT_TRUE(completed_.empty());
        ASSERT_FALSE(failed_.empty());
        EXPECT_EQ(failed_[0].first, c.id);
        EXPECT_EQ(failed_[0].second, c.reason);
        EXPECT_EQ(PurchaseSheets::Current(), nullptr);
    }
}

TEST_F(StoreTest, BeforeInitializeAPurchaseIsRefused) {
    Store::InitiatePurchase("cou_S");
    // One frame is enough, since the refusal involves no sheet.
    StepFrames(1);
    ASSERT_EQ(failed_.size(), 1u);
    EXPECT_EQ(failed_[0].second, PurchaseFailureReason::PurchasingUnavailable);
}

TEST_F(StoreTest, APurchaseBoughtButNotDeliveredBeforeAStopIsDeliveredAfterTheNextInitialize) {
    InitializeStore();
    Store::InitiatePurchase("cou_XL");
    // Bought but not yet answered: time has not moved since the tap, so the purchase is known to
    // the store only as pending.
    PurchaseSheets::Current()->Tap(PurchaseSheet::Choice::Buy);
    Store::Reset();  // the program stops before the answer
    EXPECT_TRUE(completed_.empty());

    // Subscribed again before the store starts, because the delivery follows from initializing it.
    Listen();
    InitializeStore();
    Advance(1.0);
    EXPECT_EQ(completed_, std::vector<std::string>{"cou_XL"});

    // Confirmed by the game, it is done for the store: the run after that has nothing to deliver.
    Store::ConfirmPendingPurchase("cou_XL");
    Store::Reset();
    completed_.clear();
    Listen();
    InitializeStore();
    Advance(1.0);
    EXPECT_TRUE(completed_.empty());
}

// Completed handlers that only queue the grant can lose it to a stop, so hearing of a purchase is not
// enough: it stays pending, one per purchase, until the game confirms it.
TEST_F(StoreTest, ADeliveredPurchaseIsDeliveredAgainAtEachStartUntilConfirmed) {
    // The order matters: Reset drops the handlers, so Listen has to follow it, and it has to
    // precede InitializeStore to hear what is delivered again. The extra second leaves time for
    // those deliveries.
    const auto restart = [this] {
        Store::Reset();
        completed_.clear();
        Listen();
        InitializeStore();
        Advance(1.0);
    };
    InitializeStore();
    for (int i = 0; i < 2; ++i) {
        // The second round shows that a delivered but unconfirmed purchase does not block another
        // one of the same product.
        Store::InitiatePurchase("cou_S");
        Advance(5.0);
    }
    ASSERT_EQ(completed_, (std::vector<std::string>{"cou_S", "cou_S"}));

    // Confirms for nothing pending change nothing, also one differing only in case.
    EventLog::Clear();
    Store::ConfirmPendingPurchase("cou_M");
    Store::ConfirmPendingPurchase("COU_S");
    const auto events = EventLog::Events(Store::kSdkName);
    // A confirm that matches nothing is still logged, with pending set to false.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].call, "ConfirmPendingPurchase");
    EXPECT_EQ(events[0].args["pending"], false);

    restart();
    EXPECT_EQ(completed_, (std::vector<std::string>{"cou_S", "cou_S"}));

    // One confirm settles one purchase: of the two pending cou_S one remains and is delivered at
    // the next start.
    Store::ConfirmPendingPurchase("cou_S");
    restart();
    EXPECT_EQ(completed_, std::vector<std::string>{"cou_S"});

    Store::ConfirmPendingPurchase("cou_S");
    Store::ConfirmPendingPurchase("cou_S");  // nothing left: ignored
    restart();
    EXPECT_TRUE(completed_.empty());
    // The file stays in place with an empty list once everything is confirmed.
    EXPECT_EQ(Files::Read(Files::Join(dataDir(), Store::kFileName)), R"({"pending":[]})");
}

// A purchase is told from a delivery of the same purchase again by its transaction id: one of its own
// per purchase, kept across starts, and the one a confirmation lets go.
TEST_F(StoreTest, EachPurchaseHasItsOwnTransactionIdKeptUntilItIsConfirmed) {
    InitializeStore();
    for (int i = 0; i < 2; ++i) {
        Store::InitiatePurchase("cou_S");
        Advance(5.0);
    }
    ASSERT_EQ(transactions_.size(), 2u);
    EXPECT_FALSE(transactions_[0].empty());
    EXPECT_NE(transactions_[0], transactions_[1]);
    EXPECT_EQ(Store::GetProduct("cou_S")->transactionId, "") << "the catalogue's product was changed";
    const std::vector<std::string> bought = transactions_;

    const auto restart = [this] {
        Store::Reset();
        completed_.clear();
        transactions_.clear();
        Listen();
        InitializeStore();
        Advance(1.0);
    };
    restart();
    EXPECT_EQ(transactions_, bought);

    // The second purchase confirmed: the first is what comes back.
    store::Product second = *Store::GetProduct("cou_S");
    second.transactionId = bought[1];
    Store::ConfirmPendingPurchase(second);
    restart();
    EXPECT_EQ(transactions_, std::vector<std::string>{bought[0]});

    // A file written before purchases had ids: its purchase gets one, and keeps it.
    ASSERT_TRUE(Files::WriteAtomic(Files::Join(dataDir(), Store::kFileName), R"({"pending":["cou_M"]})"));
    restart();
    ASSERT_EQ(completed_, std::vector<std::string>{"cou_M"});
    const std::string given = transactions_[0];
    EXPECT_FALSE(given.empty());
    restart();
    EXPECT_EQ(transactions_, std::vector<std::string>{given});
}

TEST_F(StoreTest, ADamagedStoreFileIsSetAsideWithOneWarningAndTheStoreStarts) {
    const std::string path = Files::Join(dataDir(), Store::kFileName);
    for (const std::string text :
         {"", R"({"pending": ["cou_)", "\x01\x02garbage", R"({"pending": [5]})",
          R"({"pending": [{"id": "cou_S"}]})", R"({"pending": [{"id": "cou_S", "transactionId": ""}]})"}) {
        SCOPED_TRACE(text);
        Store::Reset();
        Listen();
        log().Clear();
        ASSERT_TRUE(Files::WriteAtomic(path, text));
        InitializeStore();
        EXPECT_EQ(log().Count(LogSeverity::Warning), 1u);
        EXPECT_TRUE(log().Contains(LogSeverity::Warning, Store::kFileName));
        EXPECT_EQ(Files::Read(path + ".damaged"), text);
        EXPECT_TRUE(completed_.empty());
    }
}

TEST(DecimalTest, PricesParseExactlyAndScaleWithoutBinaryRounding) {
    // An empty optional marks text that Parse must refuse.
    struct Case {
        const char* text;
        std::optional<std::int64_t> hundredths;
    };
    // Digits past the hundredths are cut and not rounded, so "4.999" gives 499. "0.29" gives 29,
    // where 0.29 * 100 in doubles falls just short and would be cut to 28. A point without digits
    // after it, a comma, an exponent and a second point are refused.
    const Case cases[] = {{"0.99", 99}, {"17.99", 1799}, {"0.29", 29}, {"4.999", 499},
                          {"5", 500},   {"7.5", 750},    {"", {}},     {"1.", {}},
                          {"1,99", {}}, {"1e3", {}},     {"1.2.3", {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto d = Decimal::Parse(c.text);
        // An ASSERT, because the lines below read the expected value, which exists only if both
        // sides agree.
        ASSERT_EQ(d.has_value(), c.hundredths.has_value());
        if (d) {
            EXPECT_EQ(d->HundredthsTruncated(), *c.hundredths);
            EXPECT_EQ(Decimal::Parse(d->ToString()), d);
        }
    }
    EXPECT_EQ(Decimal::Parse("17.99")->ToString(), "17.99");
    // The zero after the point must survive; built from the bare digit 5, the text could come out
    // as "0.5".
    EXPECT_EQ(Decimal::Parse("0.05")->ToString(), "0.05");
}

// --- Singular and GameAnalytics ---------------------------------------------------------------------

TEST_F(ServiceSdksTest, AConfiguredDeepLinkArrivesOnceOnTheMainThreadToTheLastHandler) {
    Settings::SetOverride("sdk.singular", {{"deepLink", {{"link", "isincent"}, {"passthrough", "p"}}}});
    std::vector<std::string> first, second;
    // The second handler replaces this one before the link arrives, so this one must hear nothing.
    SingularSDK::SetLinkHandler([&](const singular::SingularLinkParams& p) { first.push_back(p.Deeplink); });
    SingularSDK::SetLinkHandler([&](const singular::SingularLinkParams& p) {
        EXPECT_TRUE(OnMainThread());
        second.push_back(p.Deeplink + "/" + p.Passthrough);
    });
    Advance(3.0);
    EXPECT_TRUE(first.empty());
    EXPECT_EQ(second, std::vector<std::string>{"isincent/p"});
    // The link was already handed over, so a handler set afterwards does not receive it again and
    // the count stays at 1.
    SingularSDK::SetLinkHandler([&](const singular::SingularLinkParams& p) { second.push_back(p.Deeplink); });
    Advance(3.0);
    EXPECT_EQ(second.size(), 1u);
    Settings::ClearOverride("sdk.singular");
}

TEST_F(ServiceSdksTest, SingularRecordsAttributesInOrderAndThrowsWhenSwitchedToFail) {
    SingularSDK::Event("sng_level_achieved", {{"sng_attr_level", "1"}, {"ltv", "0.5"}});
    const auto events = EventLog::Events(SingularSDK::kSdkName);
    ASSERT_EQ(events.size(), 1u);
    // Attributes are logged as a list of pairs and keep the caller's order; an object with sorted
    // keys would put "ltv" first.
    EXPECT_EQ(events[0].args.dump(),
              R"({"name":"sng_level_achieved","attributes":[["sng_attr_level","1"],["ltv","0.5"]]})");

    // The switch covers this one call, which is why AdRevenue below still works while it is on.
    SingularSDK::failures().Fail(SingularSDK::Call::InAppPurchase, "no network");
    store::Product product;
    product.definition.id = "cou_XS";
    product.metadata.localizedPrice = *Decimal::Parse("0.99");
    EXPECT_THROW(SingularSDK::InAppPurchase("cv_iap", product, {}, false), std::runtime_error);
    // The failing call is logged with its error before the exception reaches the caller.
    EXPECT_EQ(EventLog::Events(SingularSDK::kSdkName).back().error, "no network");
    SingularSDK::AdRevenue(singular::SingularAdData("AppLovin", "USD", 0.02).WithAdType("banner"));
    EXPECT_EQ(EventLog::Events(SingularSDK::kSdkName).back().args.dump(),
              R"({"adPlatform":"AppLovin","currency":"USD","revenue":0.02,"adType":"banner"})");
}

TEST_F(ServiceSdksTest, GameAnalyticsFeedsAreJoinedOncePerProcess) {
    GameAnalytics::SubscribeMaxImpressions();
    GameAnalytics::SubscribeMaxImpressions();
    max::AdInfo info;
    info.AdUnitIdentifier = "unit";
    info.AdFormat = "interstitial";
    info.Revenue = 0.01;
    // Raised by hand in place of a shown ad. If both subscriptions had taken hold, this single
    // event would be logged as two impressions.
    max::MaxSdkCallbacks::Interstitial().OnAdRevenuePaidEvent.Raise(
        "unit", std::make_shared<const max::AdInfo>(info));
    const auto calls = Calls(GameAnalytics::kSdkName);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "MaxImpression"), 1);
    // Index 1 is the second subscribe call, which is logged but marked as a repeat.
    EXPECT_EQ(EventLog::Events(GameAnalytics::kSdkName)[1].args["alreadySubscribed"], true);

    GameAnalytics::failures().Fail(GameAnalytics::Call::CustomDimension);
    EXPECT_THROW(GameAnalytics::SetCustomDimension01("incentivized"), std::runtime_error);
    // A call that throws must not leave its value behind.
    EXPECT_EQ(GameAnalytics::customDimension01(), "");
    // The switch stays on until it is turned back, so without this the next call would throw as
    // well.
    GameAnalytics::failures().Succeed(GameAnalytics::Call::CustomDimension);
    GameAnalytics::SetCustomDimension01("incentivized");
    EXPECT_EQ(GameAnalytics::customDimension01(), "incentivized");
}

}  // namespace
}  // namespace platform::sdk
