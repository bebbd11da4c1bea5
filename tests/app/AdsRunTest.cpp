#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/Session.h"
#include "content/AssetDatabase.h"
#include "content/meta/StoreBuilder.h"
#include "mediation/AdPriorityManager.h"
#include "mediation/Status.h"
#include "mediation/VORA_Enums.h"
#include "mediation/VORA_Manager.h"
#include "platform/core/GameObject.h"
#include "platform/sdk/ads/OnScreenAds.h"
#include "services/AdsHandler.h"
#include "tests/app/ServicesRun.h"
#include "tests/support/ProgramFiles.h"

// The ads in a first run of the whole program: remote configuration starts the mediation, a perk's
// paid use goes through a rewarded video, and a won level at the activation level brings up an
// interstitial. Everything is played by taps through the input layer.
namespace {

using platform::sdk::OnScreenAdKind;
using platform::sdk::OnScreenAds;
using servicesrun::Press;
using servicesrun::StateOf;
using servicesrun::StepTo;
using servicesrun::StepUntil;
using vora::Status;
using vora::VORA_SDKs;

// The perk row's trash button, screen pixels (origin bottom left).
constexpr platform::Vector2 kTrash{270.0f, 224.0f};

class AdsRun : public servicesrun::ServicesRunBase {};

TEST_F(AdsRun, TheFirstRunsRemoteValuesStartTheMediationWithRewardedVideosAndTheBanner) {
    app::Session session(options_);
    // The first run waits for the remote values: nothing starts on the built-in "google" lists.
    StepTo(session, 2.9);
    EXPECT_FALSE(Status::Initialized());
    EXPECT_TRUE(OnScreenAds::Banners().empty());
    EXPECT_EQ(platform::GameObject::Find("BannerFrame"), nullptr);

    StepTo(session, 8.0);
    ASSERT_TRUE(Status::Initialized());
    ASSERT_TRUE(Status::VORA_SDKs.has_value());
    EXPECT_EQ(*Status::VORA_SDKs, (std::vector<VORA_SDKs>{VORA_SDKs::MAX, VORA_SDKs::LEVELPLAY}));
    ASSERT_TRUE(Status::rewardedVideoSDKs.has_value());
    EXPECT_EQ(*Status::rewardedVideoSDKs, (std::vector<VORA_SDKs>{VORA_SDKs::MAX, VORA_SDKs::LEVELPLAY}));
    EXPECT_EQ(Status::bannerSDK, VORA_SDKs::MAX);
    EXPECT_TRUE(vora::AdPriorityManager::IsRewardedVideoReady());
    const auto banners = OnScreenAds::Banners();
    ASSERT_EQ(banners.size(), 1u);
    EXPECT_EQ(banners[0]->sdk(), "max");
    // The frame under the strip comes with it.
    const platform::GameObject* frame = platform::GameObject::Find("BannerFrame");
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->activeInHierarchy());
    // Level 1 is below the interstitials' level: none is loaded or shown.
    EXPECT_FALSE(vora::AdPriorityManager::IsInterstitialReady());
    EXPECT_EQ(OnScreenAds::FullScreen(), nullptr);

    // Each SDK started once, and the first ads were asked for once.
    const auto events = servicesrun::LoggedEvents(options_.dataDir);
    struct Call {
        const char* sdk;
        const char* call;
        size_t times;
    };
    const Call calls[] = {
        {"max", "InitializeSdk", 1},    {"levelplay", "Init", 1},
        {"max", "CreateBanner", 1},     {"max", "ShowBanner", 1},
        {"max", "LoadRewardedAd", 1},   {"levelplay", "RewardedAd.LoadAd", 1},
        {"max", "LoadInterstitial", 0}, {"levelplay", "InterstitialAd.LoadAd", 0},
        {"firebase", "FetchAsync", 1},
    };
    for (const Call& c : calls) {
        EXPECT_EQ(servicesrun::CountLogged(events, c.sdk, c.call), c.times) << c.sdk << " " << c.call;
    }
    session.Quit();
}

// A perk's first use is free; with no coupons its second asks for a rewarded video, which pays for it
// when the video fills and gives the input back without a use when none fills.
TEST_F(AdsRun, APerksSecondUseIsPaidByARewardedVideosRewardAndDismissedWithoutIt) {
    struct Case {
        const char* name;
        const char* knob;  // of "sdk.max.rewarded" and "sdk.levelplay.rewarded", set to `value`
        double value;
        bool fills;
        bool paid;
        nlohmann::json more = nullptr;   // further settings, merged over the knob's
        const char* shownSdk = nullptr;  // the SDK whose video shows, when the case needs one
    };
    // LevelPlay's video pays more and shows first, while MAX's stays buffered, so its close refills at
    // once; its reward comes half a second after the close.
    const nlohmann::json lateLevelPlayReward = {
        {"sdk.levelplay",
         {{"rewarded", {{"lateRewardSeconds", 0.5}}},
          {"networks",
           {{{"name", "ironSource"}, {"weight", 1.0}, {"loadRevenue", 0.05}, {"paidRevenue", 0.05}}}}}},
        {"sdk.max", {{"rewarded", {{"lateRewardRate", 0.0}}}}}};
    const Case cases[] = {
        {"a video fills", nullptr, 0.0, true, true},
        {"no video fills", "fillRate", 0.0, false, false},
        {"the video ends without its reward", "missingRewardRate", 1.0, true, false},
        {"the reward comes after the close", "lateRewardRate", 1.0, true, true, lateLevelPlayReward,
         "levelplay"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::ResetRegistry::ResetAll();
        options_.dataDir = scratch_.Path(std::string("data-") + (c.knob ? c.knob : "none"));
        platform::test::StoreTutorialsDone(options_.dataDir);
        options_.settings.reset();
        if (c.knob != nullptr) {
            nlohmann::json settings = nlohmann::json::object();
            for (const char* sdk : {"sdk.max", "sdk.levelplay"}) {
                settings[sdk] = {{"rewarded", {{c.knob, c.value}}}};
            }
            if (!c.more.is_null()) {
                settings.merge_patch(c.more);
            }
            options_.settings = settings;
        }
        app::Session session(options_);
        auto& perks = session.assets().meta.perks;
        auto& trash = perks.trashManager;
        auto& inputOn = session.assets().game.InputOn;
        std::vector<std::string> commands;
        auto recorder =
            session.assets().game.SUBFSM_dispatch.Register(std::function<void(const std::string&)>(
                [&](const std::string& cmd) { commands.push_back(cmd); }));
        std::vector<std::string> dismissed;
        auto dismissals = perks.OnRewardedVideoDismiss.Register(
            std::function<void(const std::string&)>([&](const std::string& p) { dismissed.push_back(p); }));

        // Past the mediation's start-up, with a piece on the board for the trash to act on.
        StepTo(session, 9.0);
        ASSERT_TRUE(Status::Initialized());
        ASSERT_EQ(vora::AdPriorityManager::IsRewardedVideoReady(), c.fills);
        ASSERT_EQ(StateOf(session), "WAIT_TOUCH");
        ASSERT_EQ(static_cast<int>(session.assets().meta.dataManager.coupons), 0);
        ASSERT_TRUE(servicesrun::PlayOneMove(session));
        ASSERT_EQ(StateOf(session), "WAIT_TOUCH");

        // The free use.
        ASSERT_FALSE(trash.UsedFree());
        Press(session, kTrash);
        ASSERT_TRUE(StepUntil(
            session, [&] { return StateOf(session) == "WAIT_TOUCH" && inputOn.Value(); }, 5.0));
        ASSERT_TRUE(trash.UsedFree());
        const auto trashes = [&] {
            size_t n = 0;
            for (const auto& cmd : commands) {
                n += cmd == "trash" ? 1 : 0;
            }
            return n;
        };
        ASSERT_EQ(trashes(), 1u);
        const int videosLeft = trash.rvCount;
        ASSERT_GT(videosLeft, 0);

        // The second use asks for a video and waits for it with the input off.
        Press(session, kTrash);
        if (c.fills) {
            EXPECT_TRUE(trash.VideoRequested());
            EXPECT_FALSE(inputOn.Value());
        }
        EXPECT_EQ(trashes(), 1u) << "a use before the video";
        bool cardSeen = false;
        ASSERT_TRUE(StepUntil(
            session,
            [&] {
                if (const auto card = OnScreenAds::FullScreen(); card && !cardSeen) {
                    cardSeen = true;
                    EXPECT_EQ(card->kind(), OnScreenAdKind::Rewarded);
                    if (c.shownSdk != nullptr) {
                        EXPECT_EQ(card->sdk(), c.shownSdk);
                    }
                    // The reward comes while the card is up; until then the game waits.
                    EXPECT_FALSE(inputOn.Value()) << "the input is on as the video starts";
                    EXPECT_TRUE(trash.VideoRequested());
                    EXPECT_EQ(trashes(), 1u) << "a use before the reward";
                }
                return !trash.VideoRequested() && OnScreenAds::FullScreen() == nullptr;
            },
            40.0));
        ASSERT_TRUE(StepUntil(
            session, [&] { return StateOf(session) == "WAIT_TOUCH" && inputOn.Value(); }, 5.0))
            << "the input stays off";
        // Past any late answer.
        StepTo(session, session.elapsed() + 5.0);

        EXPECT_EQ(cardSeen, c.fills);
        EXPECT_EQ(trashes(), c.paid ? 2u : 1u);
        EXPECT_EQ(trash.rvCount, c.paid ? videosLeft - 1 : videosLeft);
        EXPECT_EQ(dismissed, c.paid ? std::vector<std::string>{} : std::vector<std::string>{"trash"});
        EXPECT_TRUE(inputOn.Value());
        EXPECT_EQ(StateOf(session), "WAIT_TOUCH");
        session.Quit();
        platform::Application::Reset();
    }
}

// Levels 1 and 2 are below the activation level: their wins ask for an interstitial and get none. The
// third level's win, once the first interstitial has loaded and the show cool-down has run, shows one,
// unless a pack bought just before (with that interstitial ready) took the interstitials away.
TEST_F(AdsRun, AWinAtTheActivationLevelShowsAnInterstitialUnlessAPackWasBought) {
    constexpr platform::Vector2 kContinue{270.0f, 280.0f};
    struct Case {
        const char* name;
        bool bought;
    };
    const Case cases[] = {{"ads on", false}, {"a pack bought at the third level", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::ResetRegistry::ResetAll();
        options_.dataDir = scratch_.Path(c.bought ? "bought" : "ads");
        platform::test::StoreTutorialsDone(options_.dataDir);
        app::Session session(options_);
        auto& game = session.assets().game;
        auto& end = session.assets().meta.finishGameManager;
        int cards = 0;
        std::shared_ptr<const platform::sdk::OnScreenAd> last;
        const auto watch = [&] {
            const auto card = OnScreenAds::FullScreen();
            if (card && card != last) {
                ++cards;
                EXPECT_EQ(card->kind(), OnScreenAdKind::Interstitial);
            }
            last = card;
        };
        const auto until = [&](const std::function<bool()>& done, double seconds) {
            return StepUntil(
                session,
                [&] {
                    watch();
                    return done();
                },
                seconds);
        };
        ASSERT_TRUE(WaitingForATouch(session));
        for (int level = 1; level <= 3; ++level) {
            SCOPED_TRACE(level);
            ASSERT_EQ(game.CurrentLevel.Value(), level);
            if (level == 3) {
                // The first interstitial loads 30 s into the level, and may show 35 s into it.
                const double start = session.elapsed();
                ASSERT_TRUE(until([&] { return session.elapsed() > start + 40.0; }, 41.0));
                ASSERT_TRUE(vora::AdPriorityManager::IsInterstitialReady());
                EXPECT_EQ(cards, 0) << "an interstitial before any win at the activation level";
                if (c.bought) {
                    ASSERT_TRUE(servicesrun::BuyByTaps(session, "cou_XS"));
                    ASSERT_TRUE(
                        until([&] { return session.assets().meta.dataManager.coupons.get() == 10; }, 5.0));
                    const auto close = servicesrun::CentreOf(servicesrun::Below(
                        *platform::GameObject::Find(content::kStoreScreenName), content::kStoreCloseName));
                    ASSERT_TRUE(close.has_value());
                    Press(session, *close);
                    ASSERT_EQ(platform::GameObject::Find(content::kStoreScreenName), nullptr);
                }
            }
            for (int move = 0; move < 200 && StateOf(session) != "FINISH"; ++move) {
                ASSERT_EQ(StateOf(session), "WAIT_TOUCH");
                ASSERT_TRUE(servicesrun::PlayOneMove(session)) << "no move fits at move " << move;
                watch();
            }
            ASSERT_EQ(StateOf(session), "FINISH");
            ASSERT_TRUE(game.won.Value()) << "level " << level << " lost";
            if (level < 3) {
                ASSERT_TRUE(until(
                    [&] {
                        return end.buttonWinContinue.get() != nullptr &&
                               end.buttonWinContinue->activeInHierarchy();
                    },
                    8.0));
                const double shown = session.elapsed();
                ASSERT_TRUE(until([&] { return session.elapsed() > shown + 0.5; }, 1.0));
                EXPECT_EQ(cards, 0) << "an interstitial below the activation level";
                Press(session, kContinue);
                ASSERT_TRUE(until([&] { return StateOf(session) == "WAIT_TOUCH"; }, 5.0));
            }
        }
        if (c.bought) {
            // Past the time the card came up at in the other case.
            const double won = session.elapsed();
            ASSERT_TRUE(until([&] { return session.elapsed() > won + 10.0; }, 11.0));
            EXPECT_EQ(cards, 0) << "an interstitial after the ads were bought off";
            session.Quit();
            platform::Application::Reset();
            continue;
        }
        ASSERT_TRUE(until([&] { return cards > 0; }, 10.0))
            << "no interstitial at the activation level's win";
        ASSERT_TRUE(until([&] { return OnScreenAds::FullScreen() == nullptr; }, 30.0));
        session.Step(session.FrameDelta());
        EXPECT_EQ(cards, 1);
        // Its close starts the show cool-down again.
        ASSERT_NE(vora::VORA_Manager::Instance.get(), nullptr);
        const auto* bridge = vora::VORA_Manager::Instance->gameObject().GetComponent<cv::AdsHandler>();
        ASSERT_NE(bridge, nullptr);
        EXPECT_FALSE(bridge->_canShowInterstitial);
        // Its impression is reported to analytics and attribution, once each.
        size_t analytics = 0;
        size_t attribution = 0;
        for (const auto& e : servicesrun::LoggedEvents(options_.dataDir)) {
            const auto& args = e["args"];
            if (e["call"] == "LogEvent" && args.value("name", "") == "ad_impression") {
                analytics += args["parameters"].value("ad_format", "") == "interstitial" ? 1 : 0;
            }
            if (e["sdk"] == "singular" && e["call"] == "AdRevenue") {
                attribution += args.value("adType", "") == "interstitial" ? 1 : 0;
            }
        }
        EXPECT_EQ(analytics, 1u);
        EXPECT_EQ(attribution, 1u);
        session.Quit();
        platform::Application::Reset();
    }
}

#ifdef SLICEFIT_BINARY

// The program's first 20 s, headless: both SDKs start on the remote values, the rewarded videos load and
// the banner shows, as the SDK event log tells.
TEST_F(AdsRun, TheProgramsFirstTwentySecondsStartBothSdksWithRewardedVideosAndTheBanner) {
    using platform::test::Quote;
    using platform::test::Slurp;
    const std::string err = scratch_.Path("err.txt");
    const std::string command =
        "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ASAN_OPTIONS=detect_leaks=1 " +
        Quote(SLICEFIT_BINARY) + " --headless --seconds 20 --seed 7 --data-dir " + Quote(options_.dataDir) +
        " >" + Quote(scratch_.Path("out.txt")) + " 2>" + Quote(err);
    const int raw = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << Slurp(err);
    EXPECT_EQ(platform::test::WithoutAdsStartupNotes(Slurp(err)).find("error"), std::string::npos)
        << Slurp(err);

    const auto events = servicesrun::LoggedEvents(options_.dataDir);
    struct Call {
        const char* sdk;
        const char* call;
    };
    const Call once[] = {
        {"max", "OnSdkInitializedEvent"},    {"levelplay", "OnInitSuccess"},
        {"max", "Rewarded.OnAdLoadedEvent"}, {"levelplay", "RewardedAd.OnAdLoaded"},
        {"max", "Banner.OnAdLoadedEvent"},   {"max", "ShowBanner"},
    };
    for (const Call& c : once) {
        EXPECT_EQ(servicesrun::CountLogged(events, c.sdk, c.call), 1u) << c.sdk << " " << c.call;
    }
    EXPECT_EQ(servicesrun::CountLogged(events, "max", "HideBanner"), 0u);
    EXPECT_EQ(servicesrun::CountLogged(events, "max", "DestroyBanner"), 0u);
}

#endif

}  // namespace
