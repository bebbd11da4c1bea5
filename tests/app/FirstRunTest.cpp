#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "app/Session.h"
#include "content/AssetDatabase.h"
#include "content/Game.h"
#include "content/game/BoardLayout.h"
#include "content/meta/StoreBuilder.h"
#include "content/startup/ConsentFlow.h"
#include "content/startup/StartupAssets.h"
#include "game/board/ContainerSlices.h"
#include "game/ui/LoadingBarAnimation.h"
#include "mediation/AdPriorityManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/ResetRegistry.h"
#include "platform/core/SceneManager.h"
#include "platform/log/Log.h"
#include "platform/sdk/ads/OnScreenAds.h"
#include "platform/sdk/ads/SdkScreens.h"
#include "platform/sdk/store/PurchaseSheet.h"
#include "platform/storage/Application.h"
#include "platform/storage/PlayerPrefs.h"
#include "tests/app/ServicesRun.h"
#include "tests/support/ProgramFiles.h"
#include "tests/support/ScratchFolder.h"

// A new player's first two runs of the whole program on a fresh data folder, every action a tap
// through the input layer: consent and terms, loading, the guided first level, a perk paid by a
// rewarded video, a won level with its interstitial, the rating prompt, a coupon pack; then the
// second run, which must remember all of it.
namespace {

using platform::GameObject;
using platform::sdk::OnScreenAdKind;
using platform::sdk::OnScreenAds;
using platform::sdk::SdkPrompts;
using servicesrun::CentreOf;
using servicesrun::Press;
using servicesrun::ScreenOf;
using servicesrun::StateOf;
using servicesrun::StepUntil;

// The skins order the server answers: the default list backwards, so that the game's list shows
// whether the remote order reached it.
std::string ReversedSkinsOrder() {
    std::string order;
    for (int i = content::MetaAssets::kSkinCount - 1; i >= 0; --i) {
        order += std::to_string(i) + (i > 0 ? "," : "");
    }
    return order;
}

// The skins the game offers, in its order, as indices of the default list.
std::vector<int> SkinsOrder(content::AssetDatabase& db) {
    std::vector<int> order;
    for (size_t i = 0; i < db.meta.skinsToUse.Count(); ++i) {
        for (size_t j = 0; j < db.meta.skinsList.Count(); ++j) {
            if (db.meta.skinsToUse[i] == db.meta.skinsList[j]) {
                order.push_back(static_cast<int>(j));
            }
        }
    }
    return order;
}

// What the player sees and when, from one session's frames.
struct Seen {
    std::vector<std::pair<std::string, double>> scenes;  // scene entered, run time
    std::vector<std::string> prompts;                    // the SDK of each prompt shown
    std::vector<OnScreenAdKind> cards;                   // each full-screen ad shown
    double rateShownAt = -1.0;
    float barMaxFill = 0.0f;

    double EnteredAt(const std::string& name) const {
        for (const auto& [scene, at] : scenes) {
            if (scene == name) {
                return at;
            }
        }
        return -1.0;
    }
    size_t Cards(OnScreenAdKind kind) const {
        return static_cast<size_t>(std::count(cards.begin(), cards.end(), kind));
    }
};

// The slots a ring's or a piece's slices take, one bit per slot id.
unsigned Taken(const std::vector<platform::Ref<game::Slice>>& slices) {
    unsigned bits = 0;
    for (const auto& ref : slices) {
        if (const game::Slice* slice = ref.get()) {
            bits |= 1u << slice->id;
        }
    }
    return bits;
}

// A move of a new player who does not yet aim for bursts, as the game sees it: the piece and ring
// that leave the fewest places for the other pieces on the tray, so that sooner or later a piece fits
// nowhere, which is when the game teaches its perks. Emptied and full rings take any piece, as the
// board's rule has it. False when nothing fits or the move did not play out.
bool PlayBlockingMove(app::Session& session) {
    auto& game = session.assets().game;
    const auto& rings = game.boardManager.containerList;
    std::vector<unsigned> taken;
    std::vector<unsigned> full;
    for (const auto& ring : rings) {
        taken.push_back(Taken(ring->slices));
        full.push_back((1u << ring->Capacity()) - 1u);
    }
    const auto fits = [&](unsigned ring, unsigned all, unsigned piece) {
        return ring == 0 || ring == all || (ring & piece) == 0;
    };
    // Best first: a move after which one of the other pieces fits nowhere while another still fits
    // (the game goes on, one piece short); then the fewest empty rings, which take anything; then the
    // fewest places left for the others.
    std::optional<std::tuple<int, int, int, size_t, size_t>>
        best;  // (0 if so; empty rings; places; slot; ring)
    for (size_t s = 0; s < 3; ++s) {
        const unsigned piece = Taken(game.pieces[s].list());
        if (piece == 0) {
            continue;
        }
        for (size_t i = 0; i < rings.size(); ++i) {
            if (!fits(taken[i], full[i], piece)) {
                continue;
            }
            std::vector<unsigned> after = taken;
            after[i] = (after[i] | piece) == full[i] ? 0u : after[i] | piece;
            int blocked = 0;
            int placeable = 0;
            int places = 0;
            for (size_t t = 0; t < 3; ++t) {
                const unsigned other = t == s ? 0u : Taken(game.pieces[t].list());
                if (other == 0) {
                    continue;
                }
                int here = 0;
                for (size_t j = 0; j < after.size(); ++j) {
                    here += fits(after[j], full[j], other) ? 1 : 0;
                }
                (here > 0 ? placeable : blocked) += 1;
                places += here;
            }
            const auto empty = static_cast<int>(std::count(after.begin(), after.end(), 0u));
            const auto move = std::make_tuple(blocked > 0 && placeable > 0 ? 0 : 1, empty, places, s, i);
            if (!best || move < *best) {
                best = move;
            }
        }
    }
    if (!best) {
        return false;
    }
    const size_t slot = std::get<3>(*best);
    const size_t ring = std::get<4>(*best);
    Press(session, ScreenOf(game.PositionsPieces[slot]));
    Press(session, ScreenOf(content::BoardLayout()[ring].position));
    const bool settled = StepUntil(
        session, [&] { return StateOf(session) == "WAIT_TOUCH" || StateOf(session) == "FINISH"; }, 5.0);
    session.Step(session.FrameDelta());
    return settled;
}

class FirstRun : public ::testing::Test {
protected:
    void SetUp() override {
        platform::Log::SetStderrEnabled(false);
        platform::ResetRegistry::ResetAll();
        options_.headless = true;
        options_.seed = 7;
        options_.dataDir = scratch_.Path("data");
        options_.logLevel = platform::LogSeverity::Error;
        // The server's values for this player: the interstitials from the first level on, five
        // seconds apart, and the skins in an order of its own.
        options_.settings = servicesrun::ServerValuesSettings({{"LevelAdsActivation", 1},
                                                               {"VORA_interstitial_cooldown", 5},
                                                               {"skinsOrder", ReversedSkinsOrder()}});
    }
    void TearDown() override {
        if (run_) {  // a step failed mid-run
            StopWatching();
            recorders_.clear();
            run_.reset();
        }
        platform::ResetRegistry::ResetAll();
        platform::Application::Reset();
        platform::Log::SetStderrEnabled(true);
    }

    // As the window runs: no SDK card, sheet or prompt answers by itself; only taps do.
    static void NothingAnswersByItself() {
        OnScreenAds::SetAutoClose(false);
        platform::sdk::store::PurchaseSheets::SetAutoAnswer(false);
        SdkPrompts::SetAutoAnswer(false);
    }

    // Starts watching a session's screens; every later frame stepped through Until is looked at.
    void Watch(app::Session& session) {
        session_ = &session;
        seen_ = Seen{};
        seen_.scenes.emplace_back(platform::SceneManager::ActiveScene().name, 0.0);
        sceneWatch_ = platform::SceneManager::AddActiveSceneChanged(
            [this](const platform::Scene&, const platform::Scene& now) {
                seen_.scenes.emplace_back(now.name, session_->elapsed());
            });
    }
    void StopWatching() { platform::SceneManager::RemoveActiveSceneChanged(sceneWatch_); }

    void Look() {
        const double now = session_->elapsed();
        if (const auto prompt = SdkPrompts::Current(); prompt && prompt != lastPrompt_) {
            seen_.prompts.push_back(prompt->sdk());
            lastPrompt_ = prompt;
        }
        if (const auto card = OnScreenAds::FullScreen(); card && card != lastCard_) {
            seen_.cards.push_back(card->kind());
            lastCard_ = card;
        }
        if (GameObject* rate = Rate(); rate && rate->activeInHierarchy() && seen_.rateShownAt < 0.0) {
            seen_.rateShownAt = now;
        }
        if (GameObject* canvas = GameObject::Find(content::kLoadingCanvasName)) {
            if (const auto* bar = canvas->GetComponent<game::LoadingBarAnimation>();
                bar && bar->fillBar.get()) {
                seen_.barMaxFill = std::max(seen_.barMaxFill, bar->fillBar->fillAmount());
            }
        }
    }

    // Frames until `done`, looking at each; false after maxSeconds.
    bool Until(const std::function<bool()>& done, double maxSeconds) {
        return StepUntil(
            *session_,
            [&] {
                Look();
                return done();
            },
            maxSeconds);
    }
    void Wait(double seconds) {
        const double end = session_->elapsed() + seconds;
        Until([&] { return session_->elapsed() >= end - 1e-9; }, seconds + 1.0);
    }
    void Tap(platform::Vector2 at) {
        Press(*session_, at);
        Look();
    }

    // Runs one step of the story under its name, so that a failure says which step broke. False
    // when it failed fatally: the steps after it would stand on nothing.
    bool Step(const char* name, void (FirstRun::*step)()) {
        SCOPED_TRACE(name);
        (this->*step)();
        return !HasFatalFailure();
    }

    // A session on the fixture's data folder, watched from its first frame.
    app::Session& StartRun() {
        run_ = std::make_unique<app::Session>(options_);
        Watch(*run_);
        return *run_;
    }
    // The player quits; the next run starts from the data folder alone.
    void EndRun() {
        StopWatching();
        run_->Quit();
        recorders_.clear();
        run_.reset();
        platform::ResetRegistry::ResetAll();
        platform::Application::Reset();
    }
    // Every command raised on the gameplay channel, from here to the end of the run.
    void RecordCommands() {
        recorders_.push_back(db().game.SUBFSM_dispatch.Register(std::function<void(const std::string&)>(
            [this](const std::string& cmd) { commands_.push_back(cmd); })));
    }
    size_t Raised(const char* command) const {
        return static_cast<size_t>(std::count(commands_.begin(), commands_.end(), command));
    }
    platform::Vector2 SlotAt(size_t slot) { return ScreenOf(db().game.PositionsPieces[slot]); }
    static platform::Vector2 RingAt(size_t ring) { return ScreenOf(content::BoardLayout()[ring].position); }

public:
    // The story's steps, in the order the test runs them; each stands on the ones before.
    // Consent: the start-up screen, and after its wait the terms card, which waits for the tap.
    void Consent() {
        app::Session& session = *run_;
        ASSERT_EQ(platform::SceneManager::ActiveScene().name, content::kConsentSceneName);
        ASSERT_NE(GameObject::Find(content::kConsentCanvasName), nullptr);
        ASSERT_TRUE(Until([] { return SdkPrompts::Current() != nullptr; }, 10.0)) << "no terms card";
        const double termsAt = session.elapsed();
        EXPECT_GE(termsAt, content::kDelayToShowConsentPopup);
        const auto terms = SdkPrompts::Current();
        EXPECT_EQ(terms->sdk(), "android");
        Wait(3.0);
        ASSERT_EQ(SdkPrompts::Current(), terms) << "the terms card went without a tap";
        EXPECT_EQ(platform::SceneManager::ActiveScene().name, content::kConsentSceneName);
        const auto accept = servicesrun::PromptButton(*terms, "Accept");
        ASSERT_TRUE(accept.has_value());
        acceptedAt_ = session.elapsed();
        Tap(*accept);
        EXPECT_TRUE(terms->answered());
        EXPECT_EQ(SdkPrompts::Current(), nullptr);
    }

    // Loading: the bar runs while the remote values come, then the game scene.
    void Loading() {
        app::Session& session = *run_;
        ASSERT_TRUE(
            Until([] { return platform::SceneManager::ActiveScene().name == content::kGameSceneName; }, 15.0))
            << "no game scene";
        firstGameAt_ = session.elapsed();
        const double loadingAt = seen_.EnteredAt(content::kLoadingSceneName);
        EXPECT_GT(loadingAt, acceptedAt_);
        EXPECT_GT(seen_.barMaxFill, 0.0f) << "the bar never moved";
        EXPECT_EQ(platform::PlayerPrefs::GetInt("CV_consentAlreadyGiven", 0), 1);
        // The server's values reached the game.
        EXPECT_EQ(db().services.remote.LevelAdsActivation.Value(), 1);
        EXPECT_FLOAT_EQ(db().services.remote.VORA_interstitial_cooldown.Value(), 5.0f);
        skinsOrder_ = SkinsOrder(db());
        ASSERT_EQ(skinsOrder_.size(), static_cast<size_t>(content::MetaAssets::kSkinCount));
        EXPECT_EQ(skinsOrder_.front(), content::MetaAssets::kSkinCount - 1)
            << "the server's order was not used";
        EXPECT_EQ(skinsOrder_.back(), 0);
    }

    // The first level, guided: pick the piece the hand shows, put it into the ring it shows,
    // pick the next, and burst a ring with it.
    void GuidedFirstLevel() {
        app::Session& session = *run_;
        auto& tutorial = db().meta.perks.tutorialManager;
        ASSERT_TRUE(Until([&] { return Waiting() && tutorial.tutorialStep == 0; }, 10.0));
        EXPECT_EQ(Level(), 1);
        Tap(SlotAt(2));
        ASSERT_EQ(tutorial.tutorialStep, 1);
        ASSERT_TRUE(Until([&] { return Waiting(); }, 5.0));
        Tap(RingAt(4));
        ASSERT_TRUE(Until([&] { return Waiting() && tutorial.tutorialStep == 2; }, 5.0));
        Tap(SlotAt(1));
        ASSERT_EQ(tutorial.tutorialStep, 3);
        ASSERT_TRUE(Until([&] { return Waiting(); }, 5.0));
        const auto& rings = db().game.boardManager.containerList;
        size_t fits = rings.size();
        for (size_t i = 0; i < rings.size() && fits == rings.size(); ++i) {
            fits = rings[i]->CanRecivePiece(&db().game.pieces[1]) ? i : fits;
        }
        ASSERT_LT(fits, rings.size()) << "no ring for the second piece";
        Tap(RingAt(fits));
        EXPECT_EQ(tutorial.tutorialStep, -1);
        EXPECT_EQ(platform::PlayerPrefs::GetInt("tutorialShowed", 0), 1);
        ASSERT_TRUE(Until([&] { return StateOf(session) == "WAIT_TOUCH"; }, 5.0));
    }

    // The rest of the level. Played without aiming for bursts, the board soon has a piece with
    // nowhere to go: the hammer's lesson, which ends with its free use. Its next use is paid by a
    // rewarded video (no coupons yet); then the level is played to its win.
    void RestOfTheFirstLevel() {
        app::Session& session = *run_;
        auto& tutorial = db().meta.perks.tutorialManager;
        auto& trash = db().meta.perks.trashManager;
        auto& hammer = db().meta.perks.hammerManager;
        const auto& rings = db().game.boardManager.containerList;
        const auto handShown = [&] {
            const GameObject* hand = tutorial.hand.get();
            return hand != nullptr && hand->transform().localScale().x == 1.0f;
        };
        const auto vec2 = [](platform::Vector3 v) { return platform::Vector2{v.x, v.y}; };
        const auto smashARing = [&] {
            size_t target = rings.size();
            for (size_t i = 0; i < rings.size() && target == rings.size(); ++i) {
                target = rings[i]->slices.empty() ? target : i;
            }
            if (target == rings.size()) {
                return false;
            }
            Tap(RingAt(target));
            return Until([&] { return Waiting() || StateOf(session) == "FINISH"; }, 10.0);
        };
        bool hammerTaught = false;
        bool paid = false;
        for (int turn = 0; turn < 300 && StateOf(session) != "FINISH"; ++turn) {
            ASSERT_TRUE(Until(
                [&] {
                    return StateOf(session) == "FINISH" ||
                           (StateOf(session) == "WAIT_TOUCH" && (db().game.InputOn.Value() || handShown()));
                },
                10.0))
                << "the game took no tap at turn " << turn;
            if (StateOf(session) == "FINISH") {
                break;
            }
            const int step = tutorial.tutorialStep;
            if (step == 5) {
                Tap(vec2(tutorial.posHammerBT));
                ASSERT_TRUE(Until([&] { return StateOf(session) == "WAIT_TOUCH_HAMMER"; }, 5.0))
                    << "the hammer's lesson took no tap on its button";
                ASSERT_TRUE(smashARing()) << "the hammer's lesson did not end";
                EXPECT_TRUE(hammer.UsedFree());
                EXPECT_EQ(tutorial.tutorialStep, -1);
                hammerTaught = true;
                continue;
            }
            if (step == 6) {
                Tap(vec2(tutorial.posTrashBT));
                ASSERT_TRUE(trash.UsedFree());
                ASSERT_TRUE(Until([&] { return Waiting() || StateOf(session) == "FINISH"; }, 10.0));
                continue;
            }
            if (hammerTaught && !paid && hammer.CanUse() && vora::AdPriorityManager::IsRewardedVideoReady()) {
                ASSERT_EQ(Coupons(), 0);
                const size_t before = Raised("hammer");
                const int videosLeft = hammer.rvCount;
                Tap(vec2(tutorial.posHammerBT));
                EXPECT_TRUE(hammer.VideoRequested());
                ASSERT_TRUE(Until([] { return OnScreenAds::FullScreen() != nullptr; }, 10.0)) << "no video";
                const auto video = OnScreenAds::FullScreen();
                EXPECT_EQ(video->kind(), OnScreenAdKind::Rewarded);
                EXPECT_EQ(Raised("hammer"), before) << "a use before the reward";
                // The player watches to the end and closes the card; the hammer then waits for a ring.
                ASSERT_TRUE(Until([&] { return video->timeLeft() <= 0.0; }, 60.0));
                Tap(servicesrun::CardCloseButton());
                ASSERT_TRUE(Until(
                    [&] {
                        return OnScreenAds::FullScreen() == nullptr && !hammer.VideoRequested() &&
                               StateOf(session) == "WAIT_TOUCH_HAMMER";
                    },
                    10.0))
                    << "the video's close gave the game nothing back";
                EXPECT_EQ(Raised("hammer"), before + 1) << "the video paid for no use";
                EXPECT_EQ(hammer.rvCount, videosLeft - 1);
                ASSERT_TRUE(smashARing());
                paid = true;
                continue;
            }
            ASSERT_TRUE(hammerTaught ? servicesrun::PlayOneMove(session) : PlayBlockingMove(session))
                << "no move fits at turn " << turn;
            Look();
        }
        ASSERT_EQ(StateOf(session), "FINISH");
        ASSERT_TRUE(db().game.won.Value()) << "the first level was lost";
        EXPECT_TRUE(hammerTaught) << "no hammer lesson";
        ASSERT_TRUE(paid) << "no perk use paid by a video";
        wonAt_ = session.elapsed();
    }

    // The win brings one interstitial (activation level 1, its cool-down long over).
    void WinInterstitial() {
        app::Session& session = *run_;
        ASSERT_TRUE(Until([] { return OnScreenAds::FullScreen() != nullptr; }, 15.0)) << "no interstitial";
        const auto interstitial = OnScreenAds::FullScreen();
        EXPECT_GT(session.elapsed(), wonAt_);
        EXPECT_EQ(interstitial->kind(), OnScreenAdKind::Interstitial);
        ASSERT_TRUE(Until([&] { return interstitial->timeLeft() <= 0.0; }, 60.0));
        Tap(servicesrun::CardCloseButton());
        ASSERT_TRUE(Until([] { return OnScreenAds::FullScreen() == nullptr; }, 5.0));
        auto& end = db().meta.finishGameManager;
        ASSERT_TRUE(Until(
            [&] {
                return end.buttonWinContinue.get() != nullptr && end.buttonWinContinue->activeInHierarchy();
            },
            10.0));
        Wait(0.5);
        const auto next = CentreOf(end.buttonWinContinue.get());
        ASSERT_TRUE(next.has_value());
        Tap(*next);
    }

    // Level 2 opens with the rating prompt: five stars, "Rate", and the store's review card.
    void RatingPrompt() {
        ASSERT_TRUE(Until([&] { return Level() == 2 && seen_.rateShownAt >= 0.0; }, 10.0))
            << "no rating prompt";
        Wait(0.5);
        GameObject* prompt = Rate();
        const auto star = CentreOf(servicesrun::Below(*prompt, "Star5"));
        const auto rate = CentreOf(servicesrun::Below(*prompt, "ButtonRate"));
        ASSERT_TRUE(star && rate);
        Tap(*star);
        EXPECT_EQ(db().meta.rate.starsRate.Value(), 5);
        Tap(*rate);
        ASSERT_TRUE(Until(
            [] {
                const auto card = SdkPrompts::Current();
                return card != nullptr && card->sdk() == "review";
            },
            10.0))
            << "no review card";
        const auto review = SdkPrompts::Current();
        const auto submit = servicesrun::PromptButton(*review, "Submit");
        ASSERT_TRUE(submit.has_value());
        Tap(*submit);
        ASSERT_TRUE(Until([&] { return !prompt->activeInHierarchy() && Waiting(); }, 5.0));
        Wait(1.0);
        EXPECT_EQ(platform::PlayerPrefs::GetInt("showedRate", 0), 1);
        const auto logged = servicesrun::LoggedEvents(options_.dataDir);
        ASSERT_EQ(servicesrun::CountLogged(logged, "review", "ReviewCardAnswered"), 1u);
    }

    // A pack of 25 coupons, bought by taps; the ads go with it.
    void CouponPack() {
        app::Session& session = *run_;
        ASSERT_TRUE(servicesrun::BuyByTaps(session, "cou_S"));
        ASSERT_TRUE(Until([&] { return Coupons() == 25; }, 5.0)) << "the pack granted nothing";
        const auto close = CentreOf(
            servicesrun::Below(*GameObject::Find(content::kStoreScreenName), content::kStoreCloseName));
        ASSERT_TRUE(close.has_value());
        Tap(*close);
        ASSERT_EQ(GameObject::Find(content::kStoreScreenName), nullptr);
        Wait(3.0);
        EXPECT_TRUE(OnScreenAds::Banners().empty());
        EXPECT_EQ(servicesrun::CountLogged(servicesrun::LoggedEvents(options_.dataDir), "singular",
                                           "InAppPurchase", "cv_iap"),
                  1u);
        EXPECT_EQ(seen_.Cards(OnScreenAdKind::Interstitial), 1u);
        EXPECT_EQ(seen_.Cards(OnScreenAdKind::Rewarded), 1u);
        EXPECT_EQ(Level(), 2);
        skin_ = db().meta.currentSkinIndex.Value();
        collection_ = db().meta.currentCollectionSkins.list();
    }

    // The second run on the same folder: straight through the start-up to the second level, the
    // coupons and skins kept, no ads, no prompt of any kind, and the purchase not reported again.
    void SecondStart() {
        NothingAnswersByItself();
        app::Session& session = StartRun();
        ASSERT_TRUE(
            Until([] { return platform::SceneManager::ActiveScene().name == content::kGameSceneName; }, 15.0))
            << "no game scene";
        EXPECT_LE(session.elapsed(), platform::test::kStartupSeconds) << "the second run waited";
        EXPECT_LT(session.elapsed(), firstGameAt_);
        EXPECT_TRUE(seen_.prompts.empty()) << "a card at the second start: " << seen_.prompts.front();
        ASSERT_TRUE(Until([&] { return Waiting(); }, 10.0));
        EXPECT_EQ(Level(), 2);
        EXPECT_EQ(Coupons(), 25);
        EXPECT_EQ(db().meta.currentSkinIndex.Value(), skin_);
        EXPECT_EQ(db().meta.currentCollectionSkins.list(), collection_);
        EXPECT_EQ(SkinsOrder(db()), skinsOrder_);
    }

    // The second level, played to its win: no banner at any frame, no interstitial after it, and no
    // rating prompt.
    void SecondLevel() {
        app::Session& session = *run_;
        bool bannerSeen = false;
        for (int turn = 0; turn < 300 && StateOf(session) != "FINISH"; ++turn) {
            ASSERT_TRUE(Until(
                [&] {
                    bannerSeen = bannerSeen || !OnScreenAds::Banners().empty();
                    return StateOf(session) == "FINISH" || Waiting();
                },
                10.0))
                << "the game took no tap at turn " << turn;
            if (StateOf(session) != "FINISH") {
                ASSERT_TRUE(servicesrun::PlayOneMove(session)) << "no move fits at turn " << turn;
            }
        }
        ASSERT_TRUE(db().game.won.Value()) << "the second level was lost";
        auto& end = db().meta.finishGameManager;
        ASSERT_TRUE(Until(
            [&] {
                bannerSeen = bannerSeen || !OnScreenAds::Banners().empty();
                return end.buttonWinContinue.get() != nullptr && end.buttonWinContinue->activeInHierarchy();
            },
            15.0));
        Wait(5.0);
        EXPECT_FALSE(bannerSeen);
        EXPECT_TRUE(seen_.cards.empty()) << "an ad card after a bought pack";
        EXPECT_LT(seen_.rateShownAt, 0.0) << "the rating prompt came again";
        EXPECT_TRUE(seen_.prompts.empty());
        EXPECT_EQ(servicesrun::CountLogged(servicesrun::LoggedEvents(options_.dataDir), "singular",
                                           "InAppPurchase", "cv_iap"),
                  1u);
    }

protected:
    static GameObject* Rate() {
        GameObject* canvas = GameObject::Find("Canvas_Rate");
        return canvas ? servicesrun::Below(*canvas, "RatePrompt") : nullptr;
    }

    content::AssetDatabase& db() { return session_->assets(); }
    int Coupons() { return static_cast<int>(db().meta.dataManager.coupons); }
    int Level() { return db().game.CurrentLevel.Value(); }
    bool Waiting() { return StateOf(*session_) == "WAIT_TOUCH" && db().game.InputOn.Value(); }

    platform::test::ScratchFolder scratch_{"slicefit_firstrun_"};
    app::Options options_;
    app::Session* session_ = nullptr;
    Seen seen_;
    std::unique_ptr<app::Session> run_;
    std::vector<platform::Subscription> recorders_;
    std::vector<std::string> commands_;
    // What a step finds and a later one checks against.
    double acceptedAt_ = 0.0;
    double firstGameAt_ = 0.0;
    double wonAt_ = 0.0;
    std::vector<int> skinsOrder_;  // the first run's skins, as indices of the default order
    int skin_ = -1;
    std::vector<int> collection_;

private:
    platform::SceneManager::CallbackId sceneWatch_{};
    std::shared_ptr<const platform::sdk::SdkPrompt> lastPrompt_;
    std::shared_ptr<const platform::sdk::OnScreenAd> lastCard_;
};

TEST_F(FirstRun, APlayersFirstRunByTapsIsRememberedByTheSecond) {
    NothingAnswersByItself();
    StartRun();
    RecordCommands();
    ASSERT_TRUE(Step("first run: consent", &FirstRun::Consent));
    ASSERT_TRUE(Step("first run: loading", &FirstRun::Loading));
    ASSERT_TRUE(Step("first run: the guided first level", &FirstRun::GuidedFirstLevel));
    ASSERT_TRUE(Step("first run: the rest of the first level", &FirstRun::RestOfTheFirstLevel));
    ASSERT_TRUE(Step("first run: the win's interstitial", &FirstRun::WinInterstitial));
    ASSERT_TRUE(Step("first run: the rating prompt", &FirstRun::RatingPrompt));
    ASSERT_TRUE(Step("first run: a coupon pack", &FirstRun::CouponPack));
    EndRun();
    ASSERT_TRUE(Step("second run: the start", &FirstRun::SecondStart));
    ASSERT_TRUE(Step("second run: the second level", &FirstRun::SecondLevel));
    EndRun();
}

}  // namespace
