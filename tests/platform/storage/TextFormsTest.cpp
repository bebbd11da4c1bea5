/*
 * Fixes the exact text that numbers and booleans are written as, and what the parsers take back.
 * Tables list the expected strings, a sweep over float bit patterns checks that writing and
 * parsing lose nothing, and the last tests set out which input is accepted or refused.
 */
#include "platform/storage/TextForms.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace platform {
namespace {

TEST(TextForms, FloatsInTheRuntimesShortestForm) {
    struct Case {
        float value;
        const char* text;
    };
    // Plain digits are expected from 0.0001 up to 100000000, and the exponent form at 0.00001 and
    // at 1E+09. The exponent has a sign and at least two digits.
    const std::vector<Case> cases = {
        {0.1f, "0.1"},
        {1.0f, "1"},
        {-1.5f, "-1.5"},
        {100.0f, "100"},
        {1234.5f, "1234.5"},
        {1.0f / 3.0f, "0.33333334"},
        {0.0f, "0"},
        {-0.0f, "-0"},
        {0.0001f, "0.0001"},
        {0.00001f, "1E-05"},
        {1e-7f, "1E-07"},
        {1.5e-5f, "1.5E-05"},
        {16777216.0f, "16777216"},
        {123456789.0f, "123456790"},  // the float nearest is 123456792; nine digits read it back
        {1e8f, "100000000"},
        {1e9f, "1E+09"},
        {1e20f, "1E+20"},
        {std::numeric_limits<float>::max(), "3.4028235E+38"},
        {std::numeric_limits<float>::denorm_min(), "1E-45"},
        {std::numeric_limits<float>::quiet_NaN(), "NaN"},
        {std::numeric_limits<float>::infinity(), "Infinity"},
        {-std::numeric_limits<float>::infinity(), "-Infinity"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TextForms::Float(c.value), c.text) << c.text;
    }
}

TEST(TextForms, DoublesInTheRuntimesShortestForm) {
    struct Case {
        double value;
        const char* text;
    };
    // Doubles stay plain for longer than floats: 1e15 is written out, 1e17 is not. The last row
    // widens a float first, so the digits show the float's error, which the shortest form of 0.1f
    // hides.
    const std::vector<Case> cases = {
        {0.1, "0.1"},
        {1700000000.0, "1700000000"},
        {1700000000.25, "1700000000.25"},
        {1e15, "1000000000000000"},
        {1e17, "1E+17"},
        {0.1 + 0.2, "0.30000000000000004"},
        {-2.5e-10, "-2.5E-10"},
        {static_cast<double>(0.1f), "0.10000000149011612"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TextForms::Double(c.value), c.text) << c.text;
    }
}

// The loop stops before 0x7f800000, the pattern of infinity, so only finite values are swept. The
// step is 298261 patterns, about 28 samples for each exponent.
TEST(TextForms, EveryFloatReadsBackExactly) {
    // A sweep over the bit patterns of every exponent, both signs.
    for (std::uint32_t bits = 0; bits < 0x7f800000u; bits += 0x1234567u / 64) {
        for (std::uint32_t sign : {0u, 0x80000000u}) {
            float f = std::bit_cast<float>(bits | sign);
            auto back = TextForms::ParseFloat(TextForms::Float(f));
            ASSERT_TRUE(back) << TextForms::Float(f);
            // Compares bits, because == would accept 0 for -0.
            ASSERT_EQ(std::bit_cast<std::uint32_t>(*back), bits | sign) << TextForms::Float(f);
        }
    }
    // NaN is unequal even to itself, so it needs isnan.
    EXPECT_TRUE(std::isnan(*TextForms::ParseFloat("NaN")));
    EXPECT_EQ(*TextForms::ParseFloat("-Infinity"), -std::numeric_limits<float>::infinity());
}

TEST(TextForms, BooleansAndIntegers) {
    EXPECT_EQ(TextForms::Bool(true), "True");
    EXPECT_EQ(TextForms::Bool(false), "False");
    EXPECT_EQ(TextForms::Int(-12), "-12");
    EXPECT_EQ(TextForms::Int(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808");

    // ParseBool ignores case and surrounding white space. ParseInt32 is stricter and refuses "12 "
    // and " 12" in the test below.
    EXPECT_EQ(TextForms::ParseBool(" true\n"), true);
    EXPECT_EQ(TextForms::ParseBool("FALSE"), false);
    EXPECT_EQ(TextForms::ParseInt32("-2147483648"), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(TextForms::ParseInt32("+7"), 7);
}

TEST(TextForms, ParsersRejectAnythingButTheWholeValue) {
    for (const char* bad : {"", "yes", "1", "Truee"}) {
        EXPECT_FALSE(TextForms::ParseBool(bad)) << bad;
    }
    // 2147483648 is one past the largest 32-bit value and must be refused, not wrapped.
    for (const char* bad : {"", "2147483648", "1.5", "12 ", " 12", "0x10", "++1", "-"}) {
        EXPECT_FALSE(TextForms::ParseInt32(bad)) << bad;
    }
    // 1e999 does not fit a float and is refused, although the word for infinity itself is
    // accepted.
    for (const char* bad : {"", "1,5", "1.5f", "abc", "1e", " 1", "1e999"}) {
        EXPECT_FALSE(TextForms::ParseFloat(bad)) << bad;
    }
}

}  // namespace
}  // namespace platform
