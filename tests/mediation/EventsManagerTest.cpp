/*
 * Drives the static events of VORA_EventsManager through their Trigger functions and checks who
 * gets called, how often and with what. Handlers are a plain function plus a raw target pointer;
 * most are built from Counter's members, so counts and recorded texts show what arrived. The lists
 * belong to the class and outlive a test's locals, so a subscribed local must not be raised to
 * after its test ends, and the size checks need lists that start empty.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "mediation/VORA_EventsManager.h"
#include "tests/support/EngineFixture.h"

namespace vora {
namespace {

using H = VORA_EventsManager;

// Plain members without any lock, so a Counter may only be called from one thread. The
// eight-thread test uses its counters merely as distinct addresses.
struct Counter {
    int calls = 0;
    std::vector<std::string> seen;
    void Closed(VORA_SDKs sdk) {
        ++calls;
        seen.emplace_back(ToString(sdk));
    }
    void Plain() { ++calls; }
    void Buffer(AdInfoPtr info) {
        ++calls;
        seen.push_back(info ? "ad" : "absent");
    }
    void Failed(const std::string& error, bool loadFail) {
        ++calls;
        seen.push_back(error + (loadFail ? "/load" : "/display"));
    }
    void Sdk(VORA_SDKs) { ++calls; }
};

class EventsManagerTest : public platform::test::EngineFixture {};

TEST_F(EventsManagerTest, RaisesWithoutSubscribersReturnAtOnce) {
    H::TriggerSdkInitialized(VORA_SDKs::MAX);
    H::TriggerVORAInitialized();
    H::TriggerInterstitialFailed("x", true);
    H::TriggerAddInterstitialToBuffer(nullptr);
    H::TriggerRewardedVideoLoadRequestCompleted();
    // Raising an event leaves no entry behind in its list.
    EXPECT_EQ(H::InterstitialFailedTriggered.size(), 0u);
}

TEST_F(EventsManagerTest, TwiceSubscribedIsCalledTwiceAndOneUnsubscribeLeavesOneCall) {
    Counter a, b;
    const auto ha = H::onInterstitialClosed::Member<&Counter::Closed>(&a);
    const auto hb = H::onInterstitialClosed::Member<&Counter::Closed>(&b);
    H::InterstitialClosedTriggered.Subscribe(ha);
    H::InterstitialClosedTriggered.Subscribe(ha);
    H::InterstitialClosedTriggered.Subscribe(hb);
    H::TriggerInterstitialClosed(VORA_SDKs::MAX);
    EXPECT_EQ(a.calls, 2);
    EXPECT_EQ(b.calls, 1);

    // Takes away one of the two equal entries of a. The next raise therefore adds one call to each
    // target: a goes from 2 to 3 and b from 1 to 2.
    H::InterstitialClosedTriggered.Unsubscribe(ha);
    // Same function, another target: not equal, so nothing is removed.
    Counter stranger;
    H::InterstitialClosedTriggered.Unsubscribe(H::onInterstitialClosed::Member<&Counter::Closed>(&stranger));
    H::TriggerInterstitialClosed(VORA_SDKs::LEVELPLAY);
    EXPECT_EQ(a.calls, 3);
    EXPECT_EQ(b.calls, 2);
    EXPECT_EQ(a.seen.back(), "LEVELPLAY");

    H::InterstitialClosedTriggered.Unsubscribe(ha);
    H::InterstitialClosedTriggered.Unsubscribe(ha);  // never subscribed any more: harmless
    H::TriggerInterstitialClosed(VORA_SDKs::MAX);
    EXPECT_EQ(a.calls, 3);
    EXPECT_EQ(b.calls, 3);
}

// A handler that unsubscribes the next one during a raise: the running raise still calls it.
Counter* gVictim = nullptr;
// Builds an equal handler afresh from the function and gVictim, which is enough to unsubscribe
// because handlers compare by value.
void RemoveVictim(void*) {
    H::InterstitialShowedTriggered.Unsubscribe(H::onInterstitialShowed::Member<&Counter::Plain>(gVictim));
}

TEST_F(EventsManagerTest, AnUnsubscribeDuringARaiseDoesNotShortenThatRaise) {
    Counter victim;
    gVictim = &victim;
    // The remover has to be subscribed first: it then runs before the victim within the same
    // raise. The other way round, the victim would already have been called and the first check
    // would prove nothing.
    H::InterstitialShowedTriggered.Subscribe(H::onInterstitialShowed{&RemoveVictim, nullptr});
    H::InterstitialShowedTriggered.Subscribe(H::onInterstitialShowed::Member<&Counter::Plain>(&victim));
    H::TriggerInterstitialShowed();
    EXPECT_EQ(victim.calls, 1);
    H::TriggerInterstitialShowed();
    EXPECT_EQ(victim.calls, 1);
}

TEST_F(EventsManagerTest, DestroyAndBannerShowHideReachNoHandlerAndAbsentAdInfoPasses) {
    Counter c;
    H::BannerShowTriggered.Subscribe(H::onBannerShow::Member<&Counter::Plain>(&c));
    H::BannerHideTriggered.Subscribe(H::onBannerHide::Member<&Counter::Plain>(&c));
    // Only the two banner events have a subscriber at this point, so a count of 0 shows that a
    // destroy does not spill over into them.
    H::TriggerInterstitialDestroy(VORA_SDKs::MAX);
    EXPECT_EQ(c.calls, 0);

    H::AddInterstitialToBufferTriggered.Subscribe(H::onAddInterstitialToBuffer::Member<&Counter::Buffer>(&c));
    H::AddRewardedVideoToBufferTriggered.Subscribe(
        H::onAddRewardedVideoToBuffer::Member<&Counter::Buffer>(&c));
    H::TriggerAddInterstitialToBuffer(nullptr);
    H::TriggerAddRewardedVideoToBuffer(nullptr);
    EXPECT_EQ(c.seen, (std::vector<std::string>{"absent", "absent"}));
}

TEST_F(EventsManagerTest, AHandlerThatThrowsEndsTheRaiseAndReachesTheRaiser) {
    Counter after;
    // Subscribed ahead of the counter, so the exception leaves the raise before the counter's turn
    // comes.
    H::RewardedVideoFailedTriggered.Subscribe(
        {[](void*, const std::string&, bool) { throw std::runtime_error("boom"); }, nullptr});
    H::RewardedVideoFailedTriggered.Subscribe(H::onRewardedVideoFailed::Member<&Counter::Failed>(&after));
    EXPECT_THROW(H::TriggerRewardedVideoFailed("x", false), std::runtime_error);
    EXPECT_EQ(after.calls, 0);
}

TEST_F(EventsManagerTest, ConcurrentSubscribeUnsubscribeAndRaiseFromEightThreads) {
    constexpr int kThreads = 8;
    constexpr int kRounds = 2000;
    std::vector<Counter> counters(kThreads);
    std::atomic<int> raised{0};
    Counter steady;
    // Subscribed before the threads start, so it is present for every raise. Its target is atomic
    // because raises from several threads may run it at the same moment.
    H::SdkInitializedTriggered.Subscribe(H::onSdkInitialized{
        [](void* t, VORA_SDKs) { static_cast<std::atomic<int>*>(t)->fetch_add(1); }, &raised});
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            // The function is the same in each thread, so the address of the thread's own counter
            // is what makes Unsubscribe take out this thread's entry and not another's. The body
            // is empty because other threads' raises may call it too, and a plain increment there
            // would be a data race.
            const auto mine = H::onSdkInitialized{[](void*, VORA_SDKs) {}, &counters[static_cast<size_t>(t)]};
            for (int i = 0; i < kRounds; ++i) {
                H::SdkInitializedTriggered.Subscribe(mine);
                H::TriggerSdkInitialized(VORA_SDKs::MAX);
                H::SdkInitializedTriggered.Unsubscribe(mine);
            }
        });
    }
    for (auto& th : threads) {
        th.join();
    }
    // Every thread's entries came and went; the steady one saw every raise.
    EXPECT_EQ(H::SdkInitializedTriggered.size(), 1u);
    // One raise per round gives 8 * 2000 = 16,000 calls.
    EXPECT_EQ(raised.load(), kThreads * kRounds);
}

}  // namespace
}  // namespace vora
