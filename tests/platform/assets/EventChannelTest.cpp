/*
 * Checks event channels through their public calls: which handlers a raise reaches, in what order,
 * and what a handler that registers late is handed. Handlers write into locals they capture by
 * reference, and the Subscription that Register returns decides how long each one stays attached.
 * The buffer size, given to the constructor or set afterwards, bounds how many past payloads a
 * channel keeps for replay. The later tests change the set of handlers in the middle of a raise,
 * end subscriptions in several ways and let a handler throw.
 */
#include "platform/assets/EventChannel.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace platform {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

TEST(EventChannel, PlainHandlersRunBeforePayloadHandlersEachInRegistrationOrder) {
    TextEventChannel channel("commands", 0);
    // Declared before the subscriptions, so that on the way out they are destroyed first and no
    // handler is left holding a dead reference.
    std::vector<std::string> calls;
    auto a = channel.Register([&](const std::string& p) { calls.push_back("A:" + p); });
    auto b = channel.Register([&] { calls.push_back("B"); });
    auto c = channel.Register([&](const std::string& p) { calls.push_back("C:" + p); });
    auto d = channel.Register([&] { calls.push_back("D"); });

    channel.Raise("check");

    EXPECT_THAT(calls, ElementsAre("B", "D", "A:check", "C:check"));
}

TEST(EventChannel, LatePayloadHandlerIsHandedTheKeptPayloadsOldestFirst) {
    struct Case {
        size_t bufferSize;
        int raises;
        std::vector<int> replayed;
    };
    const Case cases[] = {
        {0, 4, {}},         // one-shot channel: nothing is kept
        {1, 4, {3}},        // the default: the last payload
        {3, 4, {1, 2, 3}},  // the last three
        {3, 2, {0, 1}},     // fewer raises than room
        {1, 0, {}},         // never raised
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("bufferSize " + std::to_string(c.bufferSize) + ", raises " + std::to_string(c.raises));
        IntEventChannel channel("numbers", c.bufferSize);
        // Payloads are 0 up to raises - 1. With size 3 and 4 raises, the 0 is pushed out and 1, 2,
        // 3 stay.
        for (int i = 0; i < c.raises; ++i) {
            channel.Raise(i);
        }

        std::vector<int> got;
        int plainCalls = 0;
        auto plain = channel.Register([&] { ++plainCalls; });
        auto late = channel.Register([&](const int& v) { got.push_back(v); });
        EXPECT_THAT(got, ElementsAreArray(c.replayed));
        EXPECT_EQ(plainCalls, 0) << "handlers without payload are never replayed to";

        // A raise after the replay reaches the late handler once, as a normal raise.
        channel.Raise(99);
        EXPECT_EQ(got.back(), 99);
        // For size 3 and 4 raises, got is now 1, 2, 3, 99, so the size is 3 + 1. A larger size
        // would mean the 99 came both as a raise and as a replay.
        EXPECT_EQ(got.size(), c.replayed.size() + 1);
    }
}

TEST(EventChannel, ShrinkingTheBufferDropsTheOldestPayloads) {
    IntEventChannel channel("numbers", 3);
    for (int i = 0; i < 3; ++i) {
        channel.Raise(i);
    }
    // The buffer holds 0, 1, 2 here. Cutting it to one entry takes effect at once, without waiting
    // for the next raise, and leaves the newest.
    channel.SetBufferSize(1);
    EXPECT_THAT(channel.buffered(), ElementsAre(2));
    channel.SetBufferSize(0);
    EXPECT_THAT(channel.buffered(), IsEmpty());
}

TEST(EventChannel, HandlersMayUnregisterThemselvesAndOthersDuringARaise) {
    IntEventChannel channel("numbers", 0);
    std::vector<std::string> calls;
    // All three exist before the first Register, because the first handler captures victim by
    // reference while it is still empty.
    Subscription self, victim, survivor;
    self = channel.Register([&](const int&) {
        calls.push_back("self");
        // The handler goes on running after its own registration has ended: the next line still
        // reads a capture, so the callable has to outlive its removal.
        self.Unregister();
        victim.Unregister();
    });
    victim = channel.Register([&](const int&) { calls.push_back("victim"); });
    survivor = channel.Register([&](const int&) { calls.push_back("survivor"); });

    channel.Raise(1);
    EXPECT_THAT(calls, ElementsAre("self", "survivor")) << "a handler removed mid-raise is not called after";

    calls.clear();
    channel.Raise(2);
    EXPECT_THAT(calls, ElementsAre("survivor"));
    EXPECT_EQ(channel.handlerCount(), 1u);
}

TEST(EventChannel, HandlerRegisteredDuringARaiseWaitsForTheNextButGetsTheReplayOnce) {
    TextEventChannel channel("labels", 1);
    std::vector<std::string> late;
    Subscription lateSub;
    auto first = channel.Register([&](const std::string&) {
        // Without this guard the second raise would register again and replace lateSub, and late
        // would no longer show a single handler's history.
        if (!lateSub.active()) {
            lateSub = channel.Register([&](const std::string& p) { late.push_back(p); });
        }
    });

    // The payload must already be in the buffer when handlers run, since the handler registered
    // inside this raise gets "one" from there.
    channel.Raise("one");
    EXPECT_THAT(late, ElementsAre("one")) << "handed by the replay, not a second time by the raise";
    channel.Raise("two");
    EXPECT_THAT(late, ElementsAre("one", "two"));
}

TEST(EventChannel, SubscriptionUnregistersWhenDestroyedOrMovedOverAndMayOutliveItsChannel) {
    int calls = 0;
    Subscription kept;
    {
        VoidEventChannel channel("ping");
        {
            auto scoped = channel.Register([&] { ++calls; });
            channel.Raise();
        }
        channel.Raise();
        EXPECT_EQ(calls, 1);

        kept = channel.Register([&] { ++calls; });
        // Moving hands over the registration without ending it: kept turns inactive, yet the next
        // raise still counts, from 1 to 2.
        Subscription moved = std::move(kept);
        EXPECT_FALSE(kept.active());
        channel.Raise();
        EXPECT_EQ(calls, 2);
        kept = std::move(moved);
        // Register runs before the assignment, so both handlers are attached for a moment. The
        // assignment then drops the old one, and the raise gives 2 + 10 = 12, where 13 would mean
        // that both ran.
        kept = channel.Register([&] { calls += 10; });  // replaces, and so unregisters, the first
        channel.Raise();
        EXPECT_EQ(calls, 12);
        EXPECT_EQ(channel.handlerCount(), 1u);
    }
    kept.Unregister();  // the channel is gone: nothing happens
    EXPECT_FALSE(kept.active());
}

TEST(EventChannel, PayloadKindsCarryTheirFields) {
    TextPairEventChannel pairs("history");
    TransitionEventChannel transitions("started");
    BoolEventChannel flags("done");
    std::optional<TextPair> pair;
    std::optional<TransitionRecord> record;
    std::optional<bool> flag;
    auto s1 = pairs.Register([&](const TextPair& p) { pair = p; });
    auto s2 = transitions.Register([&](const TransitionRecord& r) { record = r; });
    auto s3 = flags.Register([&](const bool& b) { flag = b; });

    pairs.Raise({"INGAME", "GENERATE_LEVEL"});
    transitions.Raise({"WAIT_TOUCH", "UNDO", "undo"});
    flags.Raise(false);

    EXPECT_EQ(pair->item1, "INGAME");
    EXPECT_EQ(pair->item2, "GENERATE_LEVEL");
    EXPECT_EQ(*record, (TransitionRecord{"WAIT_TOUCH", "UNDO", "undo"}));
    // An empty optional does not equal false, so this also proves that the handler ran and did not
    // just leave the start value.
    EXPECT_EQ(flag, false);
}

TEST(EventChannel, ExceptionsFromHandlersReachTheRaiser) {
    VoidEventChannel channel("boom");
    int after = 0;
    auto thrower = channel.Register([] { throw std::runtime_error("handler failed"); });
    auto next = channel.Register([&] { ++after; });
    EXPECT_THROW(channel.Raise(), std::runtime_error);
    // The throw leaves Raise at once, so handlers registered after the thrower are skipped for
    // that raise.
    EXPECT_EQ(after, 0);
}

}  // namespace
}  // namespace platform
