#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/Session.h"
#include "content/AssetDatabase.h"
#include "content/Game.h"
#include "content/game/BoardLayout.h"
#include "content/mediation/MediationAssets.h"
#include "mediation/AdDataManager.h"
#include "mediation/AdPriorityManager.h"
#include "mediation/Status.h"
#include "mediation/VORA_Enums.h"
#include "platform/core/ResetRegistry.h"
#include "platform/log/Log.h"
#include "platform/render/Camera.h"
#include "platform/sdk/ads/OnScreenAds.h"
#include "platform/storage/Application.h"
#include "platform/storage/Files.h"
#include "platform/storage/SecurePrefs.h"
#include "tests/app/ServicesRun.h"
#include "tests/support/ProgramFiles.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/TutorialsDone.h"

namespace {

namespace fs = std::filesystem;

using platform::test::Slurp;
// Builds the expected record field by field from the content constants, so tests can compare
// complete records and notice a change in any one field.
vora::AdData GameDefaults() {
    using D = content::AdDataDefaults;
    vora::AdData d;
    d.PayingInterstitialCount = D::PayingInterstitialCount;
    d.PayingRewardedVideoCount = D::PayingRewardedVideoCount;
    d.PlayerLTV = D::PlayerLTV;
    d.AdsMissCounter = 0;
    d.BannerSDK = D::BannerSDK;
    d.InterstitialSDK = D::InterstitialSDK;
    d.RewardedVideoSDK = D::RewardedVideoSDK;
    d.SDKs = D::SDKs;
    d.InterstitialCooldown = D::InterstitialCooldown;
    d.RewardedVideoCooldown = D::RewardedVideoCooldown;
    d.BufferCheckInterval = D::BufferCheckInterval;
    return d;
}

class AdDataAtStart : public ::testing::Test {
protected:
    void SetUp() override {
        platform::Log::SetStderrEnabled(false);
        platform::Log::AddSink(sink_);
        platform::ResetRegistry::ResetAll();
        options_.headless = true;
        options_.startScene = content::kGameSceneBuildIndex;
        options_.seed = 5;
        options_.dataDir = scratch_.path().string();
    }
    void TearDown() override {
        platform::ResetRegistry::ResetAll();
        platform::Application::Reset();
        platform::Log::RemoveSink(sink_);
        platform::Log::SetStderrEnabled(true);
    }
    std::string FilePath() const { return scratch_.Path("adData.dat"); }

    std::shared_ptr<platform::CaptureSink> sink_ = std::make_shared<platform::CaptureSink>();
    platform::test::ScratchFolder scratch_{"slicefit_addata_"};
    app::Options options_;
};

// The session lives in an inner scope, so the file check runs after Quit and destruction and would
// also catch a save made while shutting down.
TEST_F(AdDataAtStart, AFirstStartHoldsTheGameDefaultsAndWritesNoFile) {
    {
        app::Session session(options_);
        session.Step(session.FrameDelta());
        ASSERT_TRUE(vora::AdDataManager::adData.has_value());
        EXPECT_EQ(*vora::AdDataManager::adData, GameDefaults());
        session.Quit();
    }
    EXPECT_FALSE(platform::Files::Exists(FilePath()));
    EXPECT_EQ(sink_->Count(platform::LogSeverity::Error), 0u);
}

// Remote configuration's first run asks after 3 s; its lists start the mediation, which saves them.
TEST_F(AdDataAtStart, TheFirstRunsRemoteListsAreSavedWhenTheMediationStarts) {
    app::Session session(options_);
    // The 10 s limit is session time, so a file that never appears fails the assertion below
    // instead of looping forever.
    while (!platform::Files::Exists(FilePath()) && session.elapsed() < 10.0) {
        session.Step(session.FrameDelta());
    }
    ASSERT_TRUE(platform::Files::Exists(FilePath()));
    EXPECT_GT(session.elapsed(), 3.0);
    ASSERT_TRUE(vora::AdDataManager::adData.has_value());
    // Only the four SDK lists differ from the defaults; counts, cooldowns and the check interval
    // must come through the remote update unchanged.
    vora::AdData expected = GameDefaults();
    expected.BannerSDK = "max";
    expected.InterstitialSDK = "max,levelplay";
    expected.RewardedVideoSDK = "max,levelplay";
    expected.SDKs = "max,levelplay";
    EXPECT_EQ(*vora::AdDataManager::adData, expected);
    // Reads the record back through the manager, so the saved copy is checked as well as the one
    // in memory.
    EXPECT_EQ(vora::AdDataManager::LoadData(), expected);
    session.Quit();
}

TEST_F(AdDataAtStart, AStartWithAFileReadsIt) {
    vora::AdData stored;
    stored.PayingRewardedVideoCount = 6;
    stored.SDKs = "max,levelplay";
    stored.BufferCheckInterval = 600.0f;
    platform::Application::SetPersistentDataPath(options_.dataDir);
    vora::AdDataManager::adData = stored;
    vora::AdDataManager::SaveData();
    platform::ResetRegistry::ResetAll();

    app::Session session(options_);
    session.Step(session.FrameDelta());
    ASSERT_TRUE(vora::AdDataManager::adData.has_value());
    EXPECT_EQ(*vora::AdDataManager::adData, stored);
    session.Quit();
}

// A player whose ad data file is damaged or lost keeps the ads they had: a free player every kind, a
// player who bought a pack the rewarded videos only. Both on the start that meets the file and on the
// next, which reads what that start saved.
class AdDataLostOrDamaged : public servicesrun::ServicesRunBase {
protected:
    void SetUp() override {
        ServicesRunBase::SetUp();
        platform::Log::AddSink(sink_);
        // Interstitials from the first level, loaded 2 s after the first ads: a free player has one
        // ready within the first seconds of each run.
        options_.settings =
            servicesrun::ServerValuesSettings({{"LevelAdsActivation", 1}, {"VORA_interstitial_cooldown", 2}});
    }
    void TearDown() override {
        platform::Log::RemoveSink(sink_);
        ServicesRunBase::TearDown();
    }

    // Past the remote values, the mediation's start, its first ads and the first interstitial's load.
    static constexpr double kAdsUp = 14.0;

    void ExpectAds(bool paying) {
        using vora::Status;
        EXPECT_TRUE(Status::Initialized());
        EXPECT_TRUE(vora::AdPriorityManager::IsRewardedVideoReady()) << "no rewarded video";
        EXPECT_EQ(vora::AdPriorityManager::IsInterstitialReady(), !paying);
        EXPECT_EQ(Status::bannerSDK == vora::VORA_SDKs::NONE, paying);
        EXPECT_EQ(platform::sdk::OnScreenAds::Banners().size(), paying ? 0u : 1u);
        EXPECT_EQ(Status::interstitialSDKs.value_or(std::vector<vora::VORA_SDKs>{}).empty(), paying);
        ASSERT_TRUE(vora::AdDataManager::adData.has_value());
        EXPECT_EQ(vora::AdDataManager::adData->BannerSDK.empty(), paying);
        EXPECT_EQ(vora::AdDataManager::adData->InterstitialSDK.empty(), paying);
        EXPECT_EQ(vora::AdDataManager::adData->RewardedVideoSDK, "max,levelplay");
    }

    size_t LoadErrors() const {
        size_t n = 0;
        for (const auto& text : sink_->Texts(platform::LogSeverity::Error)) {
            n += text.find("Failed to load or decrypt data: ") != std::string::npos ? 1 : 0;
        }
        return n;
    }

    std::shared_ptr<platform::CaptureSink> sink_ = std::make_shared<platform::CaptureSink>();
};

TEST_F(AdDataLostOrDamaged, AFreePlayerKeepsEveryAdAndAPayingPlayerOnlyTheRewardedVideos) {
    struct Case {
        const char* name;
        bool paying;
        bool damaged;  // else deleted
    };
    const Case cases[] = {
        {"free, damaged", false, true},
        {"free, deleted", false, false},
        {"paying, damaged", true, true},
        {"paying, deleted", true, false},
    };
    const std::string damage = "this is no longer the ad data file";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::ResetRegistry::ResetAll();
        options_.dataDir =
            scratch_.Path(std::string(c.paying ? "paying-" : "free-") + (c.damaged ? "damaged" : "deleted"));
        platform::test::StoreTutorialsDone(options_.dataDir);
        const fs::path file = fs::path(options_.dataDir) / "adData.dat";
        {
            app::Session session(options_);
            servicesrun::StepTo(session, kAdsUp);
            ExpectAds(false);
            if (c.paying) {
                ASSERT_TRUE(servicesrun::BuyByTaps(session, "cou_XS"));
                ASSERT_TRUE(servicesrun::StepUntil(
                    session, [&] { return session.assets().meta.dataManager.coupons.get() == 10; }, 5.0));
                servicesrun::StepTo(session, session.elapsed() + 1.0);
                ASSERT_TRUE(vora::AdDataManager::LoadData().InterstitialSDK.empty()) << "not bought off";
            }
            session.Quit();
        }
        platform::ResetRegistry::ResetAll();
        platform::Application::Reset();
        ASSERT_TRUE(fs::exists(file));
        if (c.damaged) {
            std::ofstream(file, std::ios::binary | std::ios::trunc) << damage;
        } else {
            fs::remove(file);
        }

        for (const char* start : {"the start that meets it", "the next start"}) {
            SCOPED_TRACE(start);
            sink_->Clear();
            {
                app::Session session(options_);
                servicesrun::StepTo(session, kAdsUp);
                ExpectAds(c.paying);
                session.Quit();
            }
            platform::ResetRegistry::ResetAll();
            platform::Application::Reset();
            const bool meets = std::string_view(start) == "the start that meets it";
            EXPECT_EQ(LoadErrors(), meets && c.damaged ? 1u : 0u);
            // The damaged file is kept aside by the save that replaced it.
            EXPECT_EQ(fs::exists(file.string() + ".damaged"), c.damaged);
            if (c.damaged) {
                EXPECT_EQ(Slurp(file.string() + ".damaged"), damage);
            }
        }
    }
}

#ifdef SLICEFIT_BINARY

using platform::test::Quote;

// The program, run headless over a scratch data folder, with an unusable ad data file.
class AdDataBinaryRun : public ::testing::Test {
protected:
    struct Result {
        // Stays outside the 0 to 255 range of exit codes, so a run ended by a signal cannot pass
        // for a normal exit.
        int status = -1;
        std::string err;
        std::string screenshot;
    };

    // Places the piece of slot 0 into container 4 (an empty container takes any piece), with the
    // screen points taken from the scene itself.
    static void SetUpTestSuite() {
        platform::test::ScratchFolder probeData{"slicefit_addata_probe_"};
        app::Options probe;
        probe.headless = true;
        probe.startScene = content::kGameSceneBuildIndex;
        probe.dataDir = probeData.path().string();
        platform::Log::SetStderrEnabled(false);
        {
            app::Session session(probe);
            session.Step(session.FrameDelta());
            const platform::Camera* camera = platform::Camera::main();
            ASSERT_NE(camera, nullptr);
            auto screen = [&](platform::Vector3 world) { return camera->WorldToScreenPoint(world); };
            const auto slot = screen(session.assets().game.PositionsPieces[0]);
            const auto container = screen(content::BoardLayout()[4].position);
            std::ostringstream taps;
            // Past the program's start-up scenes.
            const double at = platform::test::kStartupSeconds + 1.0;
            taps << at << " " << slot.x << " " << slot.y << "\n"
                 << at + 0.4 << " " << container.x << " " << container.y << "\n";
            taps_ = taps.str();
            session.Quit();
        }
        platform::ResetRegistry::ResetAll();
        platform::Application::Reset();
        platform::Log::SetStderrEnabled(true);
    }

    Result Run(const std::string& name, const std::optional<std::string>& adData, bool tap = true) {
        const fs::path dir = scratch_.path() / name;
        const fs::path data = dir / "data";
        fs::create_directories(data);
        platform::test::StoreTutorialsDone(data.string());
        std::ofstream(dir / "play.taps") << (tap ? taps_ : std::string());
        if (adData) {
            std::ofstream(data / "adData.dat", std::ios::binary) << *adData;
        }
        // The remote values, which start the mediation and save the record, come after the run: the
        // run sees the record as the start-up read it.
        std::ofstream(dir / "settings.json") << R"({"sdk.firebase": {"latency": {"min": 60, "max": 60}}})";
        const std::string command =
            "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ASAN_OPTIONS=detect_leaks=1 " +
            Quote(SLICEFIT_BINARY) +
            " --headless --seconds 10.5 --seed 11 --utc-start 2026-01-02T03:04:05Z --settings " +
            Quote((dir / "settings.json").string()) + " --taps " + Quote((dir / "play.taps").string()) +
            " --data-dir " + Quote(data.string()) + " --screenshot " + Quote((dir / "shot.png").string()) +
            " >/dev/null 2>" + Quote((dir / "err.txt").string());
        const int raw = std::system(command.c_str());
        Result r;
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        r.err = platform::test::WithoutAdsStartupNotes(Slurp(dir / "err.txt"));
        r.screenshot = Slurp(dir / "shot.png");
        return r;
    }

    // Static because the suite set-up fills it once and each Run writes it out.
    static inline std::string taps_;
    platform::test::ScratchFolder scratch_{"slicefit_addata_bin_"};
};

size_t Occurrences(const std::string& text, const std::string& part) {
    size_t n = 0;
    // Advances by one character after a match, so overlapping matches count too: "aa" occurs twice
    // in "aaa".
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++n;
    }
    return n;
}

TEST_F(AdDataBinaryRun, AnUnusableFileCostsOneErrorLineAndChangesNothingElse) {
    const Result clean = Run("clean", std::nullopt);
    ASSERT_EQ(clean.status, 0) << clean.err;
    ASSERT_FALSE(clean.screenshot.empty());
    EXPECT_EQ(clean.err.find("AdDataManager"), std::string::npos) << clean.err;
    const Result untouched = Run("untouched", std::nullopt, false);
    ASSERT_EQ(untouched.status, 0) << untouched.err;
    EXPECT_FALSE(untouched.screenshot == clean.screenshot) << "the taps placed no piece";

    std::mt19937 random(9);
    std::string randomBytes(256, '\0');
    for (char& c : randomBytes) {
        c = static_cast<char>(random());
    }
    struct Case {
        const char* name;
        std::string contents;
    };
    const std::vector<Case> cases = {
        {"emptied", ""},
        // The front of a real file (the format's IV, then less than a block of ciphertext).
        {"truncated", "AAECAwQFBgcICQoLDA0OD3hMD6LfWNh909trwQBid2OB"},
        {"random", randomBytes},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Result run = Run(c.name, c.contents);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(Occurrences(run.err, "[VORA_MAIN] AdDataManager-> Failed to load or decrypt data: "), 1u)
            << run.err;
        EXPECT_EQ(Occurrences(run.err, "error: "), 1u) << run.err;
        // The same play as the clean run, to the pixel: the piece was placed and scored alike.
        EXPECT_TRUE(run.screenshot == clean.screenshot);
        // Nothing saved the record, so the file is as it was and nothing was set aside.
        const fs::path data = scratch_.path() / c.name / "data";
        EXPECT_EQ(Slurp(data / "adData.dat"), c.contents);
        EXPECT_FALSE(fs::exists(data / "adData.dat.damaged"));
    }
}

// The program, headless, over a damaged ad data file: a free player's run starts the banner, the
// interstitials and the rewarded videos; a paying player's only the rewarded videos.
TEST(AdDataProgramRun, ADamagedFileKeepsTheAdsThePlayerHad) {
    platform::test::ScratchFolder scratch{"slicefit_addata_program_"};
    for (const bool paying : {false, true}) {
        SCOPED_TRACE(paying ? "paying" : "free");
        const fs::path dir = scratch.path() / (paying ? "paying" : "free");
        const fs::path data = dir / "data";
        platform::test::StoreTutorialsDone(data.string());
        std::ofstream(data / "adData.dat", std::ios::binary) << "this is no longer the ad data file";
        if (paying) {
            // What a purchase leaves in the preferences beside its coupons.
            platform::Application::SetPersistentDataPath(data.string());
            platform::SecurePrefs::Reload();
            platform::SecurePrefs::SetInt("key_COUP_st", 10);
            platform::SecurePrefs::SetBool("noAdsBought", true);
            ASSERT_TRUE(platform::SecurePrefs::Save());
            platform::ResetRegistry::ResetAll();
            platform::Application::Reset();
        }
        // Interstitials from the first level, loaded 2 s after the first ads.
        std::ofstream(dir / "settings.json")
            << servicesrun::ServerValuesSettings(
                   {{"LevelAdsActivation", 1}, {"VORA_interstitial_cooldown", 2}})
                   .dump();
        const std::string command =
            "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ASAN_OPTIONS=detect_leaks=1 " +
            Quote(SLICEFIT_BINARY) + " --headless --seconds 20 --seed 3 --settings " +
            Quote((dir / "settings.json").string()) + " --data-dir " + Quote(data.string()) +
            " >/dev/null 2>" + Quote((dir / "err.txt").string());
        const int raw = std::system(command.c_str());
        const std::string err = Slurp(dir / "err.txt");
        ASSERT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << err;
        EXPECT_EQ(Occurrences(err, "Failed to load or decrypt data: "), 1u) << err;
        EXPECT_TRUE(fs::exists(data / "adData.dat.damaged"));

        const auto events = servicesrun::LoggedEvents(data.string());
        EXPECT_GE(servicesrun::CountLogged(events, "max", "LoadRewardedAd"), 1u);
        EXPECT_GE(servicesrun::CountLogged(events, "levelplay", "RewardedAd.LoadAd"), 1u);
        const size_t banner = servicesrun::CountLogged(events, "max", "CreateBanner");
        const size_t interstitials = servicesrun::CountLogged(events, "max", "LoadInterstitial") +
                                     servicesrun::CountLogged(events, "levelplay", "InterstitialAd.LoadAd");
        EXPECT_EQ(banner, paying ? 0u : 1u);
        if (paying) {
            EXPECT_EQ(interstitials, 0u);
        } else {
            EXPECT_GE(interstitials, 1u);
        }
    }
}

#endif

}  // namespace
