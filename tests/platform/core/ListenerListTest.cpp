/*
 * Checks how a listener list calls its listeners and, above all, the ways to take one off again:
 * by id, by subscription, by target and method, or all at once. The listeners write what they hear
 * into a shared vector, so the order of calls and the silence after a removal both show in a
 * single comparison. Some removals happen between invocations and some from within one.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/ListenerList.h"
#include "tests/support/EngineFixture.h"

namespace platform {
namespace {

using ::testing::ElementsAre;

class ListenerListTest : public test::EngineFixture {};

// Listeners that write what they heard into one shared record.
struct Ear {
    std::string name;
    // Points to the test's record, so two listeners with different names can share it.
    std::vector<std::string>* heard;
    void Take(int n) { heard->push_back(name + ".Take " + std::to_string(n)); }
    void Other(int n) { heard->push_back(name + ".Other " + std::to_string(n)); }
    // Takes no argument, yet can be bound to a list that passes an int; the argument is then
    // dropped.
    void Ping() { heard->push_back(name + ".Ping"); }
};

class EarComponent : public Component {
public:
    std::vector<std::string>* heard = nullptr;
    void Take(int n) { heard->push_back("component " + std::to_string(n)); }
};

TEST_F(ListenerListTest, RemovesByIdAndBySubscription) {
    ListenerList<int> list;
    std::vector<std::string> heard;
    // The id is the only handle for a lambda added this way, since there is no target to name when
    // removing it.
    const auto id = list.AddListener([&](int n) { heard.push_back("id " + std::to_string(n)); });
    Subscription sub = list.Subscribe([&](int n) { heard.push_back("sub " + std::to_string(n)); });
    list.Invoke(1);

    EXPECT_TRUE(list.RemoveListener(id));
    // Removing the same id twice, or id 0, is harmless and reports false.
    EXPECT_FALSE(list.RemoveListener(id));
    EXPECT_FALSE(list.RemoveListener(0));
    list.Invoke(2);
    sub.Unregister();
    list.Invoke(3);
    EXPECT_THAT(heard, ElementsAre("id 1", "sub 1", "sub 2"));
    EXPECT_TRUE(list.empty());

    // A subscription that outlives its list gives up nothing and does not touch freed memory.
    auto shortLived = std::make_unique<ListenerList<int>>();
    Subscription late = shortLived->Subscribe([](int) {});
    shortLived.reset();
    late.Unregister();
    EXPECT_FALSE(late.active());
}

TEST_F(ListenerListTest, RemovesEveryBindingOfThatTargetAndOperationOnly) {
    ListenerList<int> list;
    std::vector<std::string> heard;
    Ear a{"a", &heard}, b{"b", &heard};
    list.AddListener(a, &Ear::Take);
    list.AddListener(a, &Ear::Other);
    list.AddListener(b, &Ear::Take);
    list.AddListener(a, &Ear::Ping);
    list.AddListener(a, &Ear::Take);  // bound twice: both go
    list.AddListener([&](int n) { heard.push_back("lambda " + std::to_string(n)); });

    struct Case {
        bool removed;
        bool expected;
    };
    // The removals run here, while the array is filled, and braces guarantee that they run from
    // top to bottom. The second case relies on this, as it needs the first to have happened.
    const Case cases[] = {
        {list.RemoveListener(a, &Ear::Take), true},
        {list.RemoveListener(a, &Ear::Take), false},   // already gone
        {list.RemoveListener(b, &Ear::Other), false},  // that operation, another target
        {list.RemoveListener(b, &Ear::Ping), false},   // never bound to b
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(cases[i].removed, cases[i].expected) << "case " << i;
    }

    list.Invoke(7);
    EXPECT_THAT(heard, ElementsAre("a.Other 7", "b.Take 7", "a.Ping", "lambda 7"));
    // Six bindings were added and one call removed both bindings of a to Take, which leaves four.
    EXPECT_EQ(list.ListenerCount(), 4u);
}

TEST_F(ListenerListTest, RemovesAnEngineObjectsBindingByTheObject) {
    ListenerList<int> list;
    std::vector<std::string> heard;
    auto& component = GameObject::Create("ear").AddComponent<EarComponent>();
    component.heard = &heard;
    list.AddListener(component, &EarComponent::Take);
    list.Invoke(1);
    // The binding was made with a plain reference and is removed through a Ref; both must be
    // recognised as the same object.
    EXPECT_TRUE(list.RemoveListener(Ref<EarComponent>(component), &EarComponent::Take));
    list.Invoke(2);
    EXPECT_THAT(heard, ElementsAre("component 1"));
}

TEST_F(ListenerListTest, ListenerRemovedDuringAnInvocationIsNotCalledInIt) {
    ListenerList<int> list;
    std::vector<std::string> heard;
    Ear later{"later", &heard}, last{"last", &heard};
    // Added first, so it runs ahead of the two it removes and they are still waiting for their
    // call.
    list.AddListener([&](int n) {
        heard.push_back("first " + std::to_string(n));
        if (n == 1) {
            list.RemoveListener(later, &Ear::Take);
        }
        if (n == 2) {
            list.RemoveAllListeners();
        }
    });
    list.AddListener(later, &Ear::Take);
    list.AddListener(last, &Ear::Take);

    // The first call drops "later" and still reaches "last". The second empties the list before
    // "last" has its turn, and the third finds nobody.
    list.Invoke(1);
    list.Invoke(2);
    list.Invoke(3);
    EXPECT_THAT(heard, ElementsAre("first 1", "last.Take 1", "first 2"));
}

}  // namespace
}  // namespace platform
