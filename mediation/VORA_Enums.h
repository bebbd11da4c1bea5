#pragma once

#include <cstdint>
#include <string_view>

#include "platform/core/EnumText.h"

namespace vora {

// The ad SDKs. The values are stored and compared as numbers, so they are fixed.
enum class VORA_SDKs : std::int32_t {
    // No SDK: the banner's SDK when there is no banner, and the answer of a choice that found none.
    // SDK lists never hold it.
    NONE = 0,  // written as "NULL"
    // Accepted in every list, but no initialiser, loader or shower serves it.
    GOOGLE = 1,
    LEVELPLAY = 2,
    MAX = 3,
};

enum class VORA_Type : std::int32_t {
    BANNER = 0,
    INTERSTITIAL = 1,
    REWARDED_VIDEO = 2,
};

// The state of the SDK initialisation or of one ad type's load request.
enum class VORA_RequestStatus : std::int32_t {
    NOT_REQUEST = 0,  // nothing requested, or a new request may start
    IN_PROGRESS = 1,  // a request or a reload countdown is running
    FINISHED = 2,     // SDKs initialised, or an ad of the type is ready
};

inline constexpr auto kVORA_SDKsText = platform::MakeEnumText<VORA_SDKs>({
    {VORA_SDKs::NONE, "NULL"},
    {VORA_SDKs::GOOGLE, "GOOGLE"},
    {VORA_SDKs::LEVELPLAY, "LEVELPLAY"},
    {VORA_SDKs::MAX, "MAX"},
});

inline constexpr auto kVORA_TypeText = platform::MakeEnumText<VORA_Type>({
    {VORA_Type::BANNER, "BANNER"},
    {VORA_Type::INTERSTITIAL, "INTERSTITIAL"},
    {VORA_Type::REWARDED_VIDEO, "REWARDED_VIDEO"},
});

inline constexpr auto kVORA_RequestStatusText = platform::MakeEnumText<VORA_RequestStatus>({
    {VORA_RequestStatus::NOT_REQUEST, "NOT_REQUEST"},
    {VORA_RequestStatus::IN_PROGRESS, "IN_PROGRESS"},
    {VORA_RequestStatus::FINISHED, "FINISHED"},
});

// The printed names; the empty text for a value outside the enumeration.
constexpr std::string_view ToString(VORA_SDKs value) {
    return kVORA_SDKsText.ToText(value);
}
constexpr std::string_view ToString(VORA_Type value) {
    return kVORA_TypeText.ToText(value);
}
constexpr std::string_view ToString(VORA_RequestStatus value) {
    return kVORA_RequestStatusText.ToText(value);
}

}  // namespace vora
