/*
 * Tests the simulated network: the reachability kept in the "sdk.net" setting, the check of dotted
 * addresses, the life of a Ping and a remote config fetch that depends on the reachability. Time
 * moves by the frames the tests step, so the moment of an answer can be checked to the frame. What
 * a ping gets back is scripted through Network::simulation() before the ping is made, since the
 * constructor already sends it.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/log/Log.h"
#include "platform/sdk/EventLog.h"
#include "platform/sdk/SimulatedSdk.h"
#include "platform/sdk/firebase/FirebaseRemoteConfig.h"
#include "platform/sdk/net/Network.h"
#include "platform/storage/Settings.h"
#include "tests/support/EngineFixture.h"

namespace platform::sdk::net {
namespace {

using firebase::FirebaseRemoteConfig;

class NetworkTest : public test::EngineFixture {
protected:
    // Frames until the ping is done, at most `seconds`; the frames taken, or nullopt.
    std::optional<int> FramesUntilDone(const Ping& ping, double seconds = 3.0) {
        const int limit = static_cast<int>(seconds / kFrameDelta);
        for (int i = 0; i <= limit; ++i) {
            // Looked at before stepping, so a ping that is already done takes 0 frames. The loop
            // includes the limit, so the last counted frame is looked at too.
            if (ping.isDone()) {
                return i;
            }
            StepFrames(1);
        }
        return std::nullopt;
    }
};

TEST_F(NetworkTest, ReachabilityFollowsItsSettingAndABadValueReadsAsLan) {
    EXPECT_EQ(Reachability(), NetworkReachability::ViaLAN);
    for (auto r :
         {NetworkReachability::NotReachable, NetworkReachability::ViaCarrier, NetworkReachability::ViaLAN}) {
        SetReachability(r);
        EXPECT_EQ(Reachability(), r) << ToString(r);
    }

    // Switching keeps the other knobs of the setting.
    Settings::SetOverride("sdk.net", {{"ping", {{"outcome", "none"}}}});
    SetReachability(NetworkReachability::ViaCarrier);
    EXPECT_EQ(Settings::Get("sdk.net")->at("ping").at("outcome"), "none");

    // An unknown name, a number and a name in the wrong letter case are all bad values: names have
    // to match exactly.
    for (const nlohmann::json& bad :
         {nlohmann::json("Offline"), nlohmann::json(0), nlohmann::json("viaLAN")}) {
        log().Clear();
        Settings::SetOverride("sdk.net", {{"reachability", bad}});
        EXPECT_EQ(Reachability(), NetworkReachability::ViaLAN) << bad.dump();
        // The warning is what proves "viaLAN" was rejected, because the fallback gives the same
        // reachability as a match would.
        EXPECT_TRUE(log().Contains(LogSeverity::Warning, "sdk.net.reachability")) << bad.dump();
    }
}

TEST_F(NetworkTest, DottedIPv4Addresses) {
    struct Case {
        const char* text;
        bool valid;
    };
    // Valid means four decimal numbers from 0 to 255 with single dots between them and nothing
    // around them. A leading zero as in "01", a sign, a space, a host name or an IPv6 address all
    // fail.
    const Case cases[] = {
        {"1.1.1.1", true},
        {"0.0.0.0", true},
        {"255.255.255.255", true},
        {"192.168.10.200", true},
        {"", false},
        {"1.1.1", false},
        {"1.1.1.1.1", false},
        {"256.1.1.1", false},
        {"1.1.1.01", false},
        {"1..1.1", false},
        {"1.1.1.1.", false},
        {".1.1.1", false},
        {" 1.1.1.1", false},
        {"1.1.1.1 ", false},
        {"+1.1.1.1", false},
        {"one.one.one.one", false},
        {"1111.1.1.1", false},
        {"dns.google", false},
        {"::1", false},
        {"1.1.1.-1", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsDottedIPv4(c.text), c.valid) << '"' << c.text << '"';
    }
}

TEST_F(NetworkTest, PingOutcomes) {
    struct Case {
        const char* name;
        std::optional<std::string> scripted;  // the scripted result, else the knob's default ("reply")
        NetworkReachability reachability;
        bool done;
        int time;  // -2: the round trip, in whole milliseconds of the latency
    };
    const Case cases[] = {
        {"reply", "reply", NetworkReachability::ViaLAN, true, -2},
        {"reply by default", std::nullopt, NetworkReachability::ViaCarrier, true, -2},
        {"no reply", "none", NetworkReachability::ViaLAN, true, -1},
        {"never answers", "never", NetworkReachability::ViaLAN, false, -1},
        {"offline: no reply", "reply", NetworkReachability::NotReachable, true, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetReachability(c.reachability);
        Outcome outcome;
        outcome.latency = 0.25;
        // Without a scripted result only the latency is fixed, and the answer is left to the
        // setting's default.
        if (c.scripted) {
            outcome.answer = {{"result", *c.scripted}};
        }
        // The script applies to the next "Ping" request, so it must be in place before the
        // constructor runs.
        Network::simulation().ScriptNext("Ping", outcome);
        const Ping ping("1.1.1.1");
        EXPECT_EQ(ping.ip(), "1.1.1.1");
        EXPECT_FALSE(ping.isDone());
        const auto frames = FramesUntilDone(ping);
        // The ping that never answers is watched for 3 seconds, far beyond its latency of 0.25 s,
        // and must still be open.
        EXPECT_EQ(frames.has_value(), c.done);
        if (frames) {
            // Answered at the first frame at or past 0.25 s, not before.
            EXPECT_GE(*frames * kFrameDelta, 0.25 - 1e-9);
            EXPECT_LT(*frames * kFrameDelta, 0.25 + kFrameDelta + 1e-9);
        }
        // A latency of 0.25 s reads as 250 ms. The marker is -2 because -1 is a real result: it
        // stands for no reply and also for a ping that is still open.
        EXPECT_EQ(ping.time(), c.time == -2 ? 250 : c.time);
    }
}

TEST_F(NetworkTest, APingOfABadAddressEndsAtOnceWithoutReplyAndIsRecordedAsFailed) {
    EventLog::SetCaptureEnabled(true);
    const Ping ping("dns.example");
    // No frame has been stepped, so the ping must have ended inside its constructor. The single
    // entry below also shows that no later answer is recorded for it.
    EXPECT_TRUE(ping.isDone());
    EXPECT_EQ(ping.time(), -1);
    const auto events = EventLog::Events("net");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].call, "Ping");
    EXPECT_FALSE(events[0].error.empty());
}

TEST_F(NetworkTest, APingDroppedBeforeItsAnswerIsSafeAndAResetSilencesOwedAnswers) {
    EventLog::SetCaptureEnabled(true);
    { const Ping dropped("1.1.1.1"); }
    StepFrames(10);  // the answer runs into nothing
    EXPECT_EQ(Network::simulation().pendingAnswers(), 0u);

    const Ping ping("1.1.1.1");
    // Reset drops the answer still owed, so this ping stays open however many frames follow.
    Network::Reset();
    StepFrames(10);
    EXPECT_FALSE(ping.isDone());
    std::vector<std::string> calls;
    for (const auto& e : EventLog::Events("net")) {
        calls.push_back(e.call);
    }
    // The dropped ping leaves its request and its answer; the second one leaves only its request,
    // as the reset took its answer away.
    EXPECT_EQ(calls, (std::vector<std::string>{"Ping", "PingAnswered", "Ping"}));
}

TEST_F(NetworkTest, ARemoteConfigFetchFailsWhileTheNetworkIsNotReachable) {
    for (auto r : {NetworkReachability::NotReachable, NetworkReachability::ViaCarrier}) {
        SCOPED_TRACE(std::string(ToString(r)));
        SetReachability(r);
        auto fetch = FirebaseRemoteConfig::FetchAsync(0);
        // The limit of 200 frames keeps a fetch that never completes from hanging the test; the
        // ASSERT below then reports it.
        for (int i = 0; i < 200 && !fetch.IsCompleted(); ++i) {
            StepFrames(1);
        }
        ASSERT_TRUE(fetch.IsCompleted());
        // The fetch completes in both cases, but as a failure only when the network is not
        // reachable; a carrier connection is enough for it to succeed.
        EXPECT_EQ(fetch.IsFaulted(), r == NetworkReachability::NotReachable);
    }
}

}  // namespace
}  // namespace platform::sdk::net
