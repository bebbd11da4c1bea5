/*
 * Reads network, revenue and native object out of whichever SDK record is wrapped, with a fixed
 * answer for a missing one. Revenue passes through Finite, which takes plain and optional numbers.
 */
#include "mediation/VORA_AdInfo.h"

#include <cmath>

namespace vora {

namespace {

// One NaN or infinity added to a lifetime value would spoil the sum for good, so both read as 0.
double Finite(double value) {
    return std::isfinite(value) ? value : 0.0;
}

double Finite(const std::optional<double>& value) {
    return value ? Finite(*value) : 0.0;
}

}  // namespace

std::optional<std::string> AdInfo_MAX::GetAdNetwork() const {
    return maxAdInfo ? maxAdInfo->NetworkName : std::optional<std::string>("unknown_network");
}

double AdInfo_MAX::GetAdRevenue() const {
    return maxAdInfo ? Finite(maxAdInfo->Revenue) : 0.0;
}

std::any AdInfo_MAX::GetNativeAdObject() const {
    // The any holds a copy of the shared pointer, so it keeps the record alive; any_cast needs
    // exactly that pointer type.
    return maxAdInfo ? std::any(maxAdInfo) : std::any();
}

std::optional<std::string> AdInfo_LEVELPLAY::GetAdNetwork() const {
    return levelplayAdInfo ? levelplayAdInfo->adNetwork : std::optional<std::string>("unkonown_network");
}

double AdInfo_LEVELPLAY::GetAdRevenue() const {
    return levelplayAdInfo ? Finite(levelplayAdInfo->revenue) : 0.0;
}

std::any AdInfo_LEVELPLAY::GetNativeAdObject() const {
    return levelplayAdInfo ? std::any(levelplayAdInfo) : std::any();
}

std::optional<std::string> AdInfo_IRONSOURCE_IMPRESSION::GetAdNetwork() const {
    return adInfo ? adInfo->adNetwork : std::optional<std::string>("unknown_network");
}

double AdInfo_IRONSOURCE_IMPRESSION::GetAdRevenue() const {
    return adInfo ? Finite(adInfo->revenue) : 0.0;
}

std::any AdInfo_IRONSOURCE_IMPRESSION::GetNativeAdObject() const {
    return adInfo ? std::any(adInfo) : std::any();
}

}  // namespace vora
