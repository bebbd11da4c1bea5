#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "content/AssetDatabase.h"
#include "game/pieces/SO_PieceManager.h"
#include "platform/assets/Tag.h"
#include "platform/audio/AudioLog.h"
#include "platform/audio/FeedbackPlayer.h"
#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/storage/Application.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/storage/Settings.h"
#include "platform/ui/Image.h"
#include "services/CV_GoogleConsent.h"
#include "tests/game/level/LevelFixture.h"

namespace game::test {
namespace {

using platform::Application;
using platform::AudioLog;
using platform::FeedbackEvent;
using platform::FeedbackKind;
using platform::LogSeverity;
using platform::PlayerPrefs;
using platform::Vector2;
using Labels = std::vector<std::string>;

// Screen points (origin bottom left) of the top row's buttons and the settings panel's parts.
const Vector2 kSettingsButton{36.0f, 928.0f};
const Vector2 kGalleryButton{96.0f, 928.0f};
// These points follow the panel's layout, so moving a button there means changing its point here;
// otherwise the tap lands on something else.
const Vector2 kFX{140.0f, 590.0f};
const Vector2 kMusic{270.0f, 590.0f};
const Vector2 kVibration{400.0f, 590.0f};
const Vector2 kPrivacy{270.0f, 450.0f};
const Vector2 kTerms{270.0f, 380.0f};
const Vector2 kMoreGames{270.0f, 310.0f};
const Vector2 kClose{454.0f, 728.0f};
const Vector2 kOutsideThePanel{270.0f, 100.0f};

// The game scene, waiting for the first touch of level 1.
class SettingsScene : public LevelFixture {
protected:
    // The tap is only queued, and the stepped frame is what delivers it. At 5 ms the frame is
    // short, so a test can tap in quick succession with little game time going by.
    void Tap(Vector2 point) {
        platform::Input::QueueTap(point, platform::PointerSource::Touch);
        StepFrames(1, 0.005);
    }
    // A panel object that does not exist counts as closed. The hierarchy check also gives false
    // when a parent of the panel is inactive.
    bool PanelOpen() {
        platform::GameObject* panel = meta().settingsManager.settingsGO.get();
        return panel != nullptr && panel->activeInHierarchy();
    }
    // Returns the sprite's address, so tests compare identity with the entries of the sprite
    // lists, where index 1 is the on picture and 0 the off one. A missing button gives null.
    const platform::Sprite* Icon(const platform::Ref<platform::Button>& button) {
        return button ? button->gameObject().GetComponent<platform::Image>()->sprite().get() : nullptr;
    }
    static Labels Played(FeedbackKind kind) { return AudioLog::Labels(kind); }
    static Labels Stopped(FeedbackKind kind) { return AudioLog::Labels(kind, FeedbackEvent::Action::Stop); }
};

TEST_F(SettingsScene, TheSceneHasItsPlayersButtonsAndTheGameTrack) {
    const auto* sound = platform::TagRegistry::FindFirst("FeedbackFX");
    const auto* haptics = platform::TagRegistry::FindFirst("FeedbackVibration");
    const auto* tracks = platform::TagRegistry::FindFirst("FeedbackMusic");
    // Stops the test here if a player is missing, because the lambda below dereferences the object
    // it is given.
    ASSERT_TRUE(sound && haptics && tracks);
    const auto labels = [](const platform::GameObject* o) {
        Labels out;
        for (const auto& f : o->GetComponent<platform::FeedbackPlayer>()->feedbacks()) {
            out.push_back(f->label() + (f->loop() ? " (loop)" : ""));
        }
        return out;
    };
    // The lists are compared element by element, so the order of the feedbacks counts as well as
    // their names. A looping one carries a suffix, as the game track does below.
    EXPECT_EQ(labels(sound), (Labels{"btn", "touch", "select", "alert", "placed", "arrive", "charge", "pie",
                                     "switch", "hammer", "type", "perc", "win", "lose"}));
    EXPECT_EQ(labels(haptics), (Labels{"touch", "alert", "pie", "win", "lose"}));
    EXPECT_EQ(labels(tracks), (Labels{"game (loop)", "win", "lose"}));
    EXPECT_NE(platform::TagRegistry::FindFirst("BTSettings"), nullptr);
    EXPECT_NE(platform::TagRegistry::FindFirst("BTGallery"), nullptr);

    // A fresh install: every switch on, and the level started the game track.
    EXPECT_TRUE(meta().feedbackManager.fxON && meta().feedbackManager.musicON &&
                meta().feedbackManager.vibrationON);
    EXPECT_EQ(Played(FeedbackKind::Music), Labels{"game"});
    EXPECT_FALSE(PanelOpen());
    EXPECT_EQ(meta().settingsManager.labelInfos->text(), "Version 0.1.0 slicefit");
    EXPECT_EQ(log().Count(LogSeverity::Error), 0u);

    int galleryOpened = 0;
    auto recorder = meta().OnOpenSkinsGallery.Register([&] { ++galleryOpened; });
    Tap(kGalleryButton);
    EXPECT_EQ(galleryOpened, 1);
}

TEST_F(SettingsScene, ThePanelOpensFlipsTheSwitchesAndClosesBackToPlay) {
    auto& m = meta();
    // Drops what the level has already played, such as the start of its music, so the next checks
    // see the settings button alone.
    AudioLog::Clear();
    Tap(kSettingsButton);
    EXPECT_EQ(State(), "SETTINGS");
    EXPECT_FALSE(db().InputOn.Value());
    EXPECT_TRUE(PanelOpen());
    EXPECT_EQ(Played(FeedbackKind::Sound), Labels{"btn"});
    EXPECT_EQ(Played(FeedbackKind::Haptic), Labels{"touch"});
    EXPECT_EQ(Icon(m.settingsManager.buttonFX), m.sprites_fx[1].Sprite.get());
    EXPECT_EQ(Icon(m.settingsManager.buttonMusic), m.sprites_music[1].Sprite.get());
    EXPECT_EQ(Icon(m.settingsManager.buttonVibration), m.sprites_vibration[1].Sprite.get());
    // The backdrop takes a tap beside the panel: the board hears nothing.
    Tap(kOutsideThePanel);
    EXPECT_EQ(State(), "SETTINGS");

    // Sound off: the switch's own click still sounds, then buttons are silent while they vibrate.
    AudioLog::Clear();
    Tap(kFX);
    EXPECT_FALSE(m.feedbackManager.fxON);
    // The fallback of -1 tells a stored 0 apart from a key that was never written.
    EXPECT_EQ(PlayerPrefs::GetInt("fx", -1), 0);
    EXPECT_EQ(Icon(m.settingsManager.buttonFX), m.sprites_fx[0].Sprite.get());
    Tap(kVibration);
    EXPECT_EQ(Played(FeedbackKind::Sound), Labels{"btn"});
    // Two taps gave two vibrations but one click. The vibration switch still gives its own touch
    // before it goes off, just as the sound switch gave its own click.
    EXPECT_EQ(Played(FeedbackKind::Haptic), (Labels{"touch", "touch"}));
    EXPECT_FALSE(m.feedbackManager.vibrationON);
    EXPECT_EQ(Icon(m.settingsManager.buttonVibration), m.sprites_vibration[0].Sprite.get());

    // Music off stops the track and stores 0; on stores 1 and starts the game track again.
    Tap(kMusic);
    EXPECT_FALSE(m.feedbackManager.musicON);
    EXPECT_EQ(PlayerPrefs::GetInt("music", -1), 0);
    // The log was last cleared before the sound switch was tapped, so this is the stop caused by
    // the music switch. The start found after the second tap is likewise the restart, not the
    // level's first one.
    EXPECT_EQ(Stopped(FeedbackKind::Music), Labels{"game"});
    EXPECT_EQ(Icon(m.settingsManager.buttonMusic), m.sprites_music[0].Sprite.get());
    Tap(kMusic);
    EXPECT_TRUE(m.feedbackManager.musicON);
    EXPECT_EQ(PlayerPrefs::GetInt("music", -1), 1);
    EXPECT_EQ(Played(FeedbackKind::Music), Labels{"game"});
    EXPECT_EQ(Icon(m.settingsManager.buttonMusic), m.sprites_music[1].Sprite.get());

    Tap(kClose);
    // Closing is not finished within the tap's own frame, so the test runs on until play waits for
    // a touch again before it checks input and panel.
    ASSERT_TRUE(RunUntilState("WAIT_TOUCH"));
    EXPECT_TRUE(db().InputOn.Value());
    EXPECT_FALSE(PanelOpen());
    // Play goes on: the switches hold.
    db().OnFX.Raise("btn");
    EXPECT_EQ(Played(FeedbackKind::Sound), Labels{"btn"}) << "still only the first switch's click";
}

TEST_F(SettingsScene, TheButtonDoesNothingButSayItWhilePlayIsBusyOrInputIsOff) {
    // Input off while waiting for a touch.
    db().InputOn.SetValue(false);
    AudioLog::Clear();
    Tap(kSettingsButton);
    EXPECT_TRUE(log().Contains("Can't Use!"));
    EXPECT_EQ(State(), "WAIT_TOUCH");
    EXPECT_FALSE(PanelOpen());
    EXPECT_TRUE(AudioLog::Events().empty());
    // Input goes back on because the second half needs the board to accept taps on a slot and a
    // container.
    db().InputOn.SetValue(true);

    // A piece on its way into a container.
    int container = -1;
    int slot = 0;
    // The increment runs once more after a fit is found, so slot ends one past the match: a fit at
    // slot 0 leaves slot at 1, and the tap below uses slot - 1.
    for (; slot < 3 && container < 0; ++slot) {
        container = FittingContainer(slot);
    }
    ASSERT_GE(container, 0);
    TapSlot(slot - 1);
    TapContainer(container);
    ASSERT_NE(State(), "WAIT_TOUCH");
    // The refusal text from the first half is still in the log and would satisfy the next check by
    // itself.
    log().Clear();
    // Marks a position instead of expecting silence: the moving piece may make sounds of its own,
    // so only the button's click is ruled out among the later events.
    const auto before = AudioLog::lastSequence();
    Tap(kSettingsButton);
    EXPECT_TRUE(log().Contains("Can't Use!"));
    EXPECT_NE(State(), "SETTINGS");
    EXPECT_FALSE(PanelOpen());
    for (const auto& e : AudioLog::EventsSince(before)) {
        EXPECT_NE(e.label, "btn") << "the settings button made a sound";
    }
    // Placing the piece can end the level, so either state counts as play having settled.
    EXPECT_TRUE(StepUntil([this] { return State() == "WAIT_TOUCH" || State() == "FINISH"; }, 5.0));
}

// Pairs a platform with the more-games address expected on it; the privacy and terms addresses are
// the same for each case.
struct LinkCase {
    platform::RuntimePlatform platform;
    const char* moreGames;
};

class Links : public SettingsScene, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(Links, PrivacyTermsAndMoreGamesOpenTheirAddresses) {
    Application::SetPlatform(GetParam().platform);
    // The more-games address is chosen as the panel is wired.
    meta().settingsManager.Load();
    Tap(kSettingsButton);
    ASSERT_TRUE(PanelOpen());
    Application::ClearOpenedURLs();
    Tap(kPrivacy);
    Tap(kTerms);
    Tap(kMoreGames);
    // The whole list is compared, so each button must open exactly one address, in the order of
    // the taps.
    EXPECT_EQ(Application::OpenedURLs(),
              (std::vector<std::string>{"https://example.com/slicefit/privacy",
                                        "https://example.com/slicefit/terms", GetParam().moreGames}));
    EXPECT_EQ(State(), "SETTINGS") << "the panel stays open";
}

// The Linux case expects the Android address, which shows that a platform other than these two
// phones still gets a usable link.
INSTANTIATE_TEST_SUITE_P(SettingsScene, Links,
                         ::testing::Values(LinkCase{platform::RuntimePlatform::IOS,
                                                    "https://example.com/slicefit/more-games/ios"},
                                           LinkCase{platform::RuntimePlatform::Android,
                                                    "https://example.com/slicefit/more-games/android"},
                                           LinkCase{platform::RuntimePlatform::Linux,
                                                    "https://example.com/slicefit/more-games/android"}));

TEST_F(SettingsScene, AnEmptyAddressOpensNothingAndWarns) {
    const platform::TextConstant empty{""};
    // The link is swapped without wiring the panel again, so the press must read the pointer at
    // that moment.
    meta().settingsManager.LINK_TERMS = &empty;
    Tap(kSettingsButton);
    Application::ClearOpenedURLs();
    Tap(kTerms);
    EXPECT_TRUE(Application::OpenedURLs().empty());
    EXPECT_TRUE(log().Contains(LogSeverity::Warning, "terms"));
    // The replacement constant lives on this function's stack, so the pointer goes back to the
    // database's own constant before the test returns and teardown begins.
    meta().settingsManager.LINK_TERMS = &meta().LINK_TERMS;
}

TEST_F(SettingsScene, WiringThePanelAgainHearsEachPressOnce) {
    meta().settingsManager.Load();
    meta().settingsManager.Load();
    Tap(kSettingsButton);
    Tap(kFX);
    EXPECT_FALSE(meta().feedbackManager.fxON) << "a second handler would have flipped it back";
}

class SettingsAddresses : public platform::test::EngineFixture {};

TEST_F(SettingsAddresses, AreSettingsThatASettingsFileOverrides) {
    platform::Settings::SetOverride("links.terms", "https://example.org/our-terms");
    content::AssetDatabase db;
    EXPECT_EQ(db.meta.LINK_TERMS.Value(), "https://example.org/our-terms");
    EXPECT_EQ(db.meta.LINK_PRIVACY.Value(), "https://example.com/slicefit/privacy");
    EXPECT_EQ(cv::CV_GoogleConsent::privacyUrl, db.meta.LINK_PRIVACY.Value());
    EXPECT_EQ(cv::CV_GoogleConsent::termsUrl, db.meta.LINK_TERMS.Value());
    EXPECT_TRUE(platform::Settings::Has("links.moreGamesIos"));
    EXPECT_TRUE(platform::Settings::Has("links.moreGamesAndroid"));
}

}  // namespace
}  // namespace game::test
