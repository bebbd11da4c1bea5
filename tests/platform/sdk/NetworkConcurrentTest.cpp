#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "platform/sdk/EventLog.h"
#include "platform/sdk/SdkHarness.h"
#include "platform/sdk/net/Network.h"
#include "platform/storage/Settings.h"

namespace platform::sdk::net {
namespace {

// Pings answered on the network SDK's own thread in free mode while another thread switches the
// reachability; every ping ends, with a reply or none, and is read from the main thread meanwhile.
TEST(ConcurrentNetworkTest, PingsEndOnTheSdkThreadWhileReachabilityIsSwitched) {
    EventLog::SetFilePath("");
    Settings::SetOverride("sdk.net", {{"latency", {{"min", 0.0}, {"max", 0.001}}}});
    (void)Network::simulation();
    SdkHarness::Start(SdkMode::Free, 7);

    std::atomic<bool> stop{false};
    std::thread switcher([&stop] {
        bool offline = false;
        while (!stop.load()) {
            SetReachability(offline ? NetworkReachability::NotReachable : NetworkReachability::ViaLAN);
            offline = !offline;
            std::this_thread::yield();
        }
    });

    std::vector<std::unique_ptr<Ping>> pings;
    for (int i = 0; i < 50; ++i) {
        pings.push_back(std::make_unique<Ping>("1.1.1.1"));
    }
    const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    bool allDone = false;
    while (!allDone && std::chrono::steady_clock::now() < until) {
        allDone = true;
        for (const auto& p : pings) {
            allDone = allDone && p->isDone();
        }
        std::this_thread::yield();
    }
    stop.store(true);
    switcher.join();
    SdkHarness::Stop();

    EXPECT_TRUE(allDone);
    for (const auto& p : pings) {
        EXPECT_GE(p->time(), -1);
    }
    Network::Reset();
    Settings::ClearOverride("sdk.net");
    EventLog::SetFilePath(std::nullopt);
}

}  // namespace
}  // namespace platform::sdk::net
