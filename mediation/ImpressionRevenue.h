#pragma once

#include <optional>
#include <string>

#include "mediation/VORA_Enums.h"

namespace vora {

// What one SDK reported for one ad type: the ranking key of its latest load, corrected for ads served
// through Google's network by how far the last such paid impression differed from its load estimate.
// Amounts are stored as reported.
class ImpressionRevenue {
public:
    ImpressionRevenue(VORA_SDKs sdk, double revenue_load);

    VORA_SDKs SDK() const { return sdk_; }
    double revenue_load = 0.0;
    double revenue_show = 0.0;
    double revenue_prev_load = 0.0;
    double revenue_onLoad_prevAD_fromSDK = 0.0;
    double percDifferenceBeetwenShowAndLoad = 0.0;

    void SetOnLoadRevenue(double rev, const std::optional<std::string>& network);
    void SetOnShowedRevenue(double rev, const std::optional<std::string>& network);
    double GetRevOnLoad() const { return revenue_load; }

    // The record's SDK is GOOGLE, or it is LEVELPLAY and the network names AdMob or Google.
    bool IsGoogleServed(const std::optional<std::string>& network) const;

private:
    double percDifference() const;
    VORA_SDKs sdk_;
};

}  // namespace vora
