/*
 * Implements exact decimal amounts as an integer count of units plus a scale, the number of digits
 * after the point, so 12.50 is 1250 units at scale 2. Parsing limits the digits, which keeps the
 * conversions within 64 bits for parsed values. Also names purchase failure reasons.
 */
#include "platform/sdk/store/Product.h"

#include "platform/core/EnumText.h"
#include "platform/storage/TextForms.h"

namespace platform::sdk::store {
namespace {

constexpr int kMaxScale = 6;
// Keeps parsed units below 10^15, which a double holds exactly and which still fits 64 bits when
// multiplied by 100. Leading zeros count as digits too.
constexpr int kMaxDigits = 15;

std::int64_t Pow10(int n) {
    std::int64_t p = 1;
    while (n-- > 0) {
        p *= 10;
    }
    return p;
}

constexpr auto kReasonText = MakeEnumText<PurchaseFailureReason>({
    {PurchaseFailureReason::PurchasingUnavailable, "PurchasingUnavailable"},
    {PurchaseFailureReason::ExistingPurchasePending, "ExistingPurchasePending"},
    {PurchaseFailureReason::ProductUnavailable, "ProductUnavailable"},
    {PurchaseFailureReason::UserCancelled, "UserCancelled"},
    {PurchaseFailureReason::PaymentDeclined, "PaymentDeclined"},
});

}  // namespace

std::optional<Decimal> Decimal::Parse(std::string_view text) {
    bool negative = false;
    if (!text.empty() && text.front() == '-') {
        negative = true;
        text.remove_prefix(1);
    }
    Decimal d;
    bool point = false;
    int digits = 0;
    for (char c : text) {
        if (c == '.') {
            if (point) {
                return std::nullopt;
            }
            point = true;
            continue;
        }
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        // A seventh digit after the point is refused rather than rounded.
        if (++digits > kMaxDigits || (point && d.scale == kMaxScale)) {
            return std::nullopt;
        }
        d.units = d.units * 10 + (c - '0');
        if (point) {
            ++d.scale;
        }
    }
    // Refuses "", "-", "." and "5.", while ".5" passes as 5 units at scale 1.
    if (digits == 0 || (point && d.scale == 0 && text.back() == '.')) {
        return std::nullopt;
    }
    if (negative) {
        d.units = -d.units;
    }
    return d;
}

std::string Decimal::ToString() const {
    // The sign is handled apart because integer division would lose it: -5 at scale 2 has whole
    // part 0, and padding the fraction "5" to two digits gives "-0.05".
    const std::int64_t magnitude = units < 0 ? -units : units;
    const std::int64_t p = Pow10(scale);
    std::string out = units < 0 ? "-" : "";
    out += TextForms::Int(magnitude / p);
    if (scale > 0) {
        std::string fraction = TextForms::Int(magnitude % p);
        out += '.';
        out.append(static_cast<std::size_t>(scale) - fraction.size(), '0');
        out += fraction;
    }
    return out;
}

double Decimal::ToDouble() const {
    return static_cast<double>(units) / static_cast<double>(Pow10(scale));
}

// Scales up or cuts down to two decimals: 0.5 gives 50, 1.999 gives 199 and -1.999 gives -199.
std::int64_t Decimal::HundredthsTruncated() const {
    if (scale <= 2) {
        return units * Pow10(2 - scale);
    }
    return units / Pow10(scale - 2);  // C++ division cuts towards zero
}

std::string_view ToString(PurchaseFailureReason reason) {
    return kReasonText.ToText(reason, "Unknown");
}

}  // namespace platform::sdk::store
