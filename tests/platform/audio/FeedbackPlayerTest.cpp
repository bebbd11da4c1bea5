/*
 * Checks that feedback players write what they play and stop into the AudioLog and that looping
 * tracks keep their playing state. A player belongs to one kind, holds feedbacks by label, and
 * each play or effective stop becomes an event with a sequence number. The tests read these events
 * back by label, by action or from a given sequence on.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/audio/AudioLog.h"
#include "platform/audio/FeedbackPlayer.h"
#include "platform/core/GameObject.h"
#include "tests/support/EngineFixture.h"

namespace platform {
namespace {

class FeedbackPlayerTest : public test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // The log is shared by all tests through static calls, so events left by an earlier one
        // would show up in the label lists.
        AudioLog::Clear();
    }
};

TEST_F(FeedbackPlayerTest, PlaysAreRecordedPerKindAndTracksRunUntilStopped) {
    auto& fx = GameObject::Create("FX").AddComponent<FeedbackPlayer>(FeedbackKind::Sound);
    fx.AddFeedback("btn");
    fx.AddFeedback("touch");
    auto& music = GameObject::Create("Music").AddComponent<FeedbackPlayer>(FeedbackKind::Music);
    Feedback& game = music.AddFeedback("game", true);
    // Taken before the first play, so that EventsSince returns just the events of this test.
    const auto before = AudioLog::lastSequence();

    fx.Find("btn")->PlayFeedbacks();
    fx.Find("touch")->PlayFeedbacks({1.0f, 0.0f, 2.0f}, 0.5f);
    EXPECT_FALSE(fx.Find("btn")->isPlaying());  // a one-shot is over at once
    game.PlayFeedbacks();
    EXPECT_TRUE(game.isPlaying());
    EXPECT_EQ(fx.Find("nope"), nullptr);

    fx.StopFeedbacks();  // nothing of it was still playing: no stop recorded
    music.StopFeedbacks();
    EXPECT_FALSE(game.isPlaying());
    // The track has already ended, so this second stop must add no event.
    music.StopFeedbacks();

    EXPECT_EQ(AudioLog::Labels(FeedbackKind::Sound), (std::vector<std::string>{"btn", "touch"}));
    EXPECT_EQ(AudioLog::Labels(FeedbackKind::Music), std::vector<std::string>{"game"});
    EXPECT_EQ(AudioLog::Labels(FeedbackKind::Music, FeedbackEvent::Action::Stop),
              std::vector<std::string>{"game"});
    const auto events = AudioLog::EventsSince(before);
    // The plays of "btn", "touch" and "game" and the one stop make four. ASSERT is needed because
    // the lines below index into the list.
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[1].player, "FX");
    EXPECT_EQ(events[1].position, (Vector3{1.0f, 0.0f, 2.0f}));
    EXPECT_FLOAT_EQ(events[1].intensity, 0.5f);
    // The given sequence number itself is excluded, so asking from the last event on yields
    // nothing.
    EXPECT_EQ(AudioLog::EventsSince(events.back().sequence).size(), 0u);
}

TEST_F(FeedbackPlayerTest, SwitchingThePlayerOffStopsItsTrack) {
    GameObject& object = GameObject::Create("Music");
    auto& music = object.AddComponent<FeedbackPlayer>(FeedbackKind::Music);
    Feedback& track = music.AddFeedback("game", true);
    track.PlayFeedbacks();
    // No StopFeedbacks call is made here: deactivating the object ends the track and records the
    // stop by itself.
    object.SetActive(false);
    EXPECT_FALSE(track.isPlaying());
    EXPECT_EQ(AudioLog::Labels(FeedbackKind::Music, FeedbackEvent::Action::Stop),
              std::vector<std::string>{"game"});
}

}  // namespace
}  // namespace platform
