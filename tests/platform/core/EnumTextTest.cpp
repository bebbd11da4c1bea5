/*
 * Checks a compile-time table that maps enum values to text and back. Text missing from the table
 * gives an empty optional, and a value missing from it gives a fallback text, which is empty
 * unless the caller passes one.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string_view>

#include "platform/core/EnumText.h"

namespace platform {
namespace {

// Unlisted is left out of the table on purpose, to have a named value without a text.
enum class Fruit { Apple, Pear, Plum, Unlisted };

constexpr auto kFruitText = MakeEnumText<Fruit>({
    {Fruit::Apple, "apple"},
    {Fruit::Pear, "pear"},
    {Fruit::Plum, "Plum"},
});

// Both directions are usable in constant expressions.
static_assert(kFruitText.ToText(Fruit::Pear) == "pear");
static_assert(kFruitText.FromText("Plum") == Fruit::Plum);

TEST(EnumText, MapsEachWayAndAnswersForWhatTheTableLeavesOut) {
    struct Case {
        std::string_view text;
        std::optional<Fruit> value;
    };
    const Case cases[] = {
        {"apple", Fruit::Apple}, {"pear", Fruit::Pear},
        {"Plum", Fruit::Plum},   {"plum", std::nullopt},  // case matters
        {"", std::nullopt},      {"apple ", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(kFruitText.FromText(c.text), c.value) << c.text;
        if (c.value) {
            EXPECT_EQ(kFruitText.ToText(*c.value), c.text);
        }
    }
    EXPECT_EQ(kFruitText.ToText(Fruit::Unlisted), "");
    EXPECT_EQ(kFruitText.ToText(Fruit::Unlisted, "other"), "other");
    // A number that names no enumerator takes the same fallback path as Unlisted.
    EXPECT_EQ(kFruitText.ToText(static_cast<Fruit>(42), "other"), "other");
    // An assert, since the next line indexes the third entry.
    ASSERT_EQ(kFruitText.entries().size(), 3u);
    EXPECT_EQ(kFruitText.entries()[2].value, Fruit::Plum);
}

}  // namespace
}  // namespace platform
