#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Session.h"
#include "content/AssetDatabase.h"
#include "content/game/BoardLayout.h"
#include "game/pieces/SO_PieceManager.h"
#include "platform/core/GameObject.h"
#include "platform/sdk/net/Network.h"
#include "services/InternetCheckerScreen.h"
#include "tests/app/ServicesRun.h"

// The no-internet popup in a played game: the network drops and comes back while the player is at the
// board, and the popup comes and goes over it.
namespace {

using platform::sdk::net::NetworkReachability;
using platform::sdk::net::SetReachability;
using servicesrun::Press;
using servicesrun::ScreenOf;
using servicesrun::StateOf;
using servicesrun::StepTo;
using servicesrun::StepUntil;

// The perk row's trash button, screen pixels (origin bottom left).
constexpr platform::Vector2 kTrash{270.0f, 224.0f};

class ConnectivityRun : public servicesrun::ServicesRunBase {};

platform::GameObject* Popup() {
    cv::InternetCheckerScreen* screen = cv::InternetCheckerScreen::Instance.get();
    return screen != nullptr ? screen->popup.get() : nullptr;
}

bool PopupShown() {
    const platform::GameObject* popup = Popup();
    return popup != nullptr && popup->activeInHierarchy();
}

TEST_F(ConnectivityRun, ThePopupComesWithinFiveSecondsOfALostNetworkBlocksTheBoardAndGoesWithinASecond) {
    app::Session session(options_);
    auto& game = session.assets().game;
    ASSERT_TRUE(WaitingForATouch(session));
    // Past the start-up's remote values and the mediation's start: play goes on as usual.
    StepTo(session, 9.0);
    ASSERT_NE(Popup(), nullptr);
    ASSERT_FALSE(PopupShown());
    ASSERT_TRUE(servicesrun::PlayOneMove(session));
    ASSERT_EQ(StateOf(session), "WAIT_TOUCH");

    SetReachability(NetworkReachability::NotReachable);
    const double lost = session.elapsed();
    ASSERT_TRUE(StepUntil(session, PopupShown, 5.5));
    EXPECT_LE(session.elapsed() - lost, 5.0 + session.FrameDelta());

    // Taps on a piece, on a container and on a perk stop at the popup.
    const std::vector<std::string> pieces = game.consecutivePieces.list();
    Press(session, servicesrun::APiece(session));
    EXPECT_EQ(game::SO_PieceManager::IndexPiecePlaced, -1) << "a piece was selected under the popup";
    Press(session, ScreenOf(content::BoardLayout()[0].position));
    Press(session, kTrash);
    for (int i = 0; i < 30; ++i) {
        session.Step(session.FrameDelta());
    }
    EXPECT_EQ(game.consecutivePieces.list(), pieces);
    EXPECT_EQ(StateOf(session), "WAIT_TOUCH");
    EXPECT_FALSE(session.assets().meta.perks.trashManager.UsedFree());
    EXPECT_TRUE(PopupShown());

    SetReachability(NetworkReachability::ViaLAN);
    const double back = session.elapsed();
    ASSERT_TRUE(StepUntil(
        session, [] { return !PopupShown(); }, 1.5));
    EXPECT_LE(session.elapsed() - back, 1.0 + session.FrameDelta());
    // The board hears the taps again.
    EXPECT_TRUE(servicesrun::PlayOneMove(session));
    session.Quit();
}

}  // namespace
