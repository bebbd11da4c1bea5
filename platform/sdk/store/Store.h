#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/ThreadSafeHandlerList.h"
#include "platform/sdk/store/Product.h"
#include "platform/sdk/store/PurchaseSheet.h"

namespace platform::sdk {
class SimulatedSdk;
}

namespace platform::sdk::store {

struct PurchaseFailure {
    std::string productId;  // as asked, also when no product has it
    ProductPtr product;     // none when the catalogue has no such product
    PurchaseFailureReason reason = PurchaseFailureReason::PaymentDeclined;
    std::string message;
};

// The simulated store (in-app purchasing of consumable products). The catalogue is the knob "catalogue"
// of "sdk.store": a list of {"id", "storeSpecificId", "price" (decimal text), "currency", "priceText"}.
//
//  - Initialize fetches the catalogue: after the latency, OnProductFetched is raised once per product,
//    in catalogue order, on the main thread; a failing initialisation raises OnInitializeFailed on the
//    main thread instead. A second Initialize is recorded and does nothing.
//  - InitiatePurchase(id) shows the purchase sheet (PurchaseSheets::Current()); its answer, "Buy" or
//    "Cancel", comes from a tap or, with self-answer on, after "sheet.autoAnswerSeconds". After the
//    latency the purchase answers once, on the store's thread: OnPurchaseCompleted with the product, or
//    OnPurchaseFailed (cancelled, payment declined by the "failures.InitiatePurchase" chance or a
//    script). A store not initialised, an id the catalogue lacks (matched exactly) and a second purchase
//    while one is on its way fail at once (still on the store's thread), without a sheet.
//  - Each purchase gets a transaction id (Product::transactionId of the completed product), unique
//    across runs. A bought purchase stays pending until the game confirms it (ConfirmPendingPurchase),
//    which it does once the purchase is granted and on disk: the completed handlers only hear of it, and
//    a grant they hand on to another thread can still be lost to a stop. Pending purchases are kept in
//    the data folder (kFileName) with their ids and delivered again, as completed and with the same id,
//    after the next Initialize has fetched the catalogue (consumables: nothing else to restore). That file,
//    when cut short or otherwise unusable, gets one warning naming it, is set aside as "<name>.damaged" and
//    counts as empty.
// Every call, sheet and answer is recorded under "store". Callable from any thread.
class Store {
public:
    static void Initialize();
    static bool IsInitialized();
    // The fetched product of that id; none before the fetch or for an unknown id.
    static ProductPtr GetProduct(std::string_view id);
    static void InitiatePurchase(std::string_view productId);
    // The game has granted one purchase of that product: one pending purchase of it is done for the
    // store. Nothing pending of that id: recorded, nothing else.
    static void ConfirmPendingPurchase(std::string_view productId);
    // The game has granted this purchase (a completed product): the pending purchase of its transaction
    // id is done. Nothing pending of that id: recorded, nothing else.
    static void ConfirmPendingPurchase(const Product& purchase);
    // The products of the purchases still pending while the latest write of the pending purchases' file
    // failed: unless the game has them on disk, they are lost when the process ends.
    static std::vector<std::string> UnsavedPurchases();

    // Main thread.
    static ThreadSafeHandlerList<ProductPtr>& OnProductFetched();
    static ThreadSafeHandlerList<const std::string&>& OnInitializeFailed();
    // The store's thread.
    static ThreadSafeHandlerList<ProductPtr>& OnPurchaseCompleted();
    static ThreadSafeHandlerList<const PurchaseFailure&>& OnPurchaseFailed();

    // Settings "sdk.store" and scripted outcomes by call name ("Initialize", "InitiatePurchase"; a
    // scripted error of "InitiatePurchase" declines the payment after "Buy").
    static SimulatedSdk& simulation();
    // Not initialised, no handlers, no sheet, nothing pending in memory; answers owed never come. The
    // file stays.
    static void Reset();
    // For tests: runs at the start of every confirmation, before the store lets the purchase go, so a
    // test can take the data folder as a stop at that moment would leave it. Reset clears it.
    static void SetBeforeConfirmForTesting(std::function<void()> seam);

    static constexpr std::string_view kSdkName = "store";
    static constexpr std::string_view kFileName = "store_pending.json";

    Store() = delete;
};

}  // namespace platform::sdk::store
