#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/assets/EventChannel.h"
#include "platform/core/Component.h"
#include "platform/sdk/store/Product.h"
#include "platform/sdk/store/Store.h"

namespace cv {

// Grants the coupon pack of a bought product and reports the purchase to attribution and analytics.
//
// The grant comes first and once: the purchase's transaction id is stored under KEY_lastGrantedPurchase
// and the pack's amount raised on AddCoupons, so the one save of the tamper-resistant preferences that
// follows holds both. Only once that save has succeeded is the purchase confirmed to the store, which
// until then keeps it and delivers it again at the next start; a failed save is not retried here but by
// every later save of those preferences (the end of each frame), and the first that succeeds confirms
// it. A delivery whose id is the stored one was granted and saved by an earlier start that stopped before
// its confirmation: it is confirmed and reported, and granted nothing. The report goes
// out at once in the game scene, 10 s later elsewhere, and a failing report is tried again after 3 s,
// three attempts in all. The report has two sends, the attribution event ("cv_iap") and the analytics
// business event; a retry sends only the one that has not gone out, so attribution never counts a
// purchase twice.
//
// The report's delayed calls hold the handler's shared state, never the component, so they are safe
// whatever happens to the object meanwhile. Main thread, apart from BuyProduct and
// PurchaseCompletedHandler's callable.
class CV_PurchaseHandler : public platform::Component {
public:
    using ProductPtr = platform::sdk::store::ProductPtr;
    static constexpr std::string_view kDebugPrefix = "CV_PurchaseHandler:";
    static constexpr std::string_view kCategory = "coupons";
    static constexpr std::string_view kCartType = "gameplay";
    static constexpr std::string_view kAttributionEvent = "cv_iap";
    static constexpr int kGameSceneBuildIndex = 2;
    static constexpr float kReportDelayOutsideGame = 10.0f;  // seconds of real time
    static constexpr float kRetryDelay = 3.0f;               // seconds of real time
    static constexpr std::int32_t kMaxAttempts = 3;
    // Tamper-resistant key of the last granted purchase's transaction id (the last one only).
    static constexpr std::string_view KEY_lastGrantedPurchase = "lastGrantedPurchase";

    // The two sends of one report. Each throws when its SDK fails.
    struct Report {
        // Attribution's purchase event, "cv_iap", with the product and the restored flag.
        std::function<void(const platform::sdk::store::Product&, bool restored)> attribution;
        // Analytics' business event: currency, amount in cents, category, store id, cart type.
        std::function<void(const platform::sdk::store::Product&, std::string_view category)> analytics;
    };

    CV_PurchaseHandler();

    bool debugOn = false;
    platform::IntEventChannel* AddCoupons = nullptr;

    // Failed attempts of the current report; a new purchase starts it again at 0, so two purchases
    // whose retries overlap share the count.
    std::int32_t tries() const;
    // The report's sends; the built-in ones call the attribution and analytics SDKs directly.
    void SetReport(Report report);
    static Report DefaultReport();

    // The packs by product id, matched exactly.
    static const std::map<std::string, std::int32_t, std::less<>>& CouponRewards();

    // The store's purchase-completed callback: any thread; queues Reward on the main thread.
    void BuyProduct(ProductPtr product);
    // The same as a callable for the store's handler list: it holds the shared state, not the
    // component, so the store's thread never touches a component that may be going.
    std::function<void(ProductPtr)> PurchaseCompletedHandler() const;
    // The store's purchase-failed callback (any thread): a cancel or a refused payment is a warning
    // on the main thread; nothing else changes.
    static void PurchaseFailed(const platform::sdk::store::PurchaseFailure& failure);

    void Reward(const ProductPtr& product);
    // One attempt of the report.
    void SendIAPEvent(const ProductPtr& product);

    // The amount analytics gets: the price in cents, cut towards zero, computed on the exact decimal;
    // beyond the 32-bit range it stops at the bound, with an error.
    static std::int32_t AmountInCents(const platform::sdk::store::Product& product);

    struct Shared;

private:
    std::shared_ptr<Shared> shared_;
};

}  // namespace cv
