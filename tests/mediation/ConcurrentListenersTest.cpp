/*
 * Fires SDK callbacks and hub events from sixteen threads at once while the main thread steps
 * frames and changes listener registrations, then checks that no counted body was lost, doubled,
 * reordered or run off the main thread. An event reaches a listener either through an SDK adapter
 * and the hub, or by being raised on the hub directly. The bodies leave their texts and thread ids
 * in the fixture's scene. Revenue events carry a tag as their network name, which comes back in
 * the "paid" text and lets the test rebuild the order of each thread.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "mediation/LEVELPLAY_Ad_Listeners.h"
#include "mediation/MAX_Ad_Listeners.h"
#include "mediation/Status.h"
#include "mediation/VORA_EventsManager.h"
#include "mediation/VORA_Listeners.h"
#include "tests/mediation/PackageFixture.h"

namespace vora {
namespace {

namespace lp = platform::sdk::levelplay;
namespace max = platform::sdk::max;
using H = VORA_EventsManager;

constexpr int kThreads = 16;
constexpr int kRounds = 40;

// Two ways in: an SDK's callback (through its adapter, one hop more) and a hub raise from the thread.
enum Path { kAdapter = 0, kHub = 1 };

// The form is thread:path:seq, so 3:0:17 is the eighteenth revenue event of thread 3 on the
// adapter path. The first two parts name a stream with its own order, and the last counts up from
// zero within it.
std::string Tag(int thread, Path path, int seq) {
    return std::to_string(thread) + ":" + std::to_string(path) + ":" + std::to_string(seq);
}

max::AdInfoPtr MaxAd(const std::string& network) {
    auto info = std::make_shared<max::AdInfo>();
    info->NetworkName = network;
    info->Revenue = 0.001;
    return info;
}

// The network carries the tag, and the ad unit text decides which ad type the impression is
// counted for.
lp::ImpressionDataPtr Impression(const std::string& network, const char* adUnit) {
    auto record = std::make_shared<lp::ImpressionData>();
    record->adNetwork = network;
    record->adUnit = adUnit;
    record->revenue = 0.001;
    return record;
}

AdInfoPtr HubAd(const std::string& network) {
    return std::make_shared<AdInfo_MAX>(MaxAd(network));
}

class ConcurrentListenersTest : public test::PackageFixture {};

// Every kind of callback of both SDKs, and every hub event the listeners hear, fired from 16 threads at
// once while the main thread steps frames that register and unregister groups.
TEST_F(ConcurrentListenersTest, BodiesRunOnceOnTheMainThreadInEachThreadsOrder) {
    UseBoth();
    Status::bannerSDK = VORA_SDKs::MAX;
    VORA_Manager& manager = Manager();
    // The groups that are counted join before any thread starts. An early raise into an empty list
    // would be lost and the exact totals could not be reached.
    MAX_Ad_Listeners::Register_Listeners_Banner();
    MAX_Ad_Listeners::Register_Listeners_Interstitial();
    MAX_Ad_Listeners::Register_Listeners_RewardedVideo();
    LEVELPLAY_Ad_Listeners::Register_Listener_Impression();
    VORA_Listeners::Register_Listeners_Banner();
    VORA_Listeners::Register_Listeners_Interstitial();
    VORA_Listeners::Register_Listeners_RewardedVideo();
    StepFrames(2);
    // No ad type is served any more: a close or a load request then asks no SDK for anything.
    Status::interstitialSDKs = std::vector<VORA_SDKs>{};
    Status::rewardedVideoSDKs = std::vector<VORA_SDKs>{};
    manager.IsShowingAnAd = false;

    std::atomic<int> ready{0};
    std::atomic<bool> go{false};
    std::atomic<int> finished{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // t is copied because the loop variable changes while the threads run. The atomics are
        // taken by reference and outlive the threads, which are joined before the test ends.
        threads.emplace_back([t, &ready, &go, &finished] {
            ready.fetch_add(1);
            // The threads wait here until all have started. Without this gate the first could be
            // finished before the last one exists.
            while (!go.load()) {
                std::this_thread::yield();
            }
            // Each path has its own counter: the adapter path needs one more hop, so order is
            // expected only within a path, not between the two.
            int adapterSeq = 0;
            int hubSeq = 0;
            const std::string unit = "unit";
            for (int round = 0; round < kRounds; ++round) {
                // Through the adapters.
                max::MaxSdkCallbacks::Banner().OnAdLoadedEvent.Raise(unit, MaxAd("b"));
                max::MaxSdkCallbacks::Banner().OnAdClickedEvent.Raise(unit, MaxAd("b"));
                // The six adapter revenue events of a round share one counter, three from MAX and
                // three LevelPlay impressions. The check therefore covers order across types and
                // SDKs, not just within one callback list.
                max::MaxSdkCallbacks::Banner().OnAdRevenuePaidEvent.Raise(
                    unit, MaxAd(Tag(t, kAdapter, adapterSeq++)));
                max::MaxSdkCallbacks::Interstitial().OnAdLoadedEvent.Raise(unit, MaxAd("i"));
                max::MaxSdkCallbacks::Interstitial().OnAdDisplayedEvent.Raise(unit, MaxAd("i"));
                max::MaxSdkCallbacks::Interstitial().OnAdClickedEvent.Raise(unit, MaxAd("i"));
                max::MaxSdkCallbacks::Interstitial().OnAdRevenuePaidEvent.Raise(
                    unit, MaxAd(Tag(t, kAdapter, adapterSeq++)));
                max::MaxSdkCallbacks::Rewarded().OnAdLoadedEvent.Raise(unit, MaxAd("r"));
                max::MaxSdkCallbacks::Rewarded().OnAdDisplayedEvent.Raise(unit, MaxAd("r"));
                max::MaxSdkCallbacks::Rewarded().OnAdReceivedRewardEvent.Raise(unit, max::Reward{"coin", 1},
                                                                               MaxAd("r"));
                max::MaxSdkCallbacks::Rewarded().OnAdRevenuePaidEvent.Raise(
                    unit, MaxAd(Tag(t, kAdapter, adapterSeq++)));
                lp::LevelPlay::OnImpressionDataReady().Raise(
                    Impression(Tag(t, kAdapter, adapterSeq++), "banner"));
                lp::LevelPlay::OnImpressionDataReady().Raise(
                    Impression(Tag(t, kAdapter, adapterSeq++), "interstitial"));
                lp::LevelPlay::OnImpressionDataReady().Raise(
                    Impression(Tag(t, kAdapter, adapterSeq++), "rewarded_video"));
                // Straight to the listeners' handlers.
                H::TriggerBannerLoaded("hub");
                H::TriggerBannerPaid(HubAd(Tag(t, kHub, hubSeq++)), VORA_Type::BANNER);
                H::TriggerInterstitialLoaded(HubAd("hub"));
                H::TriggerInterstitialShowed();
                H::TriggerInterstitialFailed("load failed -> x", true);
                H::TriggerInterstitialFailed("display failed -> x", false);
                H::TriggerInterstitialPaid(HubAd(Tag(t, kHub, hubSeq++)), VORA_Type::INTERSTITIAL);
                H::TriggerInterstitialClosed(VORA_SDKs::MAX);
                H::TriggerRewardedVideoLoaded(HubAd("hub"));
                H::TriggerRewardedVideoShow();
                H::TriggerRewardedVideoReward();
                H::TriggerRewardedVideoFailed("load failed", true);
                H::TriggerRewardedVideoFailed("show failed", false);
                H::TriggerRewardedVideoPaid(HubAd(Tag(t, kHub, hubSeq++)), VORA_Type::REWARDED_VIDEO);
                H::TriggerRewardedVideoClose(VORA_SDKs::LEVELPLAY);
            }
            finished.fetch_add(1);
        });
    }
    while (ready.load() < kThreads) {
        std::this_thread::yield();
    }
    go = true;

    // Per path and round: 6 paid through the adapters, 3 from the hub; loads and closes.
    const int paidExpected = kThreads * kRounds * 9;
    // That is 16 * 40 = 640 per kind, and 640 * 9 = 5760 paid texts. Loads are raised once per
    // path, which gives 1280 for each type, while closes come from the hub only, which gives 640.
    const int perKind = kThreads * kRounds;
    auto done = [&] {
        int paid = 0;
        for (const auto& text : scene.texts) {
            // rfind with position 0 can match only at the start, so this is a prefix test.
            paid += text.rfind("paid ", 0) == 0;
        }
        // The counts are compared for equality, so a body that ran twice makes this false just as
        // a missing one does.
        return paid == paidExpected && scene.Count("loaded BANNER") == 2 * perKind &&
               scene.Count("loaded INTERSTITIAL") == 2 * perKind &&
               scene.Count("loaded REWARDED_VIDEO") == 2 * perKind &&
               scene.Count("closed INTERSTITIAL") == perKind &&
               scene.Count("closed REWARDED_VIDEO") == perKind;
    };
    bool joined = false;
    // The loop goes on until the threads are joined and the bodies have run. The frame limit turns
    // a lost event into a failed check below instead of an endless wait.
    for (int frame = 0; frame < 100000 && !(joined && done()); ++frame) {
        // Groups come and go while the threads raise; the flags keep the full-screen groups single.
        if (frame % 2 == 0) {
            // The interstitial, rewarded and banner groups are registered again and again but not
            // unregistered, because a gap would lose events and upset the totals. Only the init
            // and destroyer groups really leave.
            VORA_Listeners::Register_Listeners_Init();
            VORA_Listeners::Register_Listeners_Interstitial();
            VORA_Listeners::Register_Listeners_RewardedVideo();
            VORA_Listeners::Register_Listeners_Banner();
        } else {
            VORA_Listeners::Unregister_Listeners_Init();
            VORA_Listeners::Unregister_Listeners_DestroyerBanner();
            VORA_Listeners::Register_Listeners_DestroyerBanner();
        }
        StepFrames(1);
        // The threads are joined only after each has reported its end, so the main thread keeps
        // stepping frames while they raise.
        if (!joined && finished.load() == kThreads) {
            for (auto& th : threads) {
                th.join();
            }
            joined = true;
        }
    }
    // Reached when the frame limit ran out first. Destroying a std::thread that is still joinable
    // would terminate the process.
    if (!joined) {
        for (auto& th : threads) {
            th.join();
        }
    }
    // Extra frames give surplus bodies time to run, so that they push the counts past the expected
    // totals before done() is asked again.
    StepFrames(5);

    EXPECT_TRUE(done());
    // The first-banner action runs once, although 1280 banner loads were handled.
    EXPECT_EQ(scene.Count("firstBanner"), 1);
    for (const auto& id : scene.threads) {
        ASSERT_EQ(id, std::this_thread::get_id());
    }
    // Each paid body once, and in the order its thread fired it along its path.
    std::map<std::string, int> next;
    for (const auto& text : scene.texts) {
        if (text.rfind("paid ", 0) != 0) {
            continue;
        }
        // The tag is the last word of the text: 3:0:17 splits into the stream 3:0 and the number
        // 17.
        const std::string tag = text.substr(text.rfind(' ') + 1);
        const auto cut = tag.rfind(':');
        const std::string stream = tag.substr(0, cut);
        const int seq = std::stoi(tag.substr(cut + 1));
        // A new stream starts at 0 in the map. A gap, a repeat and a swap each give a number other
        // than the expected one.
        ASSERT_EQ(seq, next[stream]) << stream;
        next[stream] = seq + 1;
    }
    // Sixteen threads with two paths give 32 streams. A stream without any text would be absent
    // from the map and so escape the loop below.
    ASSERT_EQ(next.size(), static_cast<std::size_t>(2 * kThreads));
    for (const auto& [stream, count] : next) {
        // The last character of the stream is the path: 0 for the adapters with 6 * 40 = 240
        // events, 1 for the hub with 3 * 40 = 120.
        EXPECT_EQ(count, stream.back() == '0' ? 6 * kRounds : 3 * kRounds) << stream;
    }
    EXPECT_TRUE(VORA_Listeners::listening_interstitial);
    EXPECT_TRUE(VORA_Listeners::listening_rewardedVideo);
    // One handler remains after all the repeated registrations; a second would have doubled each
    // interstitial paid text.
    EXPECT_EQ(H::InterstitialPaidTriggered.size(), 1u);
}

}  // namespace
}  // namespace vora
