#pragma once

#include <any>
#include <memory>
#include <optional>
#include <string>

#include "mediation/VORA_Enums.h"
#include "platform/sdk/levelplay/LevelPlay.h"
#include "platform/sdk/max/MaxSdk.h"

namespace vora {

// One SDK's record of a loaded ad or of a paid impression, asked the same four questions whatever SDK
// served it. The wrapped record belongs to the SDK: it is shared, never copied or changed.
class VORA_AdInfo {
public:
    virtual ~VORA_AdInfo() = default;

    virtual VORA_SDKs SDK() const = 0;
    // The record's network text as it came (none when the record names none); a default text only when
    // there is no record at all.
    virtual std::optional<std::string> GetAdNetwork() const = 0;
    // US dollars. Callers add it to lifetime values and revenue records, so it is always a finite
    // number: a record without revenue, or with a non-finite one, reads 0.
    virtual double GetAdRevenue() const = 0;
    // The record's shared pointer (of the type SDK() implies), or an empty any without a record.
    virtual std::any GetNativeAdObject() const = 0;
};

using AdInfoPtr = std::shared_ptr<const VORA_AdInfo>;

class AdInfo_MAX final : public VORA_AdInfo {
public:
    explicit AdInfo_MAX(platform::sdk::max::AdInfoPtr maxAdInfo) : maxAdInfo(std::move(maxAdInfo)) {}
    VORA_SDKs SDK() const override { return VORA_SDKs::MAX; }
    std::optional<std::string> GetAdNetwork() const override;
    double GetAdRevenue() const override;
    std::any GetNativeAdObject() const override;

    const platform::sdk::max::AdInfoPtr maxAdInfo;
};

class AdInfo_LEVELPLAY final : public VORA_AdInfo {
public:
    explicit AdInfo_LEVELPLAY(platform::sdk::levelplay::LevelPlayAdInfoPtr adInfo)
        : levelplayAdInfo(std::move(adInfo)) {}
    VORA_SDKs SDK() const override { return VORA_SDKs::LEVELPLAY; }
    std::optional<std::string> GetAdNetwork() const override;
    double GetAdRevenue() const override;
    std::any GetNativeAdObject() const override;

    const platform::sdk::levelplay::LevelPlayAdInfoPtr levelplayAdInfo;
};

// Impression data is LevelPlay's paid-impression feed, hence SDK() LEVELPLAY.
class AdInfo_IRONSOURCE_IMPRESSION final : public VORA_AdInfo {
public:
    explicit AdInfo_IRONSOURCE_IMPRESSION(platform::sdk::levelplay::ImpressionDataPtr adInfo)
        : adInfo(std::move(adInfo)) {}
    VORA_SDKs SDK() const override { return VORA_SDKs::LEVELPLAY; }
    std::optional<std::string> GetAdNetwork() const override;
    double GetAdRevenue() const override;
    std::any GetNativeAdObject() const override;

    const platform::sdk::levelplay::ImpressionDataPtr adInfo;
};

}  // namespace vora
