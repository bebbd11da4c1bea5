#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/Session.h"
#include "content/AssetDatabase.h"
#include "content/Game.h"
#include "game/pieces/SO_PieceManager.h"
#include "platform/core/ResetRegistry.h"
#include "platform/frontend/SdkCards.h"
#include "platform/input/Input.h"
#include "platform/log/Log.h"
#include "platform/render/Screen.h"
#include "platform/sdk/ads/OnScreenAds.h"
#include "platform/sdk/ads/SdkScreens.h"
#include "platform/sdk/max/MaxSdk.h"
#include "platform/sdk/store/PurchaseSheet.h"
#include "platform/sdk/store/Store.h"
#include "platform/storage/Application.h"
#include "tests/platform/frontend/PngReader.h"
#include "tests/support/AdUnits.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/TutorialsDone.h"

// The SDK layer in a run of the game: scripted taps meet an ad's card before the game, and the program's
// screenshot shows the strip and the card over the game.
namespace {

using platform::sdk::BannerEdge;
using platform::sdk::OnScreenAdKind;
using platform::sdk::OnScreenAds;
using platform::sdk::OnScreenAdSpec;
using platform::sdk::OnScreenColor;
using platform::sdk::max::MaxSdk;
using platform::sdk::max::MaxSdkCallbacks;
using platform::sdk::store::PurchaseSheets;
using platform::sdk::store::Store;

using platform::test::kMaxBanner;
using platform::test::kMaxInter;
// The first piece slot's centre, screen pixels (origin bottom left).
constexpr float kPieceX = 121.0f;
constexpr float kPieceY = 100.0f;

class AdLayerRun : public ::testing::Test {
protected:
    void SetUp() override {
        platform::Log::SetStderrEnabled(false);
        platform::ResetRegistry::ResetAll();
        options_.headless = true;
        options_.startScene = content::kGameSceneBuildIndex;
        options_.seed = 5;
        options_.dataDir = scratch_.path().string();
        options_.logLevel = platform::LogSeverity::Error;
        platform::test::StoreTutorialsDone(options_.dataDir);
    }
    void TearDown() override {
        platform::ResetRegistry::ResetAll();
        platform::Application::Reset();
        platform::Log::SetStderrEnabled(true);
    }

    // The close button's centre in screen pixels (origin bottom left), as a tap file names it.
    static std::pair<float, float> CloseButton() {
        const platform::sdk::SdkScreenLayout layout(platform::Screen::width(), platform::Screen::height());
        const auto box = layout.closeButton();
        return {box.centreX(), static_cast<float>(platform::Screen::height()) - box.centreY()};
    }

    static void StepTo(app::Session& session, double time) {
        while (session.elapsed() < time - 1e-9) {
            session.Step(session.FrameDelta());
        }
    }

    platform::test::ScratchFolder scratch_{"slicefit_adlayer_"};
    app::Options options_;
};

TEST_F(AdLayerRun, AScriptedTapOnTheCloseButtonClosesTheAdAndTapsUnderTheCardNeverReachTheGame) {
    const auto [closeX, closeY] = CloseButton();
    options_.taps = {{5.0, kPieceX, kPieceY}, {6.0, closeX, closeY}, {7.0, kPieceX, kPieceY}};
    std::atomic<int> clicked = 0;
    std::atomic<int> hidden = 0;
    auto& events = MaxSdkCallbacks::Interstitial();
    events.OnAdClickedEvent.Subscribe([&](const std::string&, platform::sdk::max::AdInfoPtr) { ++clicked; });
    events.OnAdHiddenEvent.Subscribe([&](const std::string&, platform::sdk::max::AdInfoPtr) { ++hidden; });

    app::Session session(options_);
    StepTo(session, 3.0);
    ASSERT_EQ(session.assets().game.gameplayMachine.CurrentState(), "WAIT_TOUCH");
    ASSERT_EQ(game::SO_PieceManager::IndexPiecePlaced, -1);
    MaxSdk::InitializeSdk();
    StepTo(session, 3.5);
    MaxSdk::LoadInterstitial(kMaxInter);
    StepTo(session, 4.5);
    ASSERT_TRUE(MaxSdk::IsInterstitialReady(kMaxInter));
    MaxSdk::ShowInterstitial(kMaxInter);
    StepTo(session, 4.6);
    const auto card = OnScreenAds::FullScreen();
    ASSERT_NE(card, nullptr);
    ASSERT_GT(card->timeLeft(), 4.0);  // headless, it would close by itself only at about 9.6 s

    // The tap on the piece slot lands on the card: a click for the SDK, nothing for the game.
    StepTo(session, 5.5);
    EXPECT_EQ(session.deliveredTaps(), 1u);
    EXPECT_EQ(clicked.load(), 1);
    EXPECT_EQ(game::SO_PieceManager::IndexPiecePlaced, -1) << "a tap under the card reached the game";
    EXPECT_NE(OnScreenAds::FullScreen(), nullptr);

    // The close button closes it, long before its time is up.
    StepTo(session, 6.2);
    EXPECT_EQ(OnScreenAds::FullScreen(), nullptr);
    EXPECT_EQ(hidden.load(), 1);
    EXPECT_EQ(clicked.load(), 1);

    // With the card gone the same tap is the game's again.
    StepTo(session, 7.2);
    EXPECT_EQ(session.deliveredTaps(), 3u);
    EXPECT_EQ(game::SO_PieceManager::IndexPiecePlaced, 0);
    EXPECT_EQ(clicked.load(), 1);
    session.Quit();
}

TEST_F(AdLayerRun, ATapOnTheBannerStripIsAClickAndATapAboveItIsTheGames) {
    // The strip's top edge is 50 px above the bottom; the piece slots' centres lie above it.
    options_.taps = {{5.0, kPieceX, 20.0f}, {6.0, kPieceX, kPieceY}};
    // The test's own banner: the remote values never come, so the mediation keeps its "google" lists
    // and shows none of its own.
    options_.settings = nlohmann::json{{"sdk.firebase", {{"failures", {{"FetchAsync", 1.0}}}}}};
    std::atomic<int> clicked = 0;
    MaxSdkCallbacks::Banner().OnAdClickedEvent.Subscribe(
        [&](const std::string&, platform::sdk::max::AdInfoPtr) { ++clicked; });
    app::Session session(options_);
    StepTo(session, 3.0);
    MaxSdk::InitializeSdk();
    StepTo(session, 3.5);
    MaxSdk::CreateBanner(kMaxBanner, platform::sdk::max::BannerPosition::BottomCenter);
    MaxSdk::ShowBanner(kMaxBanner);
    StepTo(session, 4.5);
    ASSERT_EQ(OnScreenAds::Banners().size(), 1u);
    ASSERT_EQ(game::SO_PieceManager::IndexPiecePlaced, -1);
    const platform::Vector2 pointer = platform::Input::mousePosition();
    StepTo(session, 5.5);
    EXPECT_EQ(clicked.load(), 1);
    EXPECT_EQ(platform::Input::mousePosition().x, pointer.x) << "the game's pointer moved to the strip";
    EXPECT_EQ(platform::Input::mousePosition().y, pointer.y) << "the game's pointer moved to the strip";
    StepTo(session, 6.2);
    EXPECT_EQ(clicked.load(), 1);
    EXPECT_EQ(game::SO_PieceManager::IndexPiecePlaced, 0);
    session.Quit();
}

// Headless the sheet would answer "Buy" by itself after 2 s; a scripted tap on "Cancel" comes first.
TEST_F(AdLayerRun, AScriptedTapOnTheSheetsCancelAnswersItBeforeItAnswersItself) {
    const platform::sdk::SdkScreenLayout layout(platform::Screen::width(), platform::Screen::height());
    const auto cancel = layout.cancelButton();
    options_.taps = {
        {4.0, kPieceX, kPieceY},
        {4.5, cancel.centreX(), static_cast<float>(platform::Screen::height()) - cancel.centreY()}};
    std::atomic<int> completed = 0;
    std::atomic<int> cancelled = 0;
    Store::OnPurchaseCompleted().Subscribe([&](platform::sdk::store::ProductPtr) { ++completed; });
    Store::OnPurchaseFailed().Subscribe([&](const platform::sdk::store::PurchaseFailure& f) {
        cancelled += f.reason == platform::sdk::store::PurchaseFailureReason::UserCancelled ? 1 : 0;
    });
    app::Session session(options_);
    StepTo(session, 2.0);
    Store::Initialize();
    StepTo(session, 3.0);
    ASSERT_TRUE(Store::IsInitialized());
    Store::InitiatePurchase("cou_S");
    StepTo(session, 3.1);
    ASSERT_NE(PurchaseSheets::Current(), nullptr);
    StepTo(session, 4.2);
    EXPECT_NE(PurchaseSheets::Current(), nullptr);
    EXPECT_EQ(game::SO_PieceManager::IndexPiecePlaced, -1) << "a tap under the sheet reached the game";
    StepTo(session, 8.0);
    EXPECT_EQ(PurchaseSheets::Current(), nullptr);
    EXPECT_EQ(cancelled.load(), 1);
    EXPECT_EQ(completed.load(), 0);
    session.Quit();
}

// The program's own screenshot (a headless run with --screenshot): the game, the strip over it, the card
// over both.
TEST_F(AdLayerRun, TheScreenshotShowsTheStripOverTheGameAndTheCardOverBoth) {
    options_.frames = 2;
    auto shoot = [&](const std::string& name) -> std::optional<platform::RgbaImage> {
        options_.screenshot = scratch_.Path(name);
        if (app::Run(options_) != app::kExitOk) {
            ADD_FAILURE() << "the run failed";
            return std::nullopt;
        }
        std::ifstream in(options_.screenshot, std::ios::binary);
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                         std::istreambuf_iterator<char>());
        return pngtest::Decode(bytes);
    };
    const auto plain = shoot("plain.png");
    ASSERT_TRUE(plain.has_value());

    OnScreenAdSpec strip;
    strip.kind = OnScreenAdKind::Banner;
    strip.sdk = "max";
    strip.edge = BannerEdge::Bottom;
    strip.background = OnScreenColor{1.0f, 0.0f, 1.0f, 1.0f};
    OnScreenAds::Show(strip);
    const auto withStrip = shoot("strip.png");
    ASSERT_TRUE(withStrip.has_value());

    OnScreenAdSpec card;
    card.kind = OnScreenAdKind::Interstitial;
    card.sdk = "max";
    card.secondsOnScreen = 60.0;
    OnScreenAds::Show(card);
    const auto withCard = shoot("card.png");
    ASSERT_TRUE(withCard.has_value());

    auto at = [](const platform::RgbaImage& image, int x, int y) { return pngtest::At(image, x, y); };
    auto same = [&](const platform::RgbaImage& a, const platform::RgbaImage& b, int x, int y) {
        const auto p = at(b, x, y);
        return pngtest::Near(at(a, x, y), p.r, p.g, p.b, 2);
    };
    // The strip, in its colour, along the bottom 50 px; the game unchanged just above it.
    for (const int x : {2, 270, 537}) {
        EXPECT_TRUE(pngtest::Near(at(*withStrip, x, 912), 255, 0, 255, 3)) << x;
        EXPECT_TRUE(pngtest::Near(at(*withStrip, x, 958), 255, 0, 255, 3)) << x;
        EXPECT_TRUE(same(*withStrip, *plain, x, 905)) << x;
    }
    EXPECT_FALSE(pngtest::Near(at(*plain, 2, 935), 255, 0, 255, 40)) << "the game itself is not this colour";

    // The card dims the game and the strip alike, and shows its close button and panel.
    const platform::sdk::SdkScreenLayout layout(540, 960);
    const int keep = 255 - platform::SdkCards::kBackdrop.a;
    auto dimmed = [&](const platform::RgbaImage& under, int x, int y) {
        const auto p = at(under, x, y);
        auto c = [&](int v) { return (v * keep + 127) / 255; };
        return pngtest::Near(at(*withCard, x, y), c(p.r), c(p.g), c(p.b), 3);
    };
    EXPECT_TRUE(dimmed(*plain, 5, 300));
    EXPECT_TRUE(dimmed(*withStrip, 5, 935));
    const auto close = layout.closeButton();
    const auto white = platform::SdkCards::kCloseButton;
    EXPECT_TRUE(pngtest::Near(at(*withCard, static_cast<int>(close.x + 8), static_cast<int>(close.centreY())),
                              white.r, white.g, white.b, 3));
    const auto panel = layout.panel();
    const auto max = platform::SdkCards::SdkColor("max");
    // The title's band in the SDK's colour, inside the panel's rounded corner.
    EXPECT_TRUE(pngtest::Near(at(*withCard, static_cast<int>(panel.x + 30), static_cast<int>(panel.y + 30)),
                              max.r, max.g, max.b, 3));
}

}  // namespace
