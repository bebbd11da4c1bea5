#include "mediation/ImpressionRevenue.h"

#include <algorithm>
#include <cctype>

#include "platform/log/AsciiText.h"

namespace vora {

ImpressionRevenue::ImpressionRevenue(VORA_SDKs sdk, double revenue_load)
    : revenue_load(revenue_load), revenue_onLoad_prevAD_fromSDK(revenue_load), sdk_(sdk) {}

bool ImpressionRevenue::IsGoogleServed(const std::optional<std::string>& network) const {
    if (sdk_ == VORA_SDKs::GOOGLE) {
        return true;
    }
    if (sdk_ != VORA_SDKs::LEVELPLAY || !network) {
        return false;
    }
    const std::string lower = platform::ascii::Lower(*network);
    return lower.find("admob") != std::string::npos || lower.find("google") != std::string::npos;
}

void ImpressionRevenue::SetOnShowedRevenue(double rev, const std::optional<std::string>& network) {
    if (!IsGoogleServed(network)) {
        return;
    }
    // An SDK holds at most one buffered ad, so the latest load is the ad just paid for.
    revenue_prev_load = revenue_onLoad_prevAD_fromSDK;
    revenue_show = rev;
}

double ImpressionRevenue::percDifference() const {
    // Zero before the first paired impression; it then means no correction and avoids a division
    // by zero.
    if (revenue_prev_load == 0.0) {
        return 0.0;
    }
    return (revenue_show - revenue_prev_load) / revenue_prev_load * 100.0;
}

// After a load of 2.0 shown at 1.0, p is -50, so a load of 4.0 ranks as 2.0, while the raw 4.0 is
// kept for the next comparison.
void ImpressionRevenue::SetOnLoadRevenue(double rev, const std::optional<std::string>& network) {
    const double p = IsGoogleServed(network) ? percDifference() : 0.0;
    percDifferenceBeetwenShowAndLoad = p;
    revenue_onLoad_prevAD_fromSDK = rev;
    revenue_load = (p / 100.0) * rev + rev;
}

}  // namespace vora
