#include "platform/sdk/store/Store.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <optional>
#include <set>

#include "platform/core/Guid.h"
#include "platform/core/ResetRegistry.h"
#include "platform/log/Log.h"
#include "platform/sdk/EventLog.h"
#include "platform/sdk/SimulatedSdk.h"
#include "platform/storage/Application.h"
#include "platform/storage/BoundedJson.h"
#include "platform/storage/Files.h"
#include "platform/storage/UnsavedFiles.h"

namespace platform::sdk::store {
namespace {

nlohmann::json Entry(const char* id, const char* suffix, const char* price, const char* priceText,
                     const char* title) {
    return {{"id", id},
            {"storeSpecificId", std::string("com.slicefit.puzzle.") + suffix},
            {"price", price},
            {"currency", "USD"},
            {"priceText", priceText},
            {"title", title}};
}

nlohmann::json DefaultCatalogue() {
    return nlohmann::json::array({Entry("cou_XS", "cou_xs", "0.99", "$0.99", "10 coupons"),
                                  Entry("cou_S", "cou_s", "1.99", "$1.99", "25 coupons"),
                                  Entry("cou_M", "cou_m", "3.99", "$3.99", "50 coupons"),
                                  Entry("cou_L", "cou_l", "7.99", "$7.99", "120 coupons"),
                                  Entry("cou_XL", "cou_xl", "17.99", "$17.99", "300 coupons")});
}

std::string CheckCatalogue(const nlohmann::json& value) {
    constexpr const char* kWanted =
        "a list of products {\"id\", \"storeSpecificId\", \"price\", \"currency\", \"priceText\"} with "
        "distinct "
        "ids and decimal prices, each with an optional text \"title\"";
    if (!value.is_array()) {
        return kWanted;
    }
    std::set<std::string> ids;
    for (const auto& p : value) {
        if (!p.is_object()) {
            return kWanted;
        }
        for (const char* field : {"id", "storeSpecificId", "price", "currency", "priceText"}) {
            if (!p.contains(field) || !p[field].is_string()) {
                return kWanted;
            }
        }
        if (p.contains("title") && !p["title"].is_string()) {
            return kWanted;
        }
        const auto price = Decimal::Parse(p["price"].get<std::string>());
        if (p["id"].get<std::string>().empty() || !price || price->units < 0 ||
            !ids.insert(p["id"].get<std::string>()).second) {
            return kWanted;
        }
    }
    return {};
}

std::string CheckChoice(const nlohmann::json& value) {
    if (value != "Buy" && value != "Cancel") {
        return "\"Buy\" or \"Cancel\"";
    }
    return {};
}

class StoreSdk final : public SimulatedSdk {
public:
    StoreSdk()
        : SimulatedSdk(std::string(Store::kSdkName), [](SdkBehaviour& b) {
              b.Latency(0.1, 0.5)
                  .FailureRate("Initialize")
                  .FailureRate("InitiatePurchase")
                  .Structure("catalogue", DefaultCatalogue(), CheckCatalogue)
                  .Number("sheet.autoAnswerSeconds", 2.0, 0.0, 600.0)
                  .Structure("sheet.autoChoice", "Buy", CheckChoice);
          }) {}

    void Initialize();
    void InitiatePurchase(std::string_view productId);
    void ConfirmPendingPurchase(std::string_view productId, std::string_view transactionId);
    void Reset();

    void SetBeforeConfirm(std::function<void()> seam) {
        std::lock_guard lock(mutex_);
        beforeConfirm_ = std::move(seam);
    }

    bool initialized() {
        std::lock_guard lock(mutex_);
        return initialized_;
    }
    ProductPtr Find(std::string_view id) {
        std::lock_guard lock(mutex_);
        return FindLocked(id);
    }

    ThreadSafeHandlerList<ProductPtr> fetched;
    ThreadSafeHandlerList<const std::string&> initializeFailed;
    ThreadSafeHandlerList<ProductPtr> completed;
    ThreadSafeHandlerList<const PurchaseFailure&> failed;

private:
    ProductPtr FindLocked(std::string_view id) const {
        for (const auto& p : products_) {
            if (p->definition.id == id) {
                return p;
            }
        }
        return nullptr;
    }
    void Later(double delay, std::function<void()> answer, bool onMainThread = false);
    void Fail(std::string productId, ProductPtr product, PurchaseFailureReason reason, std::string message,
              double delay, bool endsPurchase);
    void OnSheetAnswered(std::uint64_t sheetId, PurchaseSheet::Choice choice);
    void Deliver(const ProductPtr& product, const std::string& transactionId);

    struct Pending {
        std::string productId;
        std::string transactionId;
    };
    // The pending purchases' file, under mutex_.
    std::string FilePath() const;
    // `givenIds`: some purchases were kept without their ids (an older file) and got new ones.
    std::vector<Pending> LoadPendingLocked(bool& givenIds);
    void SavePendingLocked();

    std::atomic<std::uint64_t> generation_{0};
    std::mutex mutex_;
    bool initializing_ = false;
    bool initialized_ = false;
    std::vector<ProductPtr> products_;
    std::vector<Pending> pending_;  // bought, not yet confirmed by the game
    std::uint64_t nextSheet_ = 1;
    std::optional<std::uint64_t> openSheet_;  // the purchase on its way, by sheet id
    std::string openProduct_;
    bool purchaseInFlight_ = false;
    std::function<void()> beforeConfirm_;  // a test's seam
    bool fileUnsaved_ = false;             // the latest write of the file failed

public:
    std::vector<std::string> UnsavedPurchases() {
        std::lock_guard lock(mutex_);
        std::vector<std::string> ids;
        if (fileUnsaved_) {
            for (const auto& p : pending_) {
                ids.push_back(p.productId);
            }
        }
        return ids;
    }
};

StoreSdk& Sdk() {
    static auto* sdk = new StoreSdk();  // never destroyed: SDK threads may outlive statics
    return *sdk;
}

// The generation is read when the answer is queued and compared when it falls due: queued at 3,
// with a `Reset` in between making it 4, the answer does nothing. Work that must not reach the
// handlers of a new run has to go through here rather than straight to `Answer`.
void StoreSdk::Later(double delay, std::function<void()> answer, bool onMainThread) {
    const std::uint64_t generation = generation_.load();
    auto guarded = [this, generation, answer = std::move(answer)] {
        if (generation_.load() == generation) {
            answer();
        }
    };
    if (onMainThread) {
        AnswerOnMainThread(delay, std::move(guarded));
    } else {
        Answer(delay, std::move(guarded));
    }
}

// Empty when there is no data folder; pending purchases then live in memory only.
std::string StoreSdk::FilePath() const {
    const std::string folder = Application::persistentDataPath();
    return folder.empty() ? std::string() : Files::Join(folder, Store::kFileName);
}

// A transaction id as a store hands it out: unique across runs and installs, so it comes from the secure
// random source, never from the seeded one (two runs of one seed on one data folder buy twice).
std::string NewTransactionId() {
    return "TX." + NewGuid();
}

std::vector<StoreSdk::Pending> StoreSdk::LoadPendingLocked(bool& givenIds) {
    const std::string path = FilePath();
    if (path.empty()) {
        return {};
    }
    Files::RemoveLeftoverTemporaries(path);
    std::string error;
    const auto text = Files::Read(path, &error);
    if (!text) {
        if (!Files::IsMissingError(error)) {
            Log::Warning("Store: " + path + " cannot be read (" + error + "); no pending purchases");
        }
        return {};
    }
    std::vector<Pending> kept;
    bool usable = false;
    if (auto document = BoundedJson::Parse(*text); document && document->is_object() &&
                                                   document->contains("pending") &&
                                                   (*document)["pending"].is_array()) {
        usable = true;
        for (const auto& entry : (*document)["pending"]) {
            if (entry.is_string()) {
                // Written before purchases had ids: a new one now, kept from here on.
                kept.push_back({entry.get<std::string>(), NewTransactionId()});
                givenIds = true;
                continue;
            }
            const auto id = entry.is_object() ? entry.find("id") : entry.end();
            const auto tx = entry.is_object() ? entry.find("transactionId") : entry.end();
            if (!entry.is_object() || id == entry.end() || !id->is_string() || tx == entry.end() ||
                !tx->is_string() || tx->get_ref<const std::string&>().empty()) {
                usable = false;
                break;
            }
            kept.push_back({id->get<std::string>(), tx->get<std::string>()});
        }
    }
    if (usable) {
        return kept;
    }
    givenIds = false;
    std::string asideError;
    const auto aside = Files::SetAside(path, &asideError);
    Log::Warning("Store: " + path + " is damaged; set aside as " +
                 (aside ? *aside : "nothing (" + asideError + ")") + ", no pending purchases");
    return {};
}

void StoreSdk::SavePendingLocked() {
    const std::string path = FilePath();
    if (path.empty()) {
        return;
    }
    nlohmann::json list = nlohmann::json::array();
    for (const auto& p : pending_) {
        list.push_back({{"id", p.productId}, {"transactionId", p.transactionId}});
    }
    std::string error;
    fileUnsaved_ = !Files::WriteAtomic(path, nlohmann::json{{"pending", list}}.dump(), &error);
    UnsavedFiles::Note(path, fileUnsaved_);
    if (fileUnsaved_) {
        Log::Warning("Store: cannot write " + path + " (" + error + ")");
    }
}

void StoreSdk::Initialize() {
    const Outcome outcome = Decide("Initialize");
    bool already;
    {
        std::lock_guard lock(mutex_);
        already = initializing_ || initialized_;
        initializing_ = true;
    }
    Record("Initialize", {{"alreadyInitialized", already}});
    if (already) {
        return;
    }
    const double delay = outcome.latency.value_or(DrawLatency());
    if (!outcome.error.empty()) {
        Later(
            delay,
            [this, error = outcome.error] {
                {
                    std::lock_guard lock(mutex_);
                    initializing_ = false;
                }
                Record("InitializeFailed", nlohmann::ordered_json::object(), error);
                initializeFailed.Raise(error);
            },
            true);
        return;
    }
    // The catalogue as the setting says when the fetch is asked for.
    std::vector<ProductPtr> products;
    for (const auto& p : behaviour().GetStructure("catalogue")) {
        auto product = std::make_shared<Product>();
        product->definition.id = p["id"].get<std::string>();
        product->definition.storeSpecificId = p["storeSpecificId"].get<std::string>();
        product->metadata.localizedPrice = *Decimal::Parse(p["price"].get<std::string>());
        product->metadata.isoCurrencyCode = p["currency"].get<std::string>();
        product->metadata.localizedPriceString = p["priceText"].get<std::string>();
        product->metadata.localizedTitle = p.value("title", std::string());
        products.push_back(std::move(product));
    }
    Later(
        delay,
        [this, products = std::move(products)] {
            std::vector<std::pair<ProductPtr, std::string>> redeliver;
            {
                std::lock_guard lock(mutex_);
                products_ = products;
                initialized_ = true;
                initializing_ = false;
                std::vector<Pending> kept;
                bool givenIds = false;
                for (auto& pending : LoadPendingLocked(givenIds)) {
                    if (auto product = FindLocked(pending.productId)) {
                        redeliver.emplace_back(product, pending.transactionId);
                        kept.push_back(std::move(pending));
                    } else {
                        Log::Warning("Store: a pending purchase of a product no longer sold is dropped");
                    }
                }
                pending_ = std::move(kept);
                if (givenIds) {
                    SavePendingLocked();
                }
            }
            for (const auto& p : products) {
                Record("ProductFetched", {{"id", p->definition.id},
                                          {"storeSpecificId", p->definition.storeSpecificId},
                                          {"price", p->metadata.localizedPrice.ToString()},
                                          {"currency", p->metadata.isoCurrencyCode},
                                          {"priceText", p->metadata.localizedPriceString}});
                fetched.Raise(p);
            }
            for (const auto& [product, transactionId] : redeliver) {
                Later(0.0, [this, product, transactionId] { Deliver(product, transactionId); });
            }
        },
        true);
}

// `endsPurchase`: the failure answers the purchase on its way (a refusal at the start leaves it alone).
void StoreSdk::Fail(std::string productId, ProductPtr product, PurchaseFailureReason reason,
                    std::string message, double delay, bool endsPurchase) {
    Later(delay, [this, endsPurchase,
                  failure =
                      PurchaseFailure{std::move(productId), std::move(product), reason, std::move(message)}] {
        if (endsPurchase) {
            std::lock_guard lock(mutex_);
            // Cleared before the handlers are raised, so that a handler can start the next
            // purchase straight away.
            purchaseInFlight_ = false;
        }
        Record(
            "PurchaseFailed",
            {{"id", failure.productId}, {"reason", ToString(failure.reason)}, {"message", failure.message}});
        failed.Raise(failure);
    });
}

void StoreSdk::InitiatePurchase(std::string_view productId) {
    const std::string id(productId);
    Record("InitiatePurchase", {{"id", id}});
    ProductPtr product;
    std::optional<PurchaseFailureReason> refusal;
    std::shared_ptr<PurchaseSheet> sheet;
    bool selfAnswer = false;
    {
        std::lock_guard lock(mutex_);
        product = FindLocked(id);
        if (!initialized_) {
            refusal = PurchaseFailureReason::PurchasingUnavailable;
        } else if (!product) {
            refusal = PurchaseFailureReason::ProductUnavailable;
        } else if (purchaseInFlight_) {
            refusal = PurchaseFailureReason::ExistingPurchasePending;
        } else {
            purchaseInFlight_ = true;
            const std::uint64_t sheetId = nextSheet_++;
            openSheet_ = sheetId;
            openProduct_ = id;
            selfAnswer = PurchaseSheets::autoAnswer();
            sheet = std::make_shared<PurchaseSheet>(
                sheetId, id, product->metadata.localizedPriceString, SdkClock::Now(),
                selfAnswer ? behaviour().GetNumber("sheet.autoAnswerSeconds") : -1.0,
                [this, sheetId](PurchaseSheet::Choice choice) { OnSheetAnswered(sheetId, choice); },
                product->metadata.localizedTitle);
        }
    }
    if (refusal) {
        Fail(id, product, *refusal, std::string(ToString(*refusal)), 0.0, false);
        return;
    }
    const std::uint64_t sheetId = sheet->id();
    const double autoSeconds = behaviour().GetNumber("sheet.autoAnswerSeconds");
    PurchaseSheets::Show(sheet);
    Record("SheetShown", {{"id", id}, {"priceText", product->metadata.localizedPriceString}});
    if (selfAnswer) {
        const auto choice = behaviour().GetStructure("sheet.autoChoice") == "Cancel"
                                ? PurchaseSheet::Choice::Cancel
                                : PurchaseSheet::Choice::Buy;
        Later(autoSeconds, [this, sheetId, choice] { OnSheetAnswered(sheetId, choice); });
    }
}

void StoreSdk::OnSheetAnswered(std::uint64_t sheetId, PurchaseSheet::Choice choice) {
    ProductPtr product;
    std::string id;
    {
        std::lock_guard lock(mutex_);
        if (openSheet_ != sheetId) {
            return;  // answered already, or the store was reset
        }
        openSheet_.reset();
        id = openProduct_;
        product = FindLocked(id);
    }
    PurchaseSheets::Remove(sheetId);
    const bool buy = choice == PurchaseSheet::Choice::Buy;
    Record("SheetAnswered",
           {{"id", id}, {"choice", buy ? PurchaseSheet::kBuyLabel : PurchaseSheet::kCancelLabel}});
    const Outcome outcome = buy ? Decide("InitiatePurchase") : Outcome{};
    const double delay = outcome.latency.value_or(DrawLatency());
    if (!buy) {
        Fail(id, product, PurchaseFailureReason::UserCancelled, "cancelled by the player", delay, true);
        return;
    }
    if (!outcome.error.empty()) {
        Fail(id, product, PurchaseFailureReason::PaymentDeclined, outcome.error, delay, true);
        return;
    }
    const std::string transactionId = NewTransactionId();
    {
        // Kept before it is answered, so that a stop on the way does not lose what was paid for.
        std::lock_guard lock(mutex_);
        pending_.push_back({id, transactionId});
        SavePendingLocked();
    }
    Later(delay, [this, product, transactionId] {
        {
            std::lock_guard lock(mutex_);
            purchaseInFlight_ = false;
        }
        Deliver(product, transactionId);
    });
}

// Stays pending: the handlers may only have queued the grant. The transaction id is left out of the
// event log, which two runs of one seed write alike.
void StoreSdk::Deliver(const ProductPtr& product, const std::string& transactionId) {
    auto purchase = std::make_shared<Product>(*product);
    purchase->transactionId = transactionId;
    Record("PurchaseCompleted", {{"id", product->definition.id}});
    completed.Raise(std::move(purchase));
}

void StoreSdk::ConfirmPendingPurchase(std::string_view productId, std::string_view transactionId) {
    bool wasPending = false;
    std::function<void()> seam;
    {
        std::lock_guard lock(mutex_);
        seam = beforeConfirm_;
    }
    if (seam) {
        seam();
    }
    {
        std::lock_guard lock(mutex_);
        const auto it = std::find_if(pending_.begin(), pending_.end(), [&](const Pending& p) {
            return transactionId.empty() ? p.productId == productId : p.transactionId == transactionId;
        });
        if (it != pending_.end()) {
            pending_.erase(it);
            SavePendingLocked();
            wasPending = true;
        }
    }
    Record("ConfirmPendingPurchase", {{"id", std::string(productId)}, {"pending", wasPending}});
}

void StoreSdk::Reset() {
    generation_.fetch_add(1);
    ClearScript();
    fetched.Clear();
    initializeFailed.Clear();
    completed.Clear();
    failed.Clear();
    std::lock_guard lock(mutex_);
    initializing_ = initialized_ = false;
    products_.clear();
    pending_.clear();
    openSheet_.reset();
    openProduct_.clear();
    purchaseInFlight_ = false;
    beforeConfirm_ = nullptr;
    fileUnsaved_ = false;
}

}  // namespace

void Store::Initialize() {
    Sdk().Initialize();
}

bool Store::IsInitialized() {
    return Sdk().initialized();
}

ProductPtr Store::GetProduct(std::string_view id) {
    return Sdk().Find(id);
}

void Store::InitiatePurchase(std::string_view productId) {
    Sdk().InitiatePurchase(productId);
}

void Store::ConfirmPendingPurchase(std::string_view productId) {
    Sdk().ConfirmPendingPurchase(productId, {});
}

void Store::ConfirmPendingPurchase(const Product& purchase) {
    Sdk().ConfirmPendingPurchase(purchase.definition.id, purchase.transactionId);
}

std::vector<std::string> Store::UnsavedPurchases() {
    return Sdk().UnsavedPurchases();
}

void Store::SetBeforeConfirmForTesting(std::function<void()> seam) {
    Sdk().SetBeforeConfirm(std::move(seam));
}

ThreadSafeHandlerList<ProductPtr>& Store::OnProductFetched() {
    return Sdk().fetched;
}

ThreadSafeHandlerList<const std::string&>& Store::OnInitializeFailed() {
    return Sdk().initializeFailed;
}

ThreadSafeHandlerList<ProductPtr>& Store::OnPurchaseCompleted() {
    return Sdk().completed;
}

ThreadSafeHandlerList<const PurchaseFailure&>& Store::OnPurchaseFailed() {
    return Sdk().failed;
}

SimulatedSdk& Store::simulation() {
    return Sdk();
}

// Clears the sheet as well, since the store has forgotten it and a tap on it would no longer
// count.
void Store::Reset() {
    Sdk().Reset();
    PurchaseSheets::Reset();
}

namespace {
// Runs during static initialisation; the constant exists only to make that call.
[[maybe_unused]] const bool kResetRegistered = ResetRegistry::Add("Store", [] { Store::Reset(); });
}  // namespace

}  // namespace platform::sdk::store
