/*
 * Drives the feedback manager through the text channels the game would raise and checks the audio
 * log, the saved preferences and the count of status updates. Each test builds players under tags
 * first, then calls LoadFeedback, which reads the switches and looks the players up, and only then
 * raises labels. The manager, channels and tags live in one fixture, so a raise on a channel
 * reaches the manager directly. Switches are flipped through ChangeFeedbackState, which saves the
 * new state as 0 or 1 and raises the update channel.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/meta/SO_FeedbackManager.h"
#include "platform/assets/Tag.h"
#include "platform/audio/AudioLog.h"
#include "platform/core/GameObject.h"
#include "platform/storage/PlayerPrefs.h"
#include "services/CV_Logs.h"
#include "tests/support/EngineFixture.h"

namespace game::test {
namespace {

using platform::AudioLog;
using platform::FeedbackEvent;
using platform::FeedbackKind;
using platform::LogSeverity;
using platform::PlayerPrefs;
using Labels = std::vector<std::string>;

// The feedback manager on its own channels, with a scene holding the players that the test asks
// for (all three by default).
class Feedback : public platform::test::EngineFixture {
protected:
    // Channels, tags and keys are all assigned before OnLoad, so the manager starts with none of
    // them unset. The update counter subscribes last and sees only what the tests cause
    // afterwards.
    void SetUp() override {
        EngineFixture::SetUp();
        manager.OnFX = &fx;
        manager.OnMusic = &music;
        manager.OnVibration = &vibration;
        manager.TAG_feedbackFX = &tagFX;
        manager.TAG_feedbackMusic = &tagMusic;
        manager.TAG_feedbackVibration = &tagVibration;
        manager.OnUpdateFeedbackStatus = &updated;
        manager.KEY_fx = "fx";
        manager.KEY_music = "music";
        manager.KEY_vibration = "vibration";
        manager.OnLoad();
        updates_ = updated.Register([this] { ++updateCount; });
    }
    void TearDown() override {
        manager.OnUnload();
        EngineFixture::TearDown();
    }

    // A test leaves out a player by passing false. "btn" exists for sound only, while "touch"
    // exists for sound and haptics, so the same label can be followed on two channels separately.
    void BuildPlayers(bool sound = true, bool haptics = true, bool tracks = true) {
        if (sound) {
            auto& player = Player("Sound", tagFX, FeedbackKind::Sound);
            player.AddFeedback("btn");
            player.AddFeedback("touch");
        }
        if (haptics) {
            auto& player = Player("Haptics", tagVibration, FeedbackKind::Haptic);
            player.AddFeedback("touch");
        }
        if (tracks) {
            auto& player = Player("Music", tagMusic, FeedbackKind::Music);
            player.AddFeedback("game", true);
            player.AddFeedback("win", true);
        }
    }

    // The tag on the object is what the manager searches by, so the tag and the kind passed here
    // have to belong together. The returned reference lets the caller add labels to the player.
    platform::FeedbackPlayer& Player(const char* name, const platform::TextConstant& tag, FeedbackKind kind) {
        platform::GameObject& object = platform::GameObject::Create(name);
        object.AddComponent<platform::Tag>(tag);
        return object.AddComponent<platform::FeedbackPlayer>(kind);
    }

    // Both lists accumulate over the whole test, so an expectation names everything played or
    // stopped since its start, not just the effect of the last call.
    static Labels Played(FeedbackKind kind) { return AudioLog::Labels(kind); }
    static Labels Stopped(FeedbackKind kind) { return AudioLog::Labels(kind, FeedbackEvent::Action::Stop); }

    SO_FeedbackManager manager;
    platform::TextEventChannel fx{"OnFX", 0};
    platform::TextEventChannel music{"OnMusic", 0};
    platform::TextEventChannel vibration{"OnVibration", 0};
    platform::VoidEventChannel updated{"OnUpdateFeedbackStatus"};
    platform::TextConstant tagFX{"FeedbackFX"};
    platform::TextConstant tagMusic{"FeedbackMusic"};
    platform::TextConstant tagVibration{"FeedbackVibration"};
    int updateCount = 0;

private:
    // Declared last, so it is destroyed before the channel it listens to and before the counter
    // its callback writes.
    platform::Subscription updates_;
};

TEST_F(Feedback, AFreshInstallHasEverySwitchOnAndPlaysEachChannelsLabel) {
    BuildPlayers();
    manager.LoadFeedback();
    EXPECT_TRUE(manager.fxON);
    EXPECT_TRUE(manager.musicON);
    EXPECT_TRUE(manager.vibrationON);
    fx.Raise("btn");
    vibration.Raise("touch");
    music.Raise("game");
    fx.Raise("nothing");  // no feedback carries it
    EXPECT_EQ(Played(FeedbackKind::Sound), Labels{"btn"});
    EXPECT_EQ(Played(FeedbackKind::Haptic), Labels{"touch"});
    EXPECT_EQ(Played(FeedbackKind::Music), Labels{"game"});
    const auto events = AudioLog::Events();
    // The front event belongs to "btn", the first label raised.
    EXPECT_EQ(events.front().intensity, 1.0f);
    EXPECT_FALSE(PlayerPrefs::HasKey("fx")) << "loading writes nothing";
}

struct StoredCase {
    int stored;
    bool on;
};

class StoredSwitches : public Feedback, public ::testing::WithParamInterface<StoredCase> {};

TEST_P(StoredSwitches, OnlyOneCountsAsOn) {
    // The values must be stored before LoadFeedback, because that call is what turns them into the
    // three switches.
    PlayerPrefs::SetInt("fx", GetParam().stored);
    PlayerPrefs::SetInt("music", GetParam().stored);
    PlayerPrefs::SetInt("vibration", GetParam().stored);
    BuildPlayers();
    manager.LoadFeedback();
    EXPECT_EQ(manager.fxON, GetParam().on);
    EXPECT_EQ(manager.musicON, GetParam().on);
    EXPECT_EQ(manager.vibrationON, GetParam().on);
}

// The values 2 and -1 show that the check is for equality with 1, not for any value other than
// zero.
INSTANTIATE_TEST_SUITE_P(Feedback, StoredSwitches,
                         ::testing::Values(StoredCase{1, true}, StoredCase{0, false}, StoredCase{2, false},
                                           StoredCase{-1, false}));

TEST_F(Feedback, SwitchingMusicOffStopsTheTrackAndOnStartsTheGameTrack) {
    BuildPlayers();
    manager.LoadFeedback();
    // "win" is playing here so that the restart below can be told apart from a resumed track.
    music.Raise("win");
    manager.ChangeFeedbackState(FEEDBACK::MUSIC);
    EXPECT_FALSE(manager.musicON);
    // The fallback of -1 tells a saved 0 from a missing key.
    EXPECT_EQ(PlayerPrefs::GetInt("music", -1), 0);
    EXPECT_EQ(Stopped(FeedbackKind::Music), Labels{"win"});
    EXPECT_EQ(updateCount, 1);
    music.Raise("game");  // off: plays nothing
    EXPECT_EQ(Played(FeedbackKind::Music), Labels{"win"});

    manager.ChangeFeedbackState(FEEDBACK::MUSIC);
    EXPECT_TRUE(manager.musicON);
    EXPECT_EQ(PlayerPrefs::GetInt("music", -1), 1);
    // "win" was logged before, so "game" is the one new entry, and no raise follows the switch
    // that started it.
    EXPECT_EQ(Played(FeedbackKind::Music), (Labels{"win", "game"}));
    EXPECT_EQ(updateCount, 2);
}

TEST_F(Feedback, WithSoundOffAButtonIsSilentWhileItsTouchStillVibrates) {
    BuildPlayers();
    manager.LoadFeedback();
    manager.ChangeFeedbackState(FEEDBACK::FX);
    EXPECT_EQ(PlayerPrefs::GetInt("fx", -1), 0);
    vibration.Raise("touch");
    fx.Raise("btn");
    EXPECT_TRUE(Played(FeedbackKind::Sound).empty());
    EXPECT_EQ(Played(FeedbackKind::Haptic), Labels{"touch"});

    manager.ChangeFeedbackState(FEEDBACK::VIBRATION);
    EXPECT_EQ(PlayerPrefs::GetInt("vibration", -1), 0);
    vibration.Raise("touch");
    // Still a single entry: the second "touch" came after vibration was switched off.
    EXPECT_EQ(Played(FeedbackKind::Haptic), Labels{"touch"});
    EXPECT_EQ(updateCount, 2);
}

TEST_F(Feedback, ASecondTrackReplacesTheFirstAndAnUnknownOneStopsAll) {
    BuildPlayers();
    manager.LoadFeedback();
    music.Raise("game");
    music.Raise("win");
    EXPECT_EQ(Played(FeedbackKind::Music), (Labels{"game", "win"}));
    // Starting "win" stops "game" first, so one track plays at a time.
    EXPECT_EQ(Stopped(FeedbackKind::Music), Labels{"game"});
    // A label no track carries still stops the current one. "win" joins the stopped list and
    // nothing is added to the played list.
    music.Raise("none");
    EXPECT_EQ(Stopped(FeedbackKind::Music), (Labels{"game", "win"}));
    EXPECT_EQ(Played(FeedbackKind::Music), (Labels{"game", "win"}));
}

TEST_F(Feedback, APlayerItsTagDoesNotFindIsOneErrorAndStaysSilent) {
    BuildPlayers(true, true, false);
    manager.LoadFeedback();
    EXPECT_EQ(log().Count(LogSeverity::Error), 1u);
    EXPECT_TRUE(log().Contains(LogSeverity::Error, "FeedbackMusic"));
    music.Raise("game");
    // Off and on again, because switching on would start the game track. With no player found it
    // must neither crash nor log a second error.
    manager.ChangeFeedbackState(FEEDBACK::MUSIC);
    manager.ChangeFeedbackState(FEEDBACK::MUSIC);
    fx.Raise("btn");
    EXPECT_TRUE(Played(FeedbackKind::Music).empty());
    EXPECT_EQ(Played(FeedbackKind::Sound), Labels{"btn"});
    EXPECT_EQ(log().Count(LogSeverity::Error), 1u) << "said once, at the load";
}

TEST_F(Feedback, AnUnknownSwitchOnlyTellsThatSomethingChanged) {
    BuildPlayers();
    manager.LoadFeedback();
    // 7 matches none of the switches, so the update channel is raised while no flag changes and no
    // key is written.
    manager.ChangeFeedbackState(static_cast<FEEDBACK>(7));
    EXPECT_EQ(updateCount, 1);
    EXPECT_TRUE(manager.fxON && manager.musicON && manager.vibrationON);
    EXPECT_FALSE(PlayerPrefs::HasKey("fx") || PlayerPrefs::HasKey("music") ||
                 PlayerPrefs::HasKey("vibration"));
}

}  // namespace
}  // namespace game::test
