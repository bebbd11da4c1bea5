#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform::sdk::store {

// A price as the store gives it: an exact decimal (`units` / 10^`scale`), so that money is never
// rounded through a binary double on its way ("17.99" stays 1799 hundredths).
struct Decimal {
    std::int64_t units = 0;
    int scale = 0;  // digits after the point, 0 to 6

    // Plain decimal text: digits, at most one '.', an optional leading '-'; at most 6 decimals and 15
    // digits in all. Anything else is nullopt.
    static std::optional<Decimal> Parse(std::string_view text);
    // The text it was parsed from, without leading zeros ("0.99", "17.99", "5").
    std::string ToString() const;
    double ToDouble() const;
    // The value times 100, the fraction of a cent cut off towards zero (4.999 gives 499), exact.
    std::int64_t HundredthsTruncated() const;

    friend bool operator==(const Decimal&, const Decimal&) = default;
};

enum class ProductType { Consumable };

struct ProductDefinition {
    std::string id;               // the game's name of the product, e.g. "cou_S"
    std::string storeSpecificId;  // the store's name, e.g. "com.slicefit.puzzle.cou_s"
    ProductType type = ProductType::Consumable;
};

struct ProductMetadata {
    Decimal localizedPrice;
    std::string isoCurrencyCode;       // "USD"
    std::string localizedPriceString;  // "$0.99"
    std::string localizedTitle;        // "10 coupons"; empty when the catalogue gives none
};

// One product of the catalogue, or one purchase of it. Shared and never changed once sent.
struct Product {
    ProductDefinition definition;
    ProductMetadata metadata;
    // The store's name of one purchase, unique across runs; empty in the catalogue. A purchase delivered
    // again at a later start keeps its id, which is how the game tells it from a new one.
    std::string transactionId;
};
using ProductPtr = std::shared_ptr<const Product>;

enum class PurchaseFailureReason {
    PurchasingUnavailable,    // the store is not initialised
    ExistingPurchasePending,  // another purchase is still on its way
    ProductUnavailable,       // no product of that id in the catalogue
    UserCancelled,            // "Cancel" on the purchase sheet
    PaymentDeclined,          // the store refused the payment
};
std::string_view ToString(PurchaseFailureReason reason);

}  // namespace platform::sdk::store
