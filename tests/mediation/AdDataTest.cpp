/*
 * Pins the JSON form of the ad data record: the exact text ToJson writes, and what FromJson
 * accepts, ignores or refuses. Most tests send a record through ToJson and back through FromJson
 * and compare the two, while the others feed handwritten texts to FromJson alone. Only the last
 * test needs the engine fixture, because a non-finite number is reported through the log.
 */
#include "mediation/AdData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "tests/mediation/SampleAdData.h"
#include "tests/support/EngineFixture.h"

namespace vora {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();

// Compares floats by representation, since == calls -0.0 and 0.0 equal although their bits are
// 0x80000000 and 0. The memcpy reads the bits without breaking the aliasing rules.
std::uint32_t Bits(float f) {
    std::uint32_t b;
    std::memcpy(&b, &f, sizeof b);
    return b;
}

TEST(AdDataJson, CompactWithElevenMembersInFieldOrder) {
    // The whole text is compared, so the order of members, the absence of blanks and the ".0" on
    // whole floats are all fixed.
    EXPECT_EQ(test::SampleAdData().ToJson(),
              R"({"PayingInterstitialCount":3,"PayingRewardedVideoCount":1,"PlayerLTV":0.0123,)"
              R"("AdsMissCounter":2,"BannerSDK":"max","InterstitialSDK":"max,levelplay",)"
              R"("RewardedVideoSDK":"levelplay","SDKs":"max,levelplay","InterstitialCooldown":30.0,)"
              R"("RewardedVideoCooldown":3.0,"BufferCheckInterval":1800.0})");
    // Zeros and empty texts are written out and not left off, so every record has the same eleven
    // members.
    EXPECT_EQ(
        AdData{}.ToJson(),
        R"({"PayingInterstitialCount":0,"PayingRewardedVideoCount":0,"PlayerLTV":0.0,"AdsMissCounter":0,)"
        R"("BannerSDK":"","InterstitialSDK":"","RewardedVideoSDK":"","SDKs":"",)"
        R"("InterstitialCooldown":0.0,"RewardedVideoCooldown":0.0,"BufferCheckInterval":0.0})");
}

TEST(AdDataJson, FloatsAreWrittenShortAndReadBackBitForBit) {
    // Edge values first: a negative zero, the largest, smallest normal and smallest denormal
    // floats, and 16777216, which is 2^24. From there on neighbouring floats lie 2 apart, so
    // 16777218 is the very next one.
    std::vector<float> values = {0.1f,
                                 1.0f / 3.0f,
                                 -0.0f,
                                 0.3f,
                                 123456.79f,
                                 16777216.0f,
                                 16777218.0f,
                                 std::numeric_limits<float>::max(),
                                 -std::numeric_limits<float>::max(),
                                 std::numeric_limits<float>::min(),
                                 std::numeric_limits<float>::denorm_min(),
                                 -1.0f};
    // And a spread of bit patterns over the whole range.
    std::mt19937 random(7);
    // Tops up the 12 listed values to 3000. The fixed seed repeats the same values on every run.
    while (values.size() < 3000) {
        const std::uint32_t bits = random();
        float f;
        std::memcpy(&f, &bits, sizeof f);
        // Infinities and NaNs, about one bit pattern in 256, are passed over because they are
        // written as 0 and cannot round-trip.
        if (std::isfinite(f)) {
            values.push_back(f);
        }
    }
    for (const float v : values) {
        AdData d;
        d.PlayerLTV = v;
        d.InterstitialCooldown = v;
        d.BufferCheckInterval = v;
        const auto back = AdData::FromJson(d.ToJson());
        // ASSERT and not EXPECT, as the next lines dereference the result.
        ASSERT_TRUE(back.has_value()) << v;
        EXPECT_EQ(Bits(back->PlayerLTV), Bits(v)) << d.ToJson();
        EXPECT_EQ(Bits(back->InterstitialCooldown), Bits(v));
        EXPECT_EQ(Bits(back->BufferCheckInterval), Bits(v));
    }
    AdData d;
    d.PlayerLTV = 0.1f;
    d.RewardedVideoCooldown = 1.0f / 3.0f;
    const std::string json = d.ToJson();
    // The comma in the search text pins the end of the number. Written as a double, 0.1f would
    // come out as 0.10000000149011612 and would not match.
    EXPECT_NE(json.find(R"("PlayerLTV":0.1,)"), std::string::npos) << json;
    EXPECT_NE(json.find(R"("RewardedVideoCooldown":0.33333334,)"), std::string::npos) << json;
}

TEST(AdDataJson, TextsWithQuotesBackslashesAndControlsRoundTrip) {
    AdData d = test::SampleAdData();
    d.BannerSDK = R"(ma"x\)";
    // Holds both characters JSON must escape, three control characters, and letters of two and
    // three UTF-8 bytes.
    d.InterstitialSDK = "a\\\"b\n\t\x01 \xC3\xA9 \xE2\x82\xAC";
    d.SDKs = "\\\\\"\"";
    const auto back = AdData::FromJson(d.ToJson());
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, d);
}

TEST(AdDataJson, TextThatIsNotUtf8IsWrittenReadably) {
    AdData d;
    // The byte 0xFF occurs nowhere in valid UTF-8.
    d.SDKs = "max\xFF,levelplay";
    const auto back = AdData::FromJson(d.ToJson());
    ASSERT_TRUE(back.has_value());
    // The bad byte becomes U+FFFD, three bytes in UTF-8, and the text around it is kept. Such a
    // text is readable afterwards but does not come back as it was.
    EXPECT_EQ(back->SDKs, "max\xEF\xBF\xBD,levelplay");
}

TEST(AdDataJson, MissingMembersKeepTheFreshValueAndUnknownOnesAreIgnored) {
    const auto empty = AdData::FromJson("{}");
    ASSERT_TRUE(empty.has_value());
    // A missing member gets the value of AdData{}, not the -1 or 1800 that
    // AdDataManager::Initialize uses by default.
    EXPECT_EQ(*empty, AdData{});

    // Also shows that a float member takes a whole number such as 2 or an exponent such as 1e-3,
    // that a count may be negative, and that the order of members does not matter.
    const auto some = AdData::FromJson(
        R"({"Extra":[1,{"a":null}],"SDKs":"max","AdsMissCounter":-4,"PlayerLTV":2,"BufferCheckInterval":1e-3})");
    ASSERT_TRUE(some.has_value());
    AdData expected;
    expected.SDKs = "max";
    expected.AdsMissCounter = -4;
    expected.PlayerLTV = 2.0f;
    expected.BufferCheckInterval = 0.001f;
    EXPECT_EQ(*some, expected);
}

TEST(AdDataJson, BoundsOfTheNumberTypesAreRead) {
    // Both ends of the 32-bit range are accepted. As a double, 3.4028235e38 lies slightly above
    // the largest float but rounds to it, so comparing with that limit before rounding would
    // refuse it. 1e-46 is less than half the smallest denormal, about 1.4e-45, and becomes 0
    // without an error.
    const auto d = AdData::FromJson(
        R"({"PayingInterstitialCount":2147483647,"PayingRewardedVideoCount":-2147483648,)"
        R"("PlayerLTV":3.4028235e38,"InterstitialCooldown":-3.4028235e38,"RewardedVideoCooldown":1e-46})");
    ASSERT_TRUE(d.has_value());
    EXPECT_EQ(d->PayingInterstitialCount, std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(d->PayingRewardedVideoCount, std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(d->PlayerLTV, std::numeric_limits<float>::max());
    EXPECT_EQ(d->InterstitialCooldown, -std::numeric_limits<float>::max());
    EXPECT_EQ(d->RewardedVideoCooldown, 0.0f);
}

TEST(AdDataJson, UnusableTextsAreRefusedWithTheReason) {
    struct Case {
        std::string json;
        std::string reason;
    };
    // The integer cases sit one step outside the range: 2147483648 and -2147483649.
    // 18446744073709551615 is 2^64 - 1, which would turn into -1 and pass if it were read through
    // a signed 64-bit integer. The 200 open brackets are also broken JSON, but the depth limit has
    // to be the reason given.
    const std::vector<Case> cases = {
        {"", "is empty"},
        {"not json", "not valid JSON"},
        {R"({"SDKs":"max")", "not valid JSON"},
        {"[1,2]", "not a JSON object"},
        {"\"text\"", "not a JSON object"},
        {std::string(200, '['), "nests deeper"},
        {R"({"PayingInterstitialCount":"3"})", "\"PayingInterstitialCount\" is not an integer"},
        {R"({"PayingInterstitialCount":3.5})", "\"PayingInterstitialCount\" is not an integer"},
        {R"({"PayingRewardedVideoCount":2147483648})", "\"PayingRewardedVideoCount\" is outside the 32-bit"},
        {R"({"AdsMissCounter":-2147483649})", "\"AdsMissCounter\" is outside the 32-bit"},
        {R"({"AdsMissCounter":18446744073709551615})", "\"AdsMissCounter\" is outside the 32-bit"},
        {R"({"AdsMissCounter":null})", "\"AdsMissCounter\" is not an integer"},
        {R"({"PlayerLTV":"0.5"})", "\"PlayerLTV\" is not a number"},
        {R"({"PlayerLTV":true})", "\"PlayerLTV\" is not a number"},
        {R"({"BufferCheckInterval":3.5e38})", "\"BufferCheckInterval\" is outside the float range"},
        {R"({"BufferCheckInterval":-1e300})", "\"BufferCheckInterval\" is outside the float range"},
        {R"({"BannerSDK":null})", "\"BannerSDK\" is not a string"},
        {R"({"SDKs":["max"]})", "\"SDKs\" is not a string"},
        {R"({"InterstitialSDK":7})", "\"InterstitialSDK\" is not a string"},
    };
    for (const auto& c : cases) {
        // Cut to 60 characters to keep the trace of the bracket case short.
        SCOPED_TRACE(c.json.substr(0, 60));
        std::string error;
        // The reason goes to the optional second argument, which the other tests leave out.
        EXPECT_FALSE(AdData::FromJson(c.json, &error).has_value());
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

// Gives these tests the captured log; the tests above log nothing they need to check.
class AdDataNonFinite : public platform::test::EngineFixture {};

TEST_F(AdDataNonFinite, IsWrittenAsZeroWithAnErrorNamingTheMember) {
    AdData d = test::SampleAdData();
    d.PlayerLTV = kInf;
    d.RewardedVideoCooldown = std::nanf("");
    d.BufferCheckInterval = -kInf;
    // ToJson runs once on this record. Every further call would log the three errors again and
    // break the list compared below.
    const auto back = AdData::FromJson(d.ToJson());
    ASSERT_TRUE(back.has_value());
    AdData expected = test::SampleAdData();
    expected.PlayerLTV = 0.0f;
    expected.RewardedVideoCooldown = 0.0f;
    expected.BufferCheckInterval = 0.0f;
    // Eight members still hold the sample's values, so one bad number does not cost the rest of
    // the record.
    EXPECT_EQ(*back, expected);
    // The errors come in the order of the members in the JSON.
    EXPECT_EQ(
        log().Texts(platform::LogSeverity::Error),
        (std::vector<std::string>{"AdData-> PlayerLTV is not a finite number; written as 0",
                                  "AdData-> RewardedVideoCooldown is not a finite number; written as 0",
                                  "AdData-> BufferCheckInterval is not a finite number; written as 0"}));
    EXPECT_EQ(d.PlayerLTV, kInf) << "the record itself is left alone";
}

}  // namespace
}  // namespace vora
