#include "mediation/AdData.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "mediation/Logs.h"
#include "platform/storage/JsonValue.h"

namespace vora {
namespace {

// Members in field order; the writer and the reader walk the same table.
enum class Kind { Int, Float, Text };

// Only the pointer that matches kind is set and the other two stay null, so code must switch on
// kind before it follows one.
struct Member {
    const char* name;
    Kind kind;
    std::int32_t AdData::*i = nullptr;
    float AdData::*f = nullptr;
    std::string AdData::*t = nullptr;
};

// A field without a row is neither written nor read. The names are the stored format: after a
// rename, the value saved under the old name is ignored as unknown and the field falls back to its
// default.
constexpr Member kMembers[] = {
    {"PayingInterstitialCount", Kind::Int, &AdData::PayingInterstitialCount},
    {"PayingRewardedVideoCount", Kind::Int, &AdData::PayingRewardedVideoCount},
    {"PlayerLTV", Kind::Float, nullptr, &AdData::PlayerLTV},
    {"AdsMissCounter", Kind::Int, &AdData::AdsMissCounter},
    {"BannerSDK", Kind::Text, nullptr, nullptr, &AdData::BannerSDK},
    {"InterstitialSDK", Kind::Text, nullptr, nullptr, &AdData::InterstitialSDK},
    {"RewardedVideoSDK", Kind::Text, nullptr, nullptr, &AdData::RewardedVideoSDK},
    {"SDKs", Kind::Text, nullptr, nullptr, &AdData::SDKs},
    {"InterstitialCooldown", Kind::Float, nullptr, &AdData::InterstitialCooldown},
    {"RewardedVideoCooldown", Kind::Float, nullptr, &AdData::RewardedVideoCooldown},
    {"BufferCheckInterval", Kind::Float, nullptr, &AdData::BufferCheckInterval},
};

// The double whose shortest text is the float's shortest text, so that the JSON writer (which prints
// doubles) prints "0.1" for 0.1f rather than the float's exact binary value 0.100000001490116...
double ShortestAsDouble(float value) {
    // A float's shortest text needs at most nine digits, a sign, a point and an exponent, so it
    // fits with room to spare.
    char text[32];
    const auto written = std::to_chars(text, text + sizeof(text), value);
    double result = 0.0;
    // to_chars writes no closing null, so written.ptr marks where the text ends.
    std::from_chars(text, written.ptr, result);
    return result;
}

// Doubles at or above this round to infinity as floats: FLT_MAX plus half its last step.
const double kFloatOverflow = static_cast<double>(std::numeric_limits<float>::max()) + std::ldexp(1.0, 103);

}  // namespace

std::string AdData::ToJson() const {
    platform::JsonObjectWriter doc;
    for (const Member& m : kMembers) {
        switch (m.kind) {
            case Kind::Int:
                doc.AddInteger(m.name, this->*m.i);
                break;
            case Kind::Float: {
                float value = this->*m.f;
                if (!std::isfinite(value)) {
                    Logs::Error(std::string(m.name) + " is not a finite number; written as 0", "AdData");
                    value = 0.0f;
                }
                doc.AddNumber(m.name, ShortestAsDouble(value));
                break;
            }
            case Kind::Text:
                doc.AddText(m.name, this->*m.t);
                break;
        }
    }
    return doc.Text();
}

std::optional<AdData> AdData::FromJson(std::string_view json, std::string* error) {
    auto fail = [&](std::string why) -> std::optional<AdData> {
        if (error) {
            *error = std::move(why);
        }
        return std::nullopt;
    };
    std::string parseError;
    std::optional<platform::JsonValue> doc = platform::JsonValue::Parse(json, &parseError);
    if (!doc) {
        return fail("the record " + parseError);
    }
    if (!doc->IsObject()) {
        return fail("the record is not a JSON object");
    }
    AdData record;
    for (const Member& m : kMembers) {
        const std::optional<platform::JsonValue> it = doc->Member(m.name);
        if (!it) {
            continue;
        }
        const std::string name = std::string("member \"") + m.name + "\"";
        switch (m.kind) {
            case Kind::Int: {
                if (it->IsUnsigned()) {
                    const auto value = it->AsUint64();
                    if (value > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) {
                        return fail(name + " is outside the 32-bit integers");
                    }
                    record.*m.i = static_cast<std::int32_t>(value);
                } else if (it->IsInteger()) {
                    const auto value = it->AsInt64();
                    if (value < std::numeric_limits<std::int32_t>::min() ||
                        value > std::numeric_limits<std::int32_t>::max()) {
                        return fail(name + " is outside the 32-bit integers");
                    }
                    record.*m.i = static_cast<std::int32_t>(value);
                } else {
                    return fail(name + " is not an integer");
                }
                break;
            }
            case Kind::Float: {
                if (!it->IsNumber()) {
                    return fail(name + " is not a number");
                }
                const double value = it->AsDouble();
                if (!(std::fabs(value) < kFloatOverflow)) {
                    return fail(name + " is outside the float range");
                }
                // Between FLT_MAX and the overflow bound a value still rounds to FLT_MAX.
                const double limit = std::numeric_limits<float>::max();
                record.*m.f =
                    static_cast<float>(std::fabs(value) > limit ? std::copysign(limit, value) : value);
                break;
            }
            case Kind::Text:
                if (!it->IsString()) {
                    return fail(name + " is not a string");
                }
                record.*m.t = it->AsString();
                break;
        }
    }
    return record;
}

}  // namespace vora
