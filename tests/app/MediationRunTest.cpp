#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/ProgramFiles.h"
#include "tests/support/ScratchFolder.h"

namespace {

#ifdef SLICEFIT_BINARY

namespace fs = std::filesystem;
using platform::test::Quote;
using platform::test::Slurp;

// One line of the SDK event log: which SDK, which call.
struct Call {
    std::string sdk;
    std::string call;
};

std::vector<Call> ReadCalls(const fs::path& file) {
    std::vector<Call> calls;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        const auto event = nlohmann::json::parse(line, nullptr, false);
        if (event.is_object()) {
            calls.push_back({event.value("sdk", std::string()), event.value("call", std::string())});
        }
    }
    return calls;
}

// The position of the first call of `sdk` named `call`, or -1.
int Find(const std::vector<Call>& calls, const std::string& sdk, const std::string& call) {
    for (size_t i = 0; i < calls.size(); ++i) {
        if (calls[i].sdk == sdk && calls[i].call == call) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// The program with its built-in settings, headless for 20 s: remote configuration's first run brings
// the lists that start the mediation, which initialises both SDKs in turn, fills the rewarded buffer
// and shows the banner.
TEST(MediationRun, TwentySecondsWithTheBuiltInSettingsStartTheMediation) {
    platform::test::ScratchFolder scratch{"slicefit_mediation_run_"};
    const fs::path data = scratch.path() / "data";
    fs::create_directories(data);
    const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " +
                                Quote(SLICEFIT_BINARY) + " --headless --seconds 20 --seed 7 --data-dir " +
                                Quote(data.string()) + " >" + Quote((scratch.path() / "out.txt").string()) +
                                " 2>" + Quote((scratch.path() / "err.txt").string());
    const int raw = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(raw));
    const std::string err = Slurp(scratch.path() / "err.txt");
    ASSERT_EQ(WEXITSTATUS(raw), 0) << err;
    EXPECT_EQ(err.find("error: "), std::string::npos) << err;

    const auto calls = ReadCalls(data / "sdk_events.jsonl");
    const int maxStarted = Find(calls, "max", "InitializeSdk");
    const int maxReady = Find(calls, "max", "OnSdkInitializedEvent");
    const int levelPlayStarted = Find(calls, "levelplay", "Init");
    const int levelPlayReady = Find(calls, "levelplay", "OnInitSuccess");
    ASSERT_GE(maxStarted, 0);
    EXPECT_GT(maxReady, maxStarted);
    // LevelPlay starts only once MAX has reported.
    EXPECT_GT(levelPlayStarted, maxReady);
    EXPECT_GT(levelPlayReady, levelPlayStarted);
    EXPECT_GT(Find(calls, "max", "Rewarded.OnAdLoadedEvent"), levelPlayReady);
    EXPECT_GT(Find(calls, "levelplay", "RewardedAd.OnAdLoaded"), levelPlayReady);
    const int bannerLoaded = Find(calls, "max", "Banner.OnAdLoadedEvent");
    ASSERT_GE(bannerLoaded, 0);
    EXPECT_GT(Find(calls, "max", "ShowBanner"), bannerLoaded);
    // No interstitial before the first level that allows them.
    EXPECT_EQ(Find(calls, "max", "LoadInterstitial"), -1);
}

#endif

}  // namespace
