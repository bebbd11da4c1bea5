#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vora {

// What the mediation keeps across restarts: paid-impression counters and lifetime ad value, the miss
// counter, the four SDK list strings and three timing values. A fresh record has every number 0 and
// every text empty (an empty text stands for none: every reader treats the two alike).
struct AdData {
    std::int32_t PayingInterstitialCount = 0;
    std::int32_t PayingRewardedVideoCount = 0;
    float PlayerLTV = 0.0f;  // US dollars
    std::int32_t AdsMissCounter = 0;
    std::string BannerSDK;
    std::string InterstitialSDK;
    std::string RewardedVideoSDK;
    std::string SDKs;
    float InterstitialCooldown = 0.0f;   // seconds
    float RewardedVideoCooldown = 0.0f;  // seconds
    float BufferCheckInterval = 0.0f;    // seconds

    // Compact JSON, one member per field in field order. Floats are written in the shortest form that
    // reads back to the same float. JSON has no infinity or NaN: such a value is written as 0 with an
    // error, since the file would otherwise not read back at all. A text that is not UTF-8 is written
    // with U+FFFD in place of its bad bytes.
    std::string ToJson() const;

    // A record from JSON text, or nullopt with 'error' saying why in a few words (never quoting the
    // text). A missing member keeps the fresh record's value and unknown members are ignored; a member
    // of the wrong type, an integer outside 32 bits or a number beyond the float range makes the whole
    // text unusable.
    static std::optional<AdData> FromJson(std::string_view json, std::string* error = nullptr);

    bool operator==(const AdData&) const = default;
};

}  // namespace vora
