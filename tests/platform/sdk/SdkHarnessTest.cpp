/*
 * Tests the harness that runs simulated SDKs: a request returns at once and its answer comes
 * later, on the SDK's own worker thread or through the main thread's queue. In stepped mode time
 * moves only with frames or AdvanceTo, which makes order and log repeatable; in free mode the
 * workers go on by themselves. TestSdk makes the requests, scripted outcomes decide latency and
 * answer, and handlers on onAnswer collect what arrives. Answers for the main thread need
 * DrainMainThread, which a frame does or the test calls itself.
 */
#include "platform/sdk/SdkHarness.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/sdk/EventLog.h"
#include "platform/storage/Settings.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TestSdk.h"

namespace platform::sdk {
namespace {

using test::TestSdk;

// The answers seen, from whichever thread gave them.
struct Seen {
    // Guards the list while worker threads add to it. Some tests read the replies directly without
    // it, which works only once no more answers are running.
    std::mutex mutex;
    std::vector<TestSdk::Reply> replies;
    void Add(const TestSdk::Reply& r) {
        std::lock_guard lock(mutex);
        replies.push_back(r);
    }
    std::vector<std::string> Requests() {
        std::lock_guard lock(mutex);
        // The names are copied under the lock, so the caller gets a list in order of arrival that
        // later answers can't change.
        std::vector<std::string> out;
        for (const auto& r : replies) {
            out.push_back(r.request);
        }
        return out;
    }
    std::size_t size() {
        std::lock_guard lock(mutex);
        return replies.size();
    }
};

// Notes, at each Update, how many answers had come by then.
class UpdateProbe : public Component {
public:
    // Only references are kept, so both objects must live for as long as frames are stepped.
    UpdateProbe(Seen& seen, std::vector<std::size_t>& counts) : seen_(seen), counts_(counts) {}
    void Update() override { counts_.push_back(seen_.size()); }

private:
    Seen& seen_;
    std::vector<std::size_t>& counts_;
};

// Builds an outcome for ScriptNext that falls due the given number of seconds after the request; 0
// means the next frame, not the call itself.
Outcome After(double latency, nlohmann::json answer = nlohmann::json::object()) {
    Outcome o;
    o.latency = latency;
    o.answer = std::move(answer);
    return o;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class SdkHarnessTest : public test::EngineFixture {};

TEST_F(SdkHarnessTest, SteppedAnswersRunOnTheirSdkThreadInDueThenSchedulingOrderBeforeUpdate) {
    TestSdk alpha("alpha"), beta("beta");
    Seen seen;
    (void)alpha.onAnswer.Subscribe([&](const TestSdk::Reply& r) { seen.Add(r); });
    (void)beta.onAnswer.Subscribe([&](const TestSdk::Reply& r) { seen.Add(r); });
    std::vector<std::size_t> countsAtUpdate;
    GameObject::Create("probe").AddComponent<UpdateProbe>(seen, countsAtUpdate);

    // Each SDK uses up its scripted outcomes in the order they were queued. For alpha "a-late"
    // gets 0.21 s and "a-second-of-tie" gets 0.09 s; for beta "b-first-of-tie" gets 0.09 s and
    // "b-now" gets 0.
    alpha.ScriptNext("Request", After(0.21));
    alpha.ScriptNext("Request", After(0.09));
    beta.ScriptNext("Request", After(0.09));
    beta.ScriptNext("Request", After(0.0));
    alpha.Request("a-late");
    beta.Request("b-first-of-tie");
    alpha.Request("a-second-of-tie");
    beta.Request("b-now");
    EXPECT_TRUE(seen.Requests().empty()) << "an answer never runs inside the call";

    StepFrames(7);  // frames end at 1/30, 2/30, ... 7/30 s
    // The probe runs at Update: a frame's due answers are all in by then, and none came early.
    EXPECT_EQ(countsAtUpdate, (std::vector<std::size_t>{1, 1, 3, 3, 3, 3, 4}));
    // The tie at 0.09 s goes to the request made first, even though the two belong to different
    // SDKs and run on different threads.
    EXPECT_EQ(seen.Requests(),
              (std::vector<std::string>{"b-now", "b-first-of-tie", "a-second-of-tie", "a-late"}));
    for (const auto& r : seen.replies) {
        SCOPED_TRACE(r.request);
        // The first letter of the request tells which SDK made it, and the answer must have run on
        // that SDK's own thread.
        const auto& owner = r.request[0] == 'a' ? alpha : beta;
        EXPECT_EQ(r.thread, owner.workerThreadId());
        EXPECT_NE(r.thread, std::this_thread::get_id());
        EXPECT_GE(r.answeredAt, r.due);
    }
    EXPECT_EQ(SdkHarness::pendingAnswers(), 0u);
}

TEST_F(SdkHarnessTest, MainThreadAnswersRunAtTheFrameStartOnTheMainThread) {
    TestSdk sdk("mainsdk");
    Seen seen;
    (void)sdk.onAnswer.Subscribe([&](const TestSdk::Reply& r) { seen.Add(r); });
    std::vector<std::size_t> countsAtUpdate;
    GameObject::Create("probe").AddComponent<UpdateProbe>(seen, countsAtUpdate);

    sdk.ScriptNext("Request", After(0.05));
    sdk.RequestOnMainThread("on-main");
    StepFrames(3);
    // The answer is due at 0.05 s, within frame 2, which ends at about 0.067 s. It already counts
    // in the Update of that frame.
    EXPECT_EQ(countsAtUpdate, (std::vector<std::size_t>{0, 1, 1}));
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen.replies[0].thread, std::this_thread::get_id());

    // Items queued by a main-thread item wait for the next drain, so a chain cannot hold a frame.
    std::vector<int> order;
    SdkHarness::PostToMainThread([&] {
        order.push_back(1);
        SdkHarness::PostToMainThread([&] { order.push_back(2); });
    });
    SdkHarness::DrainMainThread();
    EXPECT_EQ(order, std::vector<int>{1});
    SdkHarness::DrainMainThread();
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

TEST_F(SdkHarnessTest, AThrowingAnswerIsLoggedAndTheOthersStillRun) {
    for (bool onMain : {false, true}) {
        SCOPED_TRACE(onMain ? "main thread" : "SDK thread");
        TestSdk sdk("throwing");
        Seen seen;
        (void)sdk.onAnswer.Subscribe([&](const TestSdk::Reply& r) {
            if (r.request == "bad") {
                throw std::runtime_error("handler broke");
            }
            seen.Add(r);
        });
        // Counted anew in each pass, because the log still holds the error of the pass before.
        const auto errorsBefore = log().Count(LogSeverity::Error);
        // Both answers are due at once and "bad" was asked for first, so its exception would take
        // "good" down with it if it weren't caught for each answer.
        for (const char* request : {"bad", "good"}) {
            sdk.ScriptNext("Request", After(0.0));
            onMain ? sdk.RequestOnMainThread(request) : sdk.Request(request);
        }
        StepFrames(1);
        EXPECT_EQ(seen.Requests(), std::vector<std::string>{"good"});
        EXPECT_EQ(log().Count(LogSeverity::Error), errorsBefore + 1);
        EXPECT_TRUE(log().Contains("handler broke"));
    }
}

TEST_F(SdkHarnessTest, FailuresComeFromSwitchScriptAndSettingsInThatOrder) {
    TestSdk sdk("failing");
    Seen seen;
    (void)sdk.onAnswer.Subscribe([&](const TestSdk::Reply& r) { seen.Add(r); });

    // A switched-off call throws at once, is recorded with its error and owes no answer.
    sdk.failures().Fail(TestSdk::Call::Request, "SDK down");
    try {
        sdk.Request("switched");
        ADD_FAILURE() << "no throw";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "SDK down");
    }
    EXPECT_EQ(SdkHarness::pendingAnswers(), 0u);
    sdk.failures().Succeed(TestSdk::Call::Request);

    // A failure chance of 1 makes the draw certain, so the result doesn't depend on the seed.
    Settings::SetOverride("sdk.failing",
                          {{"failures", {{"Request", 1.0}}}, {"answers", {{"fillRate", 1.0}}}});
    Outcome scripted = After(0.0, {{"network", "Scripted"}});
    sdk.ScriptNext("Request", scripted);  // the script wins over the failure chance
    sdk.Request("scripted");
    sdk.Request("drawn");  // the chance of 1 fails it
    // Taken back before time moves on, and the second request still fails: its failure was decided
    // when the request was made, not when the answer ran.
    Settings::ClearOverride("sdk.failing");
    Advance(0.3);

    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen.replies[0].request, "scripted");
    EXPECT_EQ(seen.replies[0].error, "");
    EXPECT_TRUE(seen.replies[0].filled);
    EXPECT_EQ(seen.replies[0].network, "Scripted");
    EXPECT_EQ(seen.replies[1].request, "drawn");
    EXPECT_EQ(seen.replies[1].error, "simulated failure");
    EXPECT_FALSE(seen.replies[1].filled);

    const auto events = EventLog::Events("failing");
    // The switched-off call, the two requests and their two answers make five. The failed answer
    // comes last, and it has an entry of its own with the error.
    ASSERT_EQ(events.size(), 5u);
    EXPECT_EQ(events[0].error, "SDK down");
    EXPECT_EQ(events[4].call, "OnAnswer");
    EXPECT_EQ(events[4].error, "simulated failure");
}

TEST_F(SdkHarnessTest, ARestartOrADestroyedSdkLeavesNoAnswerBehind) {
    Seen seen;
    TestSdk kept("kept");
    (void)kept.onAnswer.Subscribe([&](const TestSdk::Reply& r) { seen.Add(r); });
    {
        // Lives only in this block, so it is destroyed while its answer is still owed.
        TestSdk gone("gone");
        (void)gone.onAnswer.Subscribe([&](const TestSdk::Reply& r) { seen.Add(r); });
        gone.ScriptNext("Request", After(0.1));
        gone.Request("from-gone");
        EXPECT_EQ(SdkHarness::pendingAnswers(), 1u);
    }
    // The destructor has to withdraw the owed answer; otherwise it would later run on an SDK that
    // no longer exists.
    EXPECT_EQ(SdkHarness::pendingAnswers(), 0u);

    kept.ScriptNext("Request", After(0.1));
    kept.Request("before-restart");
    // Starting a harness that is already running begins afresh: answers owed from before are
    // dropped, while the SDK itself stays usable.
    SdkHarness::Start(SdkMode::Stepped, kSeed);
    EXPECT_EQ(SdkHarness::pendingAnswers(), 0u);
    // Far beyond the 0.1 s of both requests, so an answer left behind would have to show up now.
    SdkHarness::AdvanceTo(10.0);
    EXPECT_EQ(seen.size(), 0u);
    // A default thread id means no thread. The surviving SDK has a worker again after the restart
    // and loses it with Stop.
    EXPECT_NE(kept.workerThreadId(), std::thread::id());

    SdkHarness::Stop();
    EXPECT_EQ(kept.workerThreadId(), std::thread::id());
    EXPECT_FALSE(SdkHarness::running());
}

// Runs a few drawn and scripted requests over two SDKs and returns the event-log lines; the file lines
// must be the captured ones.
std::vector<std::string> RunScenario(std::uint64_t seed, const std::string& file) {
    // The capture is emptied first, so the lines returned belong to this run alone.
    EventLog::Clear();
    EventLog::SetFilePath(file);
    SdkHarness::Start(SdkMode::Stepped, seed);
    TestSdk alpha("alpha"), beta("beta");
    (void)alpha.onAnswer.Subscribe([&](const TestSdk::Reply& r) {
        if (r.filled) {
            beta.Request("follow-" + r.request);  // an answer calling another SDK from its thread
        }
    });
    // Meant for the first request to beta, "b0": it is due after 0.12 s and not filled. The other
    // outcomes are drawn from the seed.
    beta.ScriptNext("Request", After(0.12, {{"filled", false}}));
    for (int i = 0; i < 6; ++i) {
        alpha.Request("a" + std::to_string(i));
        beta.RequestOnMainThread("b" + std::to_string(i));
    }
    // Forty steps of 0.05 s cover 2 seconds, long enough for drawn latencies and follow-ups. The
    // drain after each step runs the main-thread answers at a fixed point in the sequence.
    for (int step = 1; step <= 40; ++step) {
        SdkHarness::AdvanceTo(step * 0.05);
        SdkHarness::DrainMainThread();
    }
    // An answer still owed here would be missing from the log, and the comparison of runs would
    // cover only a part.
    EXPECT_EQ(SdkHarness::pendingAnswers(), 0u);
    std::vector<std::string> lines;
    for (const auto& e : EventLog::Events()) {
        lines.push_back(e.ToJsonLine());
    }
    EventLog::SetFilePath(std::nullopt);
    return lines;
}

TEST_F(SdkHarnessTest, OneSeedAndScriptGiveTheSameEventLogToTheByte) {
    const auto first = RunScenario(kSeed, dataDir() + "/first.jsonl");
    const auto second = RunScenario(kSeed, dataDir() + "/second.jsonl");
    const auto other = RunScenario(kSeed + 1, dataDir() + "/other.jsonl");

    // Twelve requests and twelve answers make 24 entries, so more than 24 means that at least one
    // follow-up was made from a worker thread.
    ASSERT_GT(first.size(), 24u);  // the calls, their answers and some follow-ups
    EXPECT_EQ(first, second);
    EXPECT_NE(first, other) << "the seed decides the draws";
    EXPECT_EQ(ReadFile(dataDir() + "/first.jsonl"), ReadFile(dataDir() + "/second.jsonl"));
    std::string joined;
    for (const auto& line : first) {
        joined += line + "\n";
    }
    // An unreadable file reads as an empty text, so two missing files would compare equal above.
    // The comparison with the captured lines rules that out.
    EXPECT_EQ(ReadFile(dataDir() + "/first.jsonl"), joined);
}

TEST(SdkHarnessConcurrentTest, ConcurrentCallersInFreeModeGetEveryAnswerOnTheSdksThread) {
    constexpr int kSdks = 3, kCallers = 4, kEach = 60;
    EventLog::SetFilePath("");  // no engine fixture here: no data folder to write into
    std::vector<std::unique_ptr<TestSdk>> sdks;
    for (int i = 0; i < kSdks; ++i) {
        const std::string name = "concurrent" + std::to_string(i);
        // Latencies of at most 2 ms keep the test short, as free mode really waits for them.
        Settings::SetOverride("sdk." + name, {{"latency", {{"min", 0.0}, {"max", 0.002}}}});
        sdks.push_back(std::make_unique<TestSdk>(name));
    }
    SdkHarness::Start(SdkMode::Free, 7);

    std::mutex mutex;
    std::condition_variable allDone;
    int onSdkThread = 0, wrongThread = 0, onMain = 0;
    // The handlers are added before a caller starts, so no answer is missed. Each keeps a plain
    // pointer to its SDK, which the list owns until the end of the test.
    for (auto& sdk : sdks) {
        (void)sdk->onAnswer.Subscribe([&, s = sdk.get()](const TestSdk::Reply& r) {
            std::lock_guard lock(mutex);
            // Main-thread requests are told by the start of their name. If one ran on a worker it
            // would be counted as an SDK-thread answer, and the totals at the end would not match.
            if (r.thread == std::this_thread::get_id() && s->OnWorkerThread()) {
                ++onSdkThread;
            } else if (r.request.rfind("main", 0) == 0) {
                ++onMain;
            } else {
                ++wrongThread;
            }
            allDone.notify_all();
        });
    }
    std::atomic<bool> stop{false};
    // Handlers come and go on the lists while answers are being raised.
    std::thread churn([&] {
        while (!stop.load()) {
            for (auto& sdk : sdks) {
                // Adds an empty handler and removes it at once. Changing the list this way must
                // neither lose an answer nor disturb one that is being raised.
                sdk->onAnswer.Unsubscribe(sdk->onAnswer.Subscribe([](const TestSdk::Reply&) {}));
            }
        }
    });
    std::vector<std::thread> callers;
    for (int c = 0; c < kCallers; ++c) {
        callers.emplace_back([&, c] {
            for (int i = 0; i < kEach; ++i) {
                // Spreads each caller over the SDKs in turn: caller 2 starts with SDK 2, then
                // takes 0 and 1. This way an SDK is called from several threads.
                auto& sdk = *sdks[static_cast<std::size_t>((c + i) % kSdks)];
                if (i % 4 == 0) {
                    sdk.RequestOnMainThread("main" + std::to_string(c));
                } else {
                    sdk.Request("sdk" + std::to_string(c));
                }
            }
        });
    }
    for (auto& th : callers) {
        th.join();
    }

    // One request in four goes to the main thread, starting with the first, so the division rounds
    // up: (60 + 3) / 4 = 15 for each caller and 60 in all. The other 180 of 240 belong to the SDK
    // threads.
    constexpr int kMain = kCallers * ((kEach + 3) / 4);
    constexpr int kOnSdk = kCallers * kEach - kMain;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (;;) {
        SdkHarness::DrainMainThread();  // this thread is the main thread here
        // Taken only after the drain: the handlers run inside the drain and lock the same mutex,
        // so holding it there would block this thread for good.
        std::unique_lock lock(mutex);
        // The deadline ends the loop if an answer is lost, and the counts below then show the
        // difference.
        if (onSdkThread + wrongThread + onMain == kCallers * kEach ||
            std::chrono::steady_clock::now() > deadline) {
            break;
        }
        // Waits for 1 ms at most, because an answer queued for the main thread notifies nobody
        // until the next drain has run it.
        allDone.wait_for(lock, std::chrono::milliseconds(1));
    }
    stop.store(true);
    churn.join();
    // With the workers stopped and the other threads joined, the counters no longer change and can
    // be read without the lock.
    SdkHarness::Stop();
    for (int i = 0; i < kSdks; ++i) {
        Settings::ClearOverride("sdk.concurrent" + std::to_string(i));
    }
    EventLog::SetFilePath(std::nullopt);

    EXPECT_EQ(onSdkThread, kOnSdk);
    EXPECT_EQ(onMain, kMain);
    EXPECT_EQ(wrongThread, 0);
}

}  // namespace
}  // namespace platform::sdk
