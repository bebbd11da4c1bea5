#include "content/services/Connectivity.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "content/AssetDatabase.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/input/InputAction.h"
#include "platform/sdk/net/Network.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/SortingOrders.h"
#include "services/CV_InternetConnectionChecker.h"
#include "services/InternetCheckerScreen.h"
#include "tests/support/EngineFixture.h"

namespace content {
namespace {

using platform::GameObject;
using platform::sdk::net::NetworkReachability;
using platform::sdk::net::SetReachability;

// The no-internet popup as the services make it: the poll's cadence, ShowOrHide between the poll and
// the popup, and the popup's backdrop over the game.
class ConnectivityScene : public platform::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        db = std::make_unique<AssetDatabase>();
        polls_ = db->services.ToggleInternetMissingScreen.Register(
            [this] { pollTimes.push_back(platform::Time::realtimeSinceStartupAsDouble()); });
        shows_ = db->services.ShowInternetMissingScreen.Register([this] { ++shows; });
        hides_ = db->services.HideInternetMissingScreen.Register([this] { ++hides; });
        object = &MakeConnectivity(*db);
    }
    void TearDown() override {
        EngineFixture::TearDown();
        polls_.Unregister();
        shows_.Unregister();
        hides_.Unregister();
        db.reset();
    }

    GameObject& Popup() {
        GameObject* popup = cv::InternetCheckerScreen::Instance->popup.get();
        EXPECT_NE(popup, nullptr);
        return *popup;
    }
    // The spacing of the polls from the index `from` on.
    std::vector<double> Gaps(size_t from) const {
        std::vector<double> gaps;
        for (size_t i = from + 1; i < pollTimes.size(); ++i) {
            gaps.push_back(pollTimes[i] - pollTimes[i - 1]);
        }
        return gaps;
    }

    std::unique_ptr<AssetDatabase> db;
    GameObject* object = nullptr;
    std::vector<double> pollTimes;
    int shows = 0;
    int hides = 0;

private:
    platform::Subscription polls_;
    platform::Subscription shows_;
    platform::Subscription hides_;
};

TEST_F(ConnectivityScene, ThePopupIsAPersistentHiddenCanvasAboveTheGamesScreens) {
    ASSERT_EQ(object->name(), kConnectivityObjectName);
    EXPECT_TRUE(object->persistent());
    StepFrames(1);
    ASSERT_EQ(cv::InternetCheckerScreen::Instance.get(), object->GetComponent<cv::InternetCheckerScreen>());
    GameObject& popup = Popup();
    EXPECT_EQ(popup.name(), kNoInternetPopupName);
    EXPECT_FALSE(popup.activeSelf());
    const auto* canvas = popup.GetComponent<platform::Canvas>();
    ASSERT_NE(canvas, nullptr);
    EXPECT_TRUE(canvas->isRootCanvas());
    EXPECT_EQ(canvas->sortingOrder(), platform::SortingOrder::kNoInternetPopup);
    EXPECT_EQ(cv::CV_InternetConnectionChecker::timeout, 2.0f);
}

// A poll at once, one every 5 s while reachable, one a second while not; each poll raises the toggle.
TEST_F(ConnectivityScene, ThePollComesAtOnceThenEveryFiveSecondsOnlineAndEverySecondOffline) {
    Advance(11.0);
    ASSERT_EQ(pollTimes.size(), 3u);
    EXPECT_LT(pollTimes[0], 0.1);
    for (const double gap : Gaps(0)) {
        EXPECT_NEAR(gap, 5.0, 0.05);
    }
    // The network drops: the poll due at 15 s finds it gone, and from then on they come each second.
    SetReachability(NetworkReachability::NotReachable);
    Advance(4.5);
    EXPECT_EQ(pollTimes.size(), 4u);
    Advance(5.0);
    ASSERT_EQ(pollTimes.size(), 9u);
    for (const double gap : Gaps(3)) {
        EXPECT_NEAR(gap, 1.0, 0.05);
    }
    EXPECT_FALSE(cv::InternetCheckerScreen::IsInternetAvailable);
    // Back online: the next poll (within a second) finds it, then the 5 s spacing returns.
    SetReachability(NetworkReachability::ViaCarrier);
    Advance(1.0);
    ASSERT_EQ(pollTimes.size(), 10u);
    EXPECT_TRUE(cv::InternetCheckerScreen::IsInternetAvailable);
    Advance(10.0);
    ASSERT_EQ(pollTimes.size(), 12u);
    for (const double gap : Gaps(9)) {
        EXPECT_NEAR(gap, 5.0, 0.05);
    }
}

// ShowOrHide raises Show or Hide only when the popup does not match the last poll, however many polls
// find the same.
TEST_F(ConnectivityScene, ThePopupFollowsThePollsAndOnlyAChangeSwitchesIt) {
    struct Step {
        const char* what;
        NetworkReachability reachability;
        double seconds;
        bool shown;
        int shows;
        int hides;
    };
    const Step steps[] = {
        {"online at start: nothing to do", NetworkReachability::ViaLAN, 6.0, false, 0, 0},
        {"offline: shown at the next poll", NetworkReachability::NotReachable, 5.0, true, 1, 0},
        {"still offline, polled each second", NetworkReachability::NotReachable, 4.0, true, 1, 0},
        {"back: hidden within a second", NetworkReachability::ViaLAN, 1.0, false, 1, 1},
        {"online again for a while", NetworkReachability::ViaCarrier, 11.0, false, 1, 1},
        {"offline once more", NetworkReachability::NotReachable, 5.0, true, 2, 1},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        SetReachability(s.reachability);
        Advance(s.seconds);
        EXPECT_EQ(Popup().activeSelf(), s.shown);
        EXPECT_EQ(shows, s.shows);
        EXPECT_EQ(hides, s.hides);
    }
}

// While the popup shows, a tap anywhere stops at its backdrop: the game's actions hear nothing.
TEST_F(ConnectivityScene, ThePopupsBackdropTakesEveryTap) {
    platform::InputAction click("MouseClick", platform::PointerSource::Mouse);
    click.Enable();
    int heard = 0;
    click.started.AddListener([&heard](const platform::InputAction::CallbackContext&) { ++heard; });
    const platform::Vector2 points[] = {{270.0f, 480.0f}, {40.0f, 100.0f}, {500.0f, 900.0f}};
    const auto tapAll = [&] {
        for (const auto& p : points) {
            platform::Input::QueueTap(p, platform::PointerSource::Mouse);
        }
        StepFrames(1);
    };
    StepFrames(1);
    tapAll();
    EXPECT_EQ(heard, 3);

    SetReachability(NetworkReachability::NotReachable);
    Advance(5.0);
    ASSERT_TRUE(Popup().activeSelf());
    tapAll();
    EXPECT_EQ(heard, 3);

    SetReachability(NetworkReachability::ViaLAN);
    Advance(1.0);
    ASSERT_FALSE(Popup().activeSelf());
    tapAll();
    EXPECT_EQ(heard, 6);
}

}  // namespace
}  // namespace content
