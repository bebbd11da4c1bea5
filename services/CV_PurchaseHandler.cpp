#include "services/CV_PurchaseHandler.h"

#include <exception>
#include <limits>
#include <utility>

#include "mediation/MainThreadDispatcher.h"
#include "platform/core/SceneManager.h"
#include "platform/log/Log.h"
#include "platform/sdk/singular/Singular.h"
#include "platform/sdk/store/Store.h"
#include "platform/storage/SecurePrefs.h"
#include "platform/storage/TextForms.h"
#include "platform/timing/DelayedCall.h"
#include "services/CV_Analytics.h"
#include "services/CV_Logs.h"

namespace cv {

using platform::sdk::store::Product;
using platform::sdk::store::ProductPtr;

// What the handler's queued actions and delayed calls share with it. Main thread only, apart from
// `self`, which is written once before anything can reach it and only copied elsewhere.
struct CV_PurchaseHandler::Shared {
    // Queued purchases resolve this handle when they run and get null once the component is gone.
    platform::Ref<CV_PurchaseHandler> self;
    // Copy of the component's flag, taken at each Reward, because a delayed attempt may run when
    // there is no component left to ask.
    bool debugOn = false;
    std::int32_t tries = 0;
    Report report;

    void Debug(std::string_view text) const {
        if (debugOn) {
            platform::Log::Message(std::string(kDebugPrefix) + std::string(text));
        }
    }
};

namespace {

// One purchase's report: which of its two sends have gone out.
struct PendingReport {
    ProductPtr product;
    // Set only after the attribution call has returned, so a throw leaves it false and the next
    // attempt sends the event again.
    bool attributionSent = false;
};

// Declared ahead because Attempt and ArmAttempt call each other.
void Attempt(const std::shared_ptr<CV_PurchaseHandler::Shared>& shared,
             const std::shared_ptr<PendingReport>& pending);

// The wait is in real time, so a paused or slowed game clock does not stretch it. The callback
// owns both pointers, which keeps the shared state and the pending report alive until it runs.
void ArmAttempt(std::shared_ptr<CV_PurchaseHandler::Shared> shared, std::shared_ptr<PendingReport> pending,
                float seconds) {
    platform::Delay(
        seconds, [shared = std::move(shared), pending = std::move(pending)] { Attempt(shared, pending); },
        platform::TimeKind::Real);
}

// Runs the sends still owed; an exception counts as one failure and may arm another attempt.
// Starting from 0, the failures bring the count to 1, 2 and 3: the first two are below
// kMaxAttempts and re-arm, the third is not and ends the report.
void Attempt(const std::shared_ptr<CV_PurchaseHandler::Shared>& shared,
             const std::shared_ptr<PendingReport>& pending) {
    using platform::TextForms;
    const Product& product = *pending->product;
    try {
        if (!pending->attributionSent) {
            // An empty function is skipped and counts as sent. Calling it would throw, and the
            // report would be retried for nothing.
            if (shared->report.attribution) {
                shared->report.attribution(product, false);
            }
            // Marked before analytics runs: if analytics throws, the retry passes over attribution
            // and goes straight to the send that failed.
            pending->attributionSent = true;
        }
        if (shared->report.analytics) {
            shared->report.analytics(product, CV_PurchaseHandler::kCategory);
        }
        shared->Debug("SENT IAP Event: SUCCESS!!! TRIES -> " + TextForms::Int(shared->tries));
        shared->tries = 0;
        return;
    } catch (const std::exception& e) {
        shared->Debug("SENT IAP Event: FAILED!!! TRIES -> " + TextForms::Int(shared->tries));
        shared->tries += 1;
        platform::Log::Error("Error Catched:sending IAP purchase (try again!!!): scene is " +
                             platform::SceneManager::ActiveScene().name + ": error message is ->" + e.what());
    }
    if (shared->tries < CV_PurchaseHandler::kMaxAttempts) {
        shared->Debug("RETRY SENS IAP Event in 3 seconds!!!!");
        ArmAttempt(shared, pending, CV_PurchaseHandler::kRetryDelay);
    } else {
        shared->Debug("DONT TRY SEND IAP AGAIN!!!! TRIES -> " + TextForms::Int(shared->tries));
        // Back to 0, because SendIAPEvent does not reset the count and its next report would
        // otherwise start with its attempts already spent.
        shared->tries = 0;
    }
}

}  // namespace

CV_PurchaseHandler::CV_PurchaseHandler() : shared_(std::make_shared<Shared>()) {
    shared_->self = platform::Ref<CV_PurchaseHandler>(*this);
    shared_->report = DefaultReport();
}

std::int32_t CV_PurchaseHandler::tries() const {
    return shared_->tries;
}

void CV_PurchaseHandler::SetReport(Report report) {
    shared_->report = std::move(report);
}

// The lambdas capture nothing, so a delayed attempt can call them after the component has gone.
CV_PurchaseHandler::Report CV_PurchaseHandler::DefaultReport() {
    Report report;
    report.attribution = [](const Product& product, bool restored) {
        platform::sdk::singular::SingularSDK::InAppPurchase(kAttributionEvent, product, {}, restored);
    };
    report.analytics = [](const Product& product, std::string_view category) {
        CV_Analytics::IAP(product.metadata.isoCurrencyCode, AmountInCents(product), category,
                          product.definition.storeSpecificId, kCartType);
    };
    return report;
}

const std::map<std::string, std::int32_t, std::less<>>& CV_PurchaseHandler::CouponRewards() {
    // Built on the first call and kept for the process, so the returned reference and iterators
    // into the map stay valid.
    static const std::map<std::string, std::int32_t, std::less<>> rewards{
        {"cou_XS", 10}, {"cou_S", 25}, {"cou_M", 50}, {"cou_L", 120}, {"cou_XL", 300}};
    return rewards;
}

// The range is checked in 64 bits, before the value is narrowed. A price of 4.99 gives 499; a
// price of 30000000.00 gives 3000000000, which is above 2147483647 and is reported as that bound.
std::int32_t CV_PurchaseHandler::AmountInCents(const Product& product) {
    const std::int64_t cents = product.metadata.localizedPrice.HundredthsTruncated();
    constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
    constexpr std::int64_t kMin = std::numeric_limits<std::int32_t>::min();
    if (cents > kMax || cents < kMin) {
        CV_Logs::Error("price of " + product.definition.id + " (" +
                           product.metadata.localizedPrice.ToString() +
                           ") is beyond the reportable amount; reported as the bound",
                       kDebugPrefix);
        return static_cast<std::int32_t>(cents > kMax ? kMax : kMin);
    }
    return static_cast<std::int32_t>(cents);
}

void CV_PurchaseHandler::BuyProduct(ProductPtr product) {
    PurchaseCompletedHandler()(std::move(product));
}

std::function<void(ProductPtr)> CV_PurchaseHandler::PurchaseCompletedHandler() const {
    return [shared = shared_](ProductPtr product) {
        // Dropped before queueing, since the queued action reads the product's id when it finds no
        // handler.
        if (!product) {
            return;
        }
        vora::MainThreadDispatcher::Enqueue([shared, product = std::move(product)] {
            // Looked up when the action runs, not when it is queued, because the component may go
            // in between.
            if (CV_PurchaseHandler* handler = shared->self.get()) {
                handler->Reward(product);
            } else {
                // Unconfirmed, the store keeps it for the next start; still a wiring fault worth hearing.
                platform::Log::Error(std::string(kDebugPrefix) + " purchase of " + product->definition.id +
                                     " completed with no purchase handler: nothing granted now, the store "
                                     "keeps it for the next start");
            }
        });
    };
}

// The whole text is built on the calling thread, so the queued action owns a plain string and
// keeps no reference to the failure object.
void CV_PurchaseHandler::PurchaseFailed(const platform::sdk::store::PurchaseFailure& failure) {
    std::string text = std::string(kDebugPrefix) + " purchase of " + failure.productId +
                       " not completed: " + std::string(platform::sdk::store::ToString(failure.reason));
    if (!failure.message.empty()) {
        text += " (" + failure.message + ")";
    }
    vora::MainThreadDispatcher::Enqueue([text = std::move(text)] { platform::Log::Warning(text); });
}

void CV_PurchaseHandler::Reward(const ProductPtr& product) {
    if (!product) {
        return;
    }
    shared_->debugOn = debugOn;
    shared_->tries = 0;
    const std::string& id = product->definition.id;
    shared_->Debug("try buy -> product == " + id);
    const auto& rewards = CouponRewards();
    const auto pack = rewards.find(id);
    if (pack == rewards.end()) {
        platform::Log::Warning(
            "CV_PurchaseHandler: Product ID not found in coupon rewards dictionary -> product == " + id);
        // Nothing to grant, now or at any later start: kept pending it would come back every time.
        platform::sdk::store::Store::ConfirmPendingPurchase(*product);
        return;
    }
    shared_->Debug("BOUGHT!!!! -> product == " + id);
    const std::string& transaction = product->transactionId;
    if (!transaction.empty() && platform::SecurePrefs::GetString(KEY_lastGrantedPurchase) == transaction) {
        shared_->Debug("ALREADY GRANTED, not granted again -> product == " + id);
    } else {
        if (!transaction.empty()) {
            platform::SecurePrefs::SetString(KEY_lastGrantedPurchase, transaction);
        }
        if (AddCoupons != nullptr) {
            AddCoupons->Raise(pack->second);
        }
        // Paid for: on disk now, not at the end of the frame.
        platform::SecurePrefs::Save();
    }
    // The store lets the purchase go only once its grant can no longer be lost.
    platform::SecurePrefs::WhenSaved(
        [product] { platform::sdk::store::Store::ConfirmPendingPurchase(*product); });

    const platform::Scene scene = platform::SceneManager::ActiveScene();
    auto pending = std::make_shared<PendingReport>(PendingReport{product});
    if (scene.buildIndex == kGameSceneBuildIndex) {
        shared_->Debug("try send IAP Event: SCENE IS -> " + scene.name);
        Attempt(shared_, pending);
    } else {
        shared_->Debug("send IAP Event in 10s: SCENE IS -> " + scene.name);
        ArmAttempt(shared_, pending, kReportDelayOutsideGame);
    }
}

// Starts with a fresh PendingReport, so both sends are owed even if this product was reported
// before. A failure arms the usual retries. Unlike Reward, it leaves the shared debug flag and the
// count as they are.
void CV_PurchaseHandler::SendIAPEvent(const ProductPtr& product) {
    if (product) {
        Attempt(shared_, std::make_shared<PendingReport>(PendingReport{product}));
    }
}

}  // namespace cv
