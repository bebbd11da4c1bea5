/*
 * Checks variables that announce their changes and a list that can return to its start content.
 * One typed test body runs for each type in VariableTypes, with Values supplying a start value and
 * a different one. Handlers append to local vectors, so the tests can compare both the order of
 * the two kinds of notification and the values they carried. The remaining tests cover a write
 * made from inside a handler and edits to a ValueList.
 */
#include "platform/assets/SharedVariable.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/assets/ValueList.h"

namespace platform {
namespace {

using ::testing::ElementsAre;

// Two distinct values of each variable type: (initial, other).
template <typename T>
std::pair<T, T> Values();
// The general template has no body, so a type added to VariableTypes without its own
// specialization here does not build.
template <>
std::pair<int, int> Values() {
    return {3, 7};
}
template <>
std::pair<bool, bool> Values() {
    return {true, false};
}
template <>
std::pair<float, float> Values() {
    return {0.5f, 0.25f};
}
template <>
std::pair<double, double> Values() {
    return {45.0, 50.5};
}
template <>
std::pair<std::string, std::string> Values() {
    return {"google", "max"};
}
template <>
std::pair<Vector3, Vector3> Values() {
    return {Vector3{0, 0.1f, 0}, Vector3{1, 0.1f, -2}};
}

template <typename T>
class SharedVariableOfType : public ::testing::Test {};
using VariableTypes = ::testing::Types<int, bool, float, double, std::string, Vector3>;
TYPED_TEST_SUITE(SharedVariableOfType, VariableTypes);

TYPED_TEST(SharedVariableOfType, EqualWritesAreSilentOtherWritesRaiseNewThenNewWithPrevious) {
    const auto [initial, other] = Values<TypeParam>();
    SharedVariable<TypeParam> variable("remote_key", initial);
    std::vector<std::string> order;
    std::vector<TypeParam> changed;
    std::vector<std::pair<TypeParam, TypeParam>> history;
    auto s1 = variable.OnValueChanged([&](const TypeParam& v) {
        order.push_back("changed");
        changed.push_back(v);
    });
    auto s2 = variable.OnValueChangedWithHistory([&](const TypeParam& now, const TypeParam& before) {
        order.push_back("history");
        history.emplace_back(now, before);
    });

    variable.SetValue(initial);
    EXPECT_TRUE(order.empty());

    // For int these writes are 7, 7, 3 after a start value of 3. The repeated 7 is silent, so
    // changed gets 7, 3 and history gets (7, 3), (3, 7).
    variable.SetValue(other);
    variable.SetValue(other);
    variable.SetValue(initial);

    EXPECT_THAT(order, ElementsAre("changed", "history", "changed", "history"));
    EXPECT_THAT(changed, ElementsAre(other, initial));
    ASSERT_EQ(history.size(), 2u);
    EXPECT_EQ(history[0], std::make_pair(other, initial));
    EXPECT_EQ(history[1], std::make_pair(initial, other));

    // Moves away from the start value so that the reset has something to undo. The clear then
    // removes the two entries this write added.
    variable.SetValue(other);
    order.clear();
    variable.ResetToInitialValue();
    EXPECT_EQ(variable.Value(), initial);
    EXPECT_TRUE(order.empty()) << "a reset restores the start state silently";
    EXPECT_EQ(variable.id(), "remote_key");
    EXPECT_EQ(variable.InitialValue(), initial);
}

TEST(SharedVariable, HandlerWritingTheVariableDoesNotChangeWhatLaterHandlersAreTold) {
    IntVariable level("Level", 1);
    std::vector<std::pair<int, int>> seenByLater;
    auto clamp = level.OnValueChanged([&](const int& v) {
        // The condition also ends the recursion: the nested write of 10 calls this handler again,
        // and 10 > 10 is false.
        if (v > 10) {
            level.SetValue(10);
        }
    });
    auto later = level.OnValueChangedWithHistory(
        [&](const int& now, const int& before) { seenByLater.emplace_back(now, before); });

    level.SetValue(12);

    // The nested write is reported first (it completes inside the first handler), then the
    // outer write's own history, with its own values.
    EXPECT_THAT(seenByLater, ElementsAre(std::make_pair(10, 12), std::make_pair(12, 1)));
    // The last pair reported was (12, 1), so a handler that needs the current value should read it
    // from the variable and not rely on its latest call.
    EXPECT_EQ(level.Value(), 10);
}

TEST(ValueList, RunTimeEditsStayInMemoryUntilResetToTheStartContent) {
    ValueList<std::string> deck({"0", "01", "012"});
    deck.Add("5");
    EXPECT_TRUE(deck.Remove("01"));
    EXPECT_FALSE(deck.Remove("absent"));
    // list() gives access to the stored elements themselves. After the add and the remove they are
    // "0", "012", "5", and the swap exchanges the first two.
    std::swap(deck.list()[0], deck.list()[1]);
    EXPECT_THAT(deck.list(), ElementsAre("012", "0", "5"));
    EXPECT_EQ(deck.IndexOf("5"), 2);
    EXPECT_EQ(deck.IndexOf("01"), -1);
    // The list has three elements, so index 3 is the first one out of range.
    EXPECT_THROW(deck.RemoveAt(3), std::out_of_range);
    EXPECT_THROW((void)deck[3], std::out_of_range);

    deck.ResetToStartContent();
    EXPECT_THAT(deck.list(), ElementsAre("0", "01", "012"));
}

}  // namespace
}  // namespace platform
