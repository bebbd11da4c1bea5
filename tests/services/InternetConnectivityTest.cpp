#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/assets/ChannelListener.h"
#include "platform/assets/EventChannel.h"
#include "platform/core/GameObject.h"
#include "platform/core/ResetRegistry.h"
#include "platform/core/Time.h"
#include "platform/log/Log.h"
#include "platform/sdk/EventLog.h"
#include "platform/sdk/SimulatedSdk.h"
#include "platform/sdk/net/Network.h"
#include "platform/storage/Settings.h"
#include "services/CV_InternetConnectionChecker.h"
#include "services/InternetCheckerScreen.h"
#include "tests/support/EngineFixture.h"

namespace cv {
namespace {

using platform::LogSeverity;
using platform::Settings;
using platform::sdk::EventLog;
using platform::sdk::Outcome;
using platform::sdk::net::Network;
using platform::sdk::net::NetworkReachability;
using platform::sdk::net::SetReachability;

// Runs the checks' routines.
class Runner : public platform::Component {};

class InternetConnectionCheckerTest : public platform::test::EngineFixture {
protected:
    struct Answer {
        bool online = false;
        double at = 0.0;  // scaled time of the answer
    };

    Runner& MakeRunner() { return platform::GameObject::Create("Runner").AddComponent<Runner>(); }

    // Collects answers in the fixture instead of returning one, because an answer may come many
    // frames later or not at all. The callback keeps a pointer to the fixture.
    void Check(Runner& runner) {
        CV_InternetConnectionChecker::CheckInternetConnection(runner, [this](bool online) {
            answers.push_back({online, platform::Time::timeAsDouble()});
        });
    }

    // Queues the outcome for the next ping, so it has to be called before the check that is to use
    // it. The tests use "reply" for an answered ping, "none" for one that finishes without an
    // answer and "never" for one that does not finish.
    static void ScriptPing(const char* result, double latency) {
        Outcome outcome;
        outcome.latency = latency;
        outcome.answer = {{"result", result}};
        Network::simulation().ScriptNext("Ping", outcome);
    }

    // Reads the targets from the SDK's event log, in the order they were pinged. The log is not
    // emptied here, so a test with several rounds clears it itself.
    std::vector<std::string> PingedAddresses() const {
        std::vector<std::string> out;
        for (const auto& e : EventLog::Events("net")) {
            if (e.call == "Ping") {
                out.push_back(e.args.value("address", ""));
            }
        }
        return out;
    }

    std::vector<Answer> answers;
};

TEST_F(InternetConnectionCheckerTest, OfflineAnswersFalseAtOnceWithoutAPing) {
    SetReachability(NetworkReachability::NotReachable);
    Runner& runner = MakeRunner();
    Check(runner);
    // Looked at without running a frame: with no network the callback is called inside
    // CheckInternetConnection itself.
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_FALSE(answers[0].online);
    EXPECT_FALSE(CV_InternetConnectionChecker::isChecking);
    EXPECT_TRUE(PingedAddresses().empty());
    EXPECT_TRUE(log().Contains(LogSeverity::Message, "CV_InternetCheck: is potentially connected: FALSE!!!"));
}

// Reachable: the answer follows the ping, within the 2 s of scaled time.
TEST_F(InternetConnectionCheckerTest, ReachableAnswersByThePing) {
    struct Case {
        const char* result;
        double latency;
        bool online;
        double answeredBy;  // scaled seconds after the request
    };
    const Case cases[] = {
        {"reply", 0.3, true, 0.3},
        {"reply", 1.9, true, 1.9},
        // Finished, but nothing came back: not a connection.
        {"none", 0.3, false, 0.3},
        {"never", 0.0, false, 2.0},
        // A reply later than the limit comes too late.
        {"reply", 2.5, false, 2.0},
    };
    // Both kinds of reachable network go through the same cases, as the ping decides the answer
    // and not the kind of connection.
    for (auto reachability : {NetworkReachability::ViaLAN, NetworkReachability::ViaCarrier}) {
        SetReachability(reachability);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.result) + " after " + std::to_string(c.latency) + " via " +
                         std::string(platform::sdk::net::ToString(reachability)));
            // Answers and log lines from the round before would satisfy the checks of this one, so
            // both are emptied.
            answers.clear();
            log().Clear();
            Runner& runner = MakeRunner();
            ScriptPing(c.result, c.latency);
            const double start = platform::Time::timeAsDouble();
            Check(runner);
            // The request has returned but its answer is still to come, even for the fastest ping
            // here.
            EXPECT_TRUE(CV_InternetConnectionChecker::isChecking);
            EXPECT_TRUE(answers.empty());
            // Runs past both the 2 s limit and the 2.5 s reply. In that last case the answer is
            // false at 2.0 s, and the reply half a second later must not add a second one.
            Advance(3.0);
            ASSERT_EQ(answers.size(), 1u);
            EXPECT_EQ(answers[0].online, c.online);
            // Never earlier than due, apart from rounding, and at most two frames late, since the
            // routine looks at the ping and the clock once a frame.
            EXPECT_GE(answers[0].at - start, c.answeredBy - 1e-6);
            EXPECT_LT(answers[0].at - start, c.answeredBy + 2 * kFrameDelta);
            EXPECT_FALSE(CV_InternetConnectionChecker::isChecking);
            EXPECT_TRUE(
                log().Contains(LogSeverity::Message, "CV_InternetCheck: is potentially connected: TRUE!!!"));
            EXPECT_TRUE(log().Contains(LogSeverity::Message,
                                       c.online ? "CV_InternetCheck: ping result : CONNECTED!!!"
                                                : "CV_InternetCheck: ping result : NOT CONNECTED!!!"));
            platform::GameObject::Destroy(runner.gameObject());
        }
    }
}

TEST_F(InternetConnectionCheckerTest, ASecondCheckWhileOneRunsGetsNoAnswer) {
    Runner& runner = MakeRunner();
    ScriptPing("reply", 1.0);
    Check(runner);
    Advance(0.5);
    // Its callback is not called now or later, and no ping is sent for it. A caller that needs an
    // answer has to ask again after the running check has ended.
    Check(runner);  // dropped
    Advance(2.0);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_TRUE(answers[0].online);
    EXPECT_EQ(PingedAddresses().size(), 1u);

    // Once it has ended, the next one is answered again.
    ScriptPing("reply", 0.1);
    Check(runner);
    Advance(0.5);
    EXPECT_EQ(answers.size(), 2u);
}

// However a check ends, a later one is not dropped: the runner's object deactivated or destroyed mid-check,
// or a callback that throws.
TEST_F(InternetConnectionCheckerTest, ACheckCutShortLeavesTheCheckerIdle) {
    const char* const ends[] = {"deactivated", "destroyed", "callback throws"};
    for (const char* end : ends) {
        SCOPED_TRACE(end);
        answers.clear();
        Runner& runner = MakeRunner();
        const std::string how = end;
        if (how == "callback throws") {
            ScriptPing("reply", 0.2);
            CV_InternetConnectionChecker::CheckInternetConnection(
                runner, [](bool) { throw std::runtime_error("listener failed"); });
            Advance(0.5);
        } else {
            // A ping that never finishes keeps the check open at 0.5 s, well inside the 2 s limit,
            // so it is cut off in the middle.
            ScriptPing("never", 0.0);
            Check(runner);
            Advance(0.5);
            if (how == "deactivated") {
                runner.gameObject().SetActive(false);
            } else {
                platform::GameObject::Destroy(runner.gameObject());
            }
            // Gives the deactivation or destruction a frame to take effect before the flag is
            // read.
            StepFrames(1);
        }
        EXPECT_FALSE(CV_InternetConnectionChecker::isChecking);

        Runner& next = MakeRunner();
        ScriptPing("reply", 0.1);
        Check(next);
        Advance(0.5);
        // Exactly one answer, the one from the new check: the one that was cut off did not call
        // back.
        ASSERT_EQ(answers.size(), 1u);
        EXPECT_TRUE(answers[0].online);
    }
}

// A host that is no dotted IPv4 address is refused once, when the settings are read, with a warning
// naming the key; every ping then goes to the default without a word.
TEST_F(InternetConnectionCheckerTest, TheHostComesFromItsSettingAndABadOneIsWarnedAboutOnceAtStart) {
    struct Case {
        nlohmann::json setting;  // null: not set
        const char* pinged;
        bool warned;
    };
    const Case cases[] = {
        {nullptr, "1.1.1.1", false},   {"9.9.9.9", "9.9.9.9", false}, {"dns.google", "1.1.1.1", true},
        {"1.1.1", "1.1.1.1", true},    {"", "1.1.1.1", true},         {"300.1.1.1", "1.1.1.1", true},
        {" 8.8.8.8", "1.1.1.1", true}, {8, "1.1.1.1", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting.dump());
        EventLog::Clear();
        log().Clear();
        nlohmann::json file = nlohmann::json::object();
        if (!c.setting.is_null()) {
            file[std::string(CV_InternetConnectionChecker::kHostSetting)] = c.setting;
        }
        Settings::LoadDocument(file, "settings.json");
        const auto warnings = log().Texts(LogSeverity::Warning);
        ASSERT_EQ(warnings.size(), c.warned ? 1u : 0u);
        if (c.warned) {
            EXPECT_NE(warnings[0].find("\"net.pingHost\" should be"), std::string::npos) << warnings[0];
        }
        for (int check = 0; check < 2; ++check) {
            Runner& runner = MakeRunner();
            ScriptPing("reply", 0.1);
            Check(runner);
            Advance(0.5);
        }
        EXPECT_EQ(PingedAddresses(), (std::vector<std::string>{c.pinged, c.pinged}));
        EXPECT_EQ(log().Count(LogSeverity::Warning), c.warned ? 1u : 0u);
        EXPECT_EQ(log().Count(LogSeverity::Error), 0u);
    }
    Settings::LoadDocument(nlohmann::json::object(), "");
}

class InternetCheckerScreenTest : public platform::test::EngineFixture {
protected:
    // The screen with a popup, shown and hidden through ShowOrHide as a scene binds it.
    struct Scene {
        platform::EventChannel<void> toggle{"ToggleInternetMissingScreen"};
        platform::EventChannel<void> show{"ShowInternetPopup"};
        platform::EventChannel<void> hide{"HideInternetPopup"};
        ShowOrHide showOrHide;
        InternetCheckerScreen* screen = nullptr;
        platform::GameObject* popup = nullptr;
        std::vector<double> polls;  // real time of each toggle raise
        platform::Subscription pollWatch, showBinding, hideBinding;
    };

    // Returned by pointer because the callbacks and the listener keep addresses inside the Scene;
    // it must not move, and the caller keeps it for the length of the test.
    std::unique_ptr<Scene> Build(bool popupShown = false) {
        auto s = std::make_unique<Scene>();
        s->popup = &platform::GameObject::Create("NoInternetPopup");
        s->popup->SetActive(popupShown);
        s->showOrHide.Show = &s->show;
        s->showOrHide.Hide = &s->hide;
        Scene* raw = s.get();
        s->showBinding = s->show.Register([raw] { raw->popup->SetActive(true); });
        s->hideBinding = s->hide.Register([raw] { raw->popup->SetActive(false); });
        // Records the time of each raise beside the real listener. The clock is the unscaled one,
        // since the screen's polling is measured in real time.
        s->pollWatch =
            s->toggle.Register([raw] { raw->polls.push_back(platform::Time::unscaledTimeAsDouble()); });

        auto& object = platform::GameObject::Create("InternetCheckerScreen");
        s->screen = &object.AddComponent<InternetCheckerScreen>();
        s->screen->popup = platform::Ref<platform::GameObject>(*s->popup);
        s->screen->ToggleInternetMissingScreen = &s->toggle;
        auto& listener = object.AddComponent<platform::ChannelListener<>>();
        listener.channel = &s->toggle;
        // Closes the chain: a poll raises toggle, this calls ShowOrHide, and that raises show or
        // hide, which the bindings above turn into the popup's active state.
        listener.response.AddListener([raw] { raw->showOrHide.Call(); });
        listener.SetEnabled(false);  // registers with the channel set
        listener.SetEnabled(true);
        return s;
    }
};

TEST_F(InternetCheckerScreenTest, PollsAtOnceThenEveryFiveSecondsOnlineAndEverySecondOffline) {
    auto s = Build();
    EXPECT_TRUE(s->polls.empty());  // not before its first frame
    StepFrames(2);
    ASSERT_EQ(s->polls.size(), 1u);
    EXPECT_EQ(InternetCheckerScreen::Instance.get(), s->screen);
    EXPECT_TRUE(s->screen->gameObject().persistent());
    const double first = s->polls[0];
    EXPECT_LT(first, 2 * kFrameDelta + 1e-9);

    // first is close to zero, so this ends near 10.5 s, half a second after the third poll and
    // well before a fourth.
    Advance(10.5 - first);  // online: at +5 and +10
    ASSERT_EQ(s->polls.size(), 3u);
    EXPECT_NEAR(s->polls[1] - s->polls[0], 5.0, kFrameDelta + 1e-6);
    EXPECT_NEAR(s->polls[2] - s->polls[1], 5.0, kFrameDelta + 1e-6);
    EXPECT_TRUE(InternetCheckerScreen::IsInternetAvailable);

    SetReachability(NetworkReachability::NotReachable);
    // Moves to 8.5 s after the third poll. Polls fall at +5, +6, +7 and +8, which makes 3 + 4 = 7.
    // The drop itself does not cut the running 5 s wait short.
    Advance(s->polls[2] + 5.0 + 3.5 - platform::Time::unscaledTimeAsDouble());
    // The poll at +5 finds no network; from then on one a second.
    ASSERT_EQ(s->polls.size(), 7u);
    EXPECT_NEAR(s->polls[3] - s->polls[2], 5.0, kFrameDelta + 1e-6);
    for (std::size_t i = 4; i < s->polls.size(); ++i) {
        EXPECT_NEAR(s->polls[i] - s->polls[i - 1], 1.0, kFrameDelta + 1e-6) << i;
    }
    EXPECT_FALSE(InternetCheckerScreen::IsInternetAvailable);
}

TEST_F(InternetCheckerScreenTest, ThePopupShowsWithinFiveSecondsOfTheDropAndHidesWithinASecondOfTheReturn) {
    auto s = Build();
    StepFrames(2);
    EXPECT_FALSE(s->popup->activeSelf());

    SetReachability(NetworkReachability::NotReachable);
    const double dropped = platform::Time::unscaledTimeAsDouble();
    // Stops at the first frame that shows the popup, so the time measured below is the true delay.
    // The 6 s cap ends the loop when the popup fails to appear and lies above the 5 s allowed.
    while (!s->popup->activeSelf() && platform::Time::unscaledTimeAsDouble() - dropped < 6.0) {
        StepFrames(1);
    }
    EXPECT_TRUE(s->popup->activeSelf());
    EXPECT_LE(platform::Time::unscaledTimeAsDouble() - dropped, 5.0 + kFrameDelta);

    Advance(2.3);  // polls that find it already shown raise nothing more
    EXPECT_TRUE(s->popup->activeSelf());

    // Offline the screen polls every second, so the return is noticed within one second, not five.
    SetReachability(NetworkReachability::ViaCarrier);
    const double back = platform::Time::unscaledTimeAsDouble();
    while (s->popup->activeSelf() && platform::Time::unscaledTimeAsDouble() - back < 3.0) {
        StepFrames(1);
    }
    EXPECT_FALSE(s->popup->activeSelf());
    EXPECT_LE(platform::Time::unscaledTimeAsDouble() - back, 1.0 + kFrameDelta);
}

TEST_F(InternetCheckerScreenTest, ASecondScreenDestroysItsOwnObject) {
    auto s = Build();
    // The first screen gets a frame to become Instance before the second one is added.
    StepFrames(1);
    auto& second = platform::GameObject::Create("InternetCheckerScreen (2)");
    second.AddComponent<InternetCheckerScreen>();
    platform::Ref<platform::GameObject> secondRef(second);
    StepFrames(2);
    EXPECT_EQ(secondRef.get(), nullptr);
    EXPECT_EQ(InternetCheckerScreen::Instance.get(), s->screen);
}

// ShowOrHide and the conditions over the last poll's result and the popup's state; without a living
// screen (or its popup) the popup counts as not shown.
TEST_F(InternetCheckerScreenTest, ShowOrHideAndTheConditions) {
    enum class PopupState { Shown, Hidden, NoPopup, NoScreen };
    struct Case {
        bool available;
        PopupState popup;
        int shows, hides;
    };
    // Show is raised only when there is no network and the popup is not up, hide only when there
    // is a network and it is up. In the other combinations the popup is already right and nothing
    // is raised.
    const Case cases[] = {
        {true, PopupState::Shown, 0, 1},    {true, PopupState::Hidden, 0, 0},
        {false, PopupState::Shown, 0, 0},   {false, PopupState::Hidden, 1, 0},
        {false, PopupState::NoPopup, 1, 0}, {false, PopupState::NoScreen, 1, 0},
        {true, PopupState::NoScreen, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.available) + " " + std::to_string(static_cast<int>(c.popup)));
        platform::EventChannel<void> show, hide;
        int shows = 0, hides = 0;
        auto a = show.Register([&shows] { ++shows; });
        auto b = hide.Register([&hides] { ++hides; });
        ShowOrHide action;
        action.Show = &show;
        action.Hide = &hide;

        // Drops what the case before left, so that NoScreen really runs without one.
        InternetCheckerScreen::Instance = nullptr;
        platform::GameObject* screenObject = nullptr;
        if (c.popup != PopupState::NoScreen) {
            screenObject = &platform::GameObject::Create("Screen");
            screenObject->SetActive(false);  // no polls of its own
            auto& screen = screenObject->AddComponent<InternetCheckerScreen>();
            // Set by hand because the object is inactive, so the screen's own start-up does not do
            // it.
            InternetCheckerScreen::Instance = &screen;
            if (c.popup != PopupState::NoPopup) {
                auto& popup = platform::GameObject::Create("Popup");
                popup.SetActive(c.popup == PopupState::Shown);
                screen.popup = platform::Ref<platform::GameObject>(popup);
            }
        }
        // Takes the place of a poll's result, which the action and the conditions read.
        InternetCheckerScreen::IsInternetAvailable = c.available;

        action.Call();
        EXPECT_EQ(shows, c.shows);
        EXPECT_EQ(hides, c.hides);
        const bool shown = c.popup == PopupState::Shown;
        EXPECT_EQ(IsInternetON().Call(), c.available);
        EXPECT_EQ(IsInternetOFF().Call(), !c.available);
        // With no popup or no screen this is false and its opposite true, the same as for a hidden
        // popup.
        EXPECT_EQ(IsInternetScreenON().Call(), shown);
        EXPECT_EQ(IsInternetScreenOFF().Call(), !shown);
        if (screenObject != nullptr) {
            platform::GameObject::Destroy(*screenObject);
            // Lets the destruction finish before the next case starts.
            StepFrames(1);
        }
    }
}

// The process reset the fixture runs between tests puts the checker and the screen back to their start.
TEST_F(InternetCheckerScreenTest, TheProcessResetClearsTheirProcessWideState) {
    auto s = Build();
    StepFrames(1);
    // Each value differs from its starting one, so a reset that skipped a field would be noticed.
    // Instance is already set by the screen built above.
    CV_InternetConnectionChecker::isChecking = true;
    CV_InternetConnectionChecker::timeout = 7.0f;
    InternetCheckerScreen::IsInternetAvailable = false;
    platform::ResetRegistry::ResetAll();
    EXPECT_FALSE(CV_InternetConnectionChecker::isChecking);
    EXPECT_EQ(CV_InternetConnectionChecker::timeout, 2.0f);
    EXPECT_TRUE(InternetCheckerScreen::IsInternetAvailable);
    EXPECT_EQ(InternetCheckerScreen::Instance.get(), nullptr);
}

}  // namespace
}  // namespace cv
