/*
 * Checks that the three ad info wrappers give the same kind of answers over records of different
 * SDK types. Two tables drive the main test: one lists record shapes with the revenue expected,
 * the other holds a factory per wrapper that turns a shape into that SDK's record, and every
 * factory meets every shape. A second test checks that the wrappers hand out the very record they
 * were given.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <optional>

#include "mediation/VORA_AdInfo.h"

namespace vora {
namespace {

namespace max = platform::sdk::max;
namespace lp = platform::sdk::levelplay;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// A record with the given network and revenue (absent revenue: MAX records always carry one, so MAX
// gets NaN, which is how the SDK writes a missing value).
struct Shape {
    const char* name;
    // When false, the wrapper is built over a null pointer and the network and revenue of the
    // shape are not used.
    bool record;
    std::optional<std::string> network;
    std::optional<double> revenue;
    // A finite revenue comes back as it is; an absent, NaN or infinite one, or no record at all,
    // counts as 0.
    double expectedRevenue;
};

// After the two basic rows, each row changes one thing, so a failure points to a single condition.
const Shape kShapes[] = {
    {"record", true, "AdMob", 0.012, 0.012},
    {"no record", false, std::nullopt, std::nullopt, 0.0},
    {"network none", true, std::nullopt, 0.01, 0.01},
    {"revenue absent", true, "x", std::nullopt, 0.0},
    {"revenue NaN", true, "x", kNaN, 0.0},
    {"revenue infinite", true, "x", kInf, 0.0},
    {"revenue -infinite", true, "x", -kInf, 0.0},
};

struct Kind {
    const char* name;
    VORA_SDKs sdk;
    const char* defaultNetwork;
    // Builds a fresh record for each shape, so no combination can affect another.
    std::function<AdInfoPtr(const Shape&)> make;
};

// Two of the wrappers answer LEVELPLAY, because that SDK delivers its revenue in two record types.
const Kind kKinds[] = {
    {"AdInfo_MAX", VORA_SDKs::MAX, "unknown_network",
     [](const Shape& s) -> AdInfoPtr {
         if (!s.record) {
             return std::make_shared<AdInfo_MAX>(nullptr);
         }
         auto r = std::make_shared<max::AdInfo>();
         r->NetworkName = s.network;
         // This record holds a plain number, so for MAX the absent and the NaN shape become the
         // same input.
         r->Revenue = s.revenue.value_or(kNaN);
         return std::make_shared<AdInfo_MAX>(r);
     }},
    {"AdInfo_LEVELPLAY", VORA_SDKs::LEVELPLAY, "unkonown_network",
     [](const Shape& s) -> AdInfoPtr {
         if (!s.record) {
             return std::make_shared<AdInfo_LEVELPLAY>(nullptr);
         }
         auto r = std::make_shared<lp::LevelPlayAdInfo>();
         r->adNetwork = s.network;
         // Here the revenue stays optional, so an absent value and a NaN reach the wrapper as two
         // separate cases.
         r->revenue = s.revenue;
         return std::make_shared<AdInfo_LEVELPLAY>(r);
     }},
    {"AdInfo_IRONSOURCE_IMPRESSION", VORA_SDKs::LEVELPLAY, "unknown_network",
     [](const Shape& s) -> AdInfoPtr {
         if (!s.record) {
             return std::make_shared<AdInfo_IRONSOURCE_IMPRESSION>(nullptr);
         }
         auto r = std::make_shared<lp::ImpressionData>();
         r->adNetwork = s.network;
         r->revenue = s.revenue;
         return std::make_shared<AdInfo_IRONSOURCE_IMPRESSION>(r);
     }},
};

TEST(AdInfoTest, EveryWrapperAnswersItsSdkNetworkAndAFiniteRevenueForEveryRecordShape) {
    // Three wrappers and seven shapes give 21 combinations; the trace names the one that failed.
    for (const auto& kind : kKinds) {
        for (const auto& shape : kShapes) {
            SCOPED_TRACE(std::string(kind.name) + " / " + shape.name);
            const AdInfoPtr info = kind.make(shape);
            EXPECT_EQ(info->SDK(), kind.sdk);
            const auto network = info->GetAdNetwork();
            if (!shape.record) {
                EXPECT_EQ(network, std::optional<std::string>(kind.defaultNetwork));
                EXPECT_FALSE(info->GetNativeAdObject().has_value());
            } else {
                // The record's network as it came, none included: the default is for no record only.
                EXPECT_EQ(network, shape.network);
                EXPECT_TRUE(info->GetNativeAdObject().has_value());
            }
            const double revenue = info->GetAdRevenue();
            // Callers may add revenues up, and a single NaN or infinity would spoil the sum.
            EXPECT_TRUE(std::isfinite(revenue));
            EXPECT_DOUBLE_EQ(revenue, shape.expectedRevenue);
        }
    }
}

TEST(AdInfoTest, TheNativeObjectIsTheSharedRecordItself) {
    auto maxRecord = std::make_shared<const max::AdInfo>();
    AdInfo_MAX m(maxRecord);
    // any_cast asks for the exact type stored and throws on any other, so this fixes the pointer
    // type a caller has to name. The comparison is of addresses, not contents.
    EXPECT_EQ(std::any_cast<max::AdInfoPtr>(m.GetNativeAdObject()), maxRecord);

    auto impression = std::make_shared<const lp::ImpressionData>();
    AdInfo_IRONSOURCE_IMPRESSION i(impression);
    EXPECT_EQ(std::any_cast<lp::ImpressionDataPtr>(i.GetNativeAdObject()), impression);

    auto lpRecord = std::make_shared<const lp::LevelPlayAdInfo>();
    AdInfo_LEVELPLAY l(lpRecord);
    EXPECT_EQ(std::any_cast<lp::LevelPlayAdInfoPtr>(l.GetNativeAdObject()), lpRecord);
    // One owner is the variable here and the other the wrapper. The pointers made for the line
    // above are gone once that statement ends.
    EXPECT_EQ(lpRecord.use_count(), 2);  // shared, not copied
}

}  // namespace
}  // namespace vora
