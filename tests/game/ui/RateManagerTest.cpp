#include "game/ui/RateManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/sdk/EventLog.h"
#include "platform/sdk/SimulatedSdk.h"
#include "platform/sdk/ads/SdkScreens.h"
#include "platform/sdk/review/Review.h"
#include "platform/storage/Files.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/storage/Settings.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "tests/support/EngineFixture.h"

namespace game {
namespace {

using platform::GameObject;
using platform::LogSeverity;
using platform::PlayerPrefs;
using platform::sdk::review::ReviewManager;

constexpr const char* kLast = RateManager::kKeyLastLevel;
constexpr const char* kShowed = RateManager::kKeyShowedRate;

// The manager on an object of its own, with five star images, a rate button and a title; what it
// raises is counted.
class RateManagerTest : public platform::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        GameObject& object = GameObject::Create("Rate");
        manager = &object.AddComponent<RateManager>();
        manager->ShowRatePopup = &show;
        manager->HideRatePopUp = &hide;
        manager->SetUserUI = &userUI;
        manager->ratePanel = &ratePanel;
        manager->starsRate = &stars;
        manager->minRequiredStars = &minimum;
        manager->currentLevel = &level;
        manager->levelsIndexWhereToShowRate = &levels;
        manager->starON = on;
        manager->starOFF = off;
        for (int i = 0; i < 5; ++i) {
            GameObject& star = GameObject::Create("Star", &object.transform());
            manager->starsImage.emplace_back(star.AddComponent<platform::Image>(off));
        }
        rateButton = &GameObject::Create("ButtonRate", &object.transform()).AddComponent<platform::Button>();
        manager->rateBT = platform::Ref<platform::Button>(*rateButton);
        title = &GameObject::Create("Title", &object.transform()).AddComponent<platform::Text>();
        manager->title = platform::Ref<platform::TextLabel>(*title);
        panel = &GameObject::Create("Panel", &object.transform());
        manager->ratepanelGO = panel->ref();
        subscriptions.push_back(show.Register([this] { heard.push_back("show"); }));
        subscriptions.push_back(hide.Register([this] { heard.push_back("hide"); }));
        subscriptions.push_back(userUI.Register([this] { heard.push_back("userUI"); }));
        subscriptions.push_back(stars.OnValueChanged([this](const int&) { manager->OnStarRateChange(); }));
        StepFrames(1);
    }
    void TearDown() override {
        subscriptions.clear();
        EngineFixture::TearDown();
    }

    // The rate request at a level: what was raised.
    std::vector<std::string> AskAt(int reached) {
        heard.clear();
        level.SetValue(reached);
        manager->CheckIfToShowRatePanel();
        return heard;
    }
    static std::optional<int> Stored(const char* key) {
        return PlayerPrefs::HasKey(key) ? std::optional<int>(PlayerPrefs::GetInt(key)) : std::nullopt;
    }
    static std::vector<std::string> ReviewCalls() {
        std::vector<std::string> calls;
        for (const auto& e : platform::sdk::EventLog::Events("review")) {
            calls.push_back(e.call);
        }
        return calls;
    }
    // Picks the stars as a star button does, then presses "Rate".
    void RateWith(int chosen) {
        stars.SetValue(chosen);
        manager->Rate();
    }

    platform::VoidEventChannel show{"ShowRatePopup"};
    platform::VoidEventChannel hide{"HideRatePopUp"};
    platform::VoidEventChannel userUI{"SetUserUI"};
    platform::GameObjectVariable ratePanel{"ratePanel", platform::Ref<GameObject>()};
    platform::IntVariable stars{"starsRate", 0};
    platform::IntVariable minimum{"minRequiredStars", 4};
    platform::IntVariable level{"CurrentLevel", 1};
    platform::ValueList<int> levels{{2, 5, 10}};
    std::shared_ptr<const platform::Sprite> on = platform::Sprite::Named("star_on");
    std::shared_ptr<const platform::Sprite> off = platform::Sprite::Named("star_off");

    RateManager* manager = nullptr;
    platform::Button* rateButton = nullptr;
    platform::Text* title = nullptr;
    GameObject* panel = nullptr;
    std::vector<std::string> heard;
    std::vector<platform::Subscription> subscriptions;
};

const std::vector<std::string> kShown{"show"};
const std::vector<std::string> kUserUI{"userUI"};

TEST_F(RateManagerTest, BeforeTheFirstFrameTheTitleNamesTheProductAndThePanelIsShared) {
    EXPECT_EQ(title->text(), "Like slicefit?");
    EXPECT_EQ(ratePanel.Value().get(), panel);
}

TEST_F(RateManagerTest, WhetherThePromptShowsByListLevelAndStoredPrefs) {
    struct Case {
        const char* what;
        std::vector<int> list;
        std::optional<int> lastBefore;
        std::optional<int> showedBefore;
        int reached;
        bool shown;
        std::optional<int> lastAfter;
        std::optional<int> showedAfter;
    };
    const Case cases[] = {
        {"not a listed level", {2, 5, 10}, {}, {}, 1, false, {}, {}},
        {"first listed level", {2, 5, 10}, {}, {}, 2, true, 2, {}},
        {"between listed levels", {2, 5, 10}, {}, {}, 3, false, {}, {}},
        {"a middle level", {2, 5, 10}, {}, {}, 5, true, 5, {}},
        {"the last level ends the asking", {2, 5, 10}, {}, {}, 10, true, 10, 1},
        {"beyond the list", {2, 5, 10}, {}, {}, 11, false, {}, {}},
        {"shown at this level already", {2, 5, 10}, 2, {}, 2, false, 2, {}},
        {"shown at an earlier level", {2, 5, 10}, 2, 0, 5, true, 5, 0},
        {"rated before", {2, 5, 10}, 2, 1, 5, false, 2, 1},
        // Any mark but 0 is an ask for good, hand-edited or not.
        {"asked mark 2", {2, 5, 10}, {}, 2, 5, false, {}, 2},
        {"asked mark -1", {2, 5, 10}, {}, -1, 5, false, {}, -1},
        {"another list, its first level", {5, 10, 20}, {}, {}, 5, true, 5, {}},
        {"another list, its last level", {5, 10, 20}, 10, {}, 20, true, 20, 1},
        {"another list, a level of the default", {5, 10, 20}, {}, {}, 2, false, {}, {}},
        {"an empty list", {}, {}, {}, 2, false, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlayerPrefs::DeleteAll();
        log().Clear();
        if (c.lastBefore) {
            PlayerPrefs::SetInt(kLast, *c.lastBefore);
        }
        if (c.showedBefore) {
            PlayerPrefs::SetInt(kShowed, *c.showedBefore);
        }
        PlayerPrefs::Save();
        levels.list() = c.list;
        EXPECT_EQ(AskAt(c.reached), c.shown ? kShown : kUserUI);
        EXPECT_EQ(Stored(kLast), c.lastAfter);
        EXPECT_EQ(Stored(kShowed), c.showedAfter);
        EXPECT_EQ(log().Contains("RATE:LIMIT ASKS: don't show rate anymore!!!"),
                  c.showedAfter == 1 && !c.showedBefore);
        // What is stored survives the run.
        PlayerPrefs::Reload();
        EXPECT_EQ(Stored(kLast), c.lastAfter);
    }
}

TEST_F(RateManagerTest, WithoutAListTheNormalInterfaceIsSetUpAtEveryLevel) {
    manager->levelsIndexWhereToShowRate = nullptr;
    for (int reached : {1, 2, 5, 10}) {
        EXPECT_EQ(AskAt(reached), kUserUI) << reached;
    }
    EXPECT_FALSE(PlayerPrefs::HasKey(kLast));
}

TEST_F(RateManagerTest, SkippingKeepsThePromptForTheNextListedLevelUntilTheLastShowsIt) {
    levels.list() = {5, 10, 20};
    EXPECT_EQ(AskAt(5), kShown);
    EXPECT_EQ(AskAt(5), kUserUI) << "once per level";
    heard.clear();
    manager->SkipPressed();
    Advance(0.25);
    EXPECT_TRUE(heard.empty()) << "the prompt stays a moment after the press";
    Advance(0.1);
    EXPECT_EQ(heard, std::vector<std::string>{"hide"});
    EXPECT_FALSE(PlayerPrefs::HasKey(kShowed));

    EXPECT_EQ(AskAt(7), kUserUI);
    EXPECT_EQ(AskAt(10), kShown);
    manager->SkipPressed();
    Advance(0.5);
    EXPECT_EQ(AskAt(20), kShown);
    EXPECT_EQ(Stored(kShowed), 1);
    for (int reached : {20, 5, 10}) {
        EXPECT_EQ(AskAt(reached), kUserUI) << reached;
    }
    EXPECT_TRUE(ReviewCalls().empty());
}

TEST_F(RateManagerTest, TheStarsLightUpToTheChoiceAndRateWaitsForOne) {
    for (int chosen : {1, 3, 5, 0, 2}) {
        SCOPED_TRACE(chosen);
        stars.SetValue(chosen);
        EXPECT_EQ(rateButton->interactable(), chosen > 0);
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(manager->starsImage[static_cast<size_t>(i)]->sprite(), i < chosen ? on : off) << i;
        }
    }
}

TEST_F(RateManagerTest, EachShowingStartsWithoutStars) {
    // Left over from an earlier showing, or never refreshed: the count is 0 but the button was
    // left pressable, and a count of 3 from the last prompt.
    for (int before : {0, 3}) {
        SCOPED_TRACE(before);
        PlayerPrefs::DeleteAll();
        stars.SetValue(before);
        rateButton->SetInteractable(true);
        ASSERT_EQ(AskAt(2), kShown);
        EXPECT_EQ(stars.Value(), 0);
        EXPECT_FALSE(rateButton->interactable());
        for (const auto& image : manager->starsImage) {
            EXPECT_EQ(image->sprite(), off);
        }
    }
}

TEST_F(RateManagerTest, ALowRatingClosesThePromptWithoutAReviewAndNeverAsksAgain) {
    ASSERT_EQ(AskAt(2), kShown);
    heard.clear();
    RateWith(2);
    EXPECT_EQ(Stored(kShowed), 1);
    EXPECT_TRUE(log().Contains("RATE:USER IS RATING: don't show rate anymore!!!"));
    EXPECT_TRUE(log().Contains("low rate"));
    EXPECT_FALSE(log().Contains("rate game"));
    EXPECT_FALSE(manager->IsReviewRunning());
    Advance(0.25);
    EXPECT_TRUE(heard.empty());
    Advance(5.0);
    EXPECT_EQ(heard, std::vector<std::string>{"hide"});
    EXPECT_TRUE(ReviewCalls().empty());
    EXPECT_EQ(platform::sdk::SdkPrompts::Current(), nullptr);
    EXPECT_EQ(AskAt(5), kUserUI);
    EXPECT_EQ(AskAt(10), kUserUI);
}

TEST_F(RateManagerTest, AHighRatingRequestsTheReviewThenLaunchesItAndTheCardShows) {
    platform::sdk::SdkPrompts::SetAutoAnswer(false);
    ASSERT_EQ(AskAt(2), kShown);
    heard.clear();
    RateWith(4);
    EXPECT_TRUE(log().Contains("rate game"));
    EXPECT_FALSE(log().Contains("low rate"));
    EXPECT_TRUE(manager->IsReviewRunning());
    EXPECT_EQ(ReviewCalls(), std::vector<std::string>{"RequestReviewFlow"});
    Advance(1.5);
    EXPECT_EQ(heard, std::vector<std::string>{"hide"}) << "the prompt goes while the store answers";
    EXPECT_EQ(ReviewCalls(), (std::vector<std::string>{"RequestReviewFlow", "OnRequestReviewFlowDone",
                                                       "LaunchReviewFlow", "ReviewCardShown"}));
    const auto card = platform::sdk::SdkPrompts::Current();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->sdk(), "review");
    EXPECT_TRUE(manager->IsReviewRunning()) << "the launch waits for the card";
    EXPECT_TRUE(card->Tap(std::string(ReviewManager::kSubmitLabel)));
    Advance(0.5);
    EXPECT_FALSE(manager->IsReviewRunning());
    EXPECT_EQ(log().Count(LogSeverity::Error), 0u);
    EXPECT_EQ(AskAt(5), kUserUI);
}

TEST_F(RateManagerTest, ReviewErrorsAreLoggedByTheirCodesName) {
    struct Case {
        const char* what;
        std::function<void()> arrange;
        const char* error;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {"no store",
         [] {
             platform::Settings::SetOverride("sdk.review", {{"playStoreInstalled", false}});
         },
         "PlayStoreNotFound",
         {"RequestReviewFlow", "OnRequestReviewFlowDone"}},
        {"the request fails",
         [] { ReviewManager::failures().Fail(platform::sdk::review::ReviewCall::RequestReviewFlow); },
         "ErrorRequestingFlow",
         {"RequestReviewFlow", "OnRequestReviewFlowDone"}},
        {"the launch fails",
         [] {
             ReviewManager::simulation().ScriptNext("LaunchReviewFlow",
                                                    platform::sdk::Outcome{"launch broke", std::nullopt, {}});
         },
         "ErrorLaunchingFlow",
         {"RequestReviewFlow", "OnRequestReviewFlowDone", "LaunchReviewFlow", "OnLaunchReviewFlowDone"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ReviewManager::Reset();
        platform::Settings::ClearOverride("sdk.review");
        platform::sdk::EventLog::Clear();
        PlayerPrefs::DeleteAll();
        log().Clear();
        c.arrange();
        ASSERT_EQ(AskAt(2), kShown);
        RateWith(5);
        Advance(3.0);
        EXPECT_FALSE(manager->IsReviewRunning());
        EXPECT_EQ(log().Texts(LogSeverity::Error), std::vector<std::string>{c.error});
        EXPECT_EQ(ReviewCalls(), c.calls);
        EXPECT_EQ(platform::sdk::SdkPrompts::Current(), nullptr);
        EXPECT_EQ(Stored(kShowed), 1);
    }
    platform::Settings::ClearOverride("sdk.review");
}

TEST_F(RateManagerTest, RatePressedAgainWhileTheReviewRunsIsIgnored) {
    platform::sdk::SdkPrompts::SetAutoAnswer(false);
    ASSERT_EQ(AskAt(2), kShown);
    heard.clear();
    RateWith(5);
    manager->Rate();
    Advance(1.5);
    // Still waiting for the card: a press now would ask the store a second time.
    ASSERT_TRUE(manager->IsReviewRunning());
    manager->Rate();
    Advance(1.0);
    EXPECT_EQ(ReviewCalls(), (std::vector<std::string>{"RequestReviewFlow", "OnRequestReviewFlowDone",
                                                       "LaunchReviewFlow", "ReviewCardShown"}));
    EXPECT_EQ(heard, std::vector<std::string>{"hide"});
    size_t rating = 0;
    for (const std::string& text : log().Texts(LogSeverity::Message)) {
        rating += text == "RATE:USER IS RATING: don't show rate anymore!!!" ? 1 : 0;
    }
    EXPECT_EQ(rating, 1u);
    ASSERT_EQ(platform::sdk::SdkPrompts::All().size(), 1u);
}

TEST_F(RateManagerTest, DamagedPrefsWarnAndReadAsDefaults) {
    const char* files[] = {
        "{ not json",
        R"({"lastLevelWhereShowedRate": {"type": "int", "value": "two"}, "showedRate": {"type": "int", "value": "1.5"}})",
        "[2, 5, 10]",
    };
    for (const char* text : files) {
        SCOPED_TRACE(text);
        log().Clear();
        ASSERT_TRUE(platform::Files::WriteAtomic(PlayerPrefs::FilePath(), text));
        PlayerPrefs::Reload();
        EXPECT_EQ(AskAt(2), kShown);
        EXPECT_EQ(log().Count(LogSeverity::Warning), 1u);
        EXPECT_EQ(Stored(kLast), 2);
        PlayerPrefs::Save();
    }
}

}  // namespace
}  // namespace game
