/*
 * Drives a PersistentTimer with simulated frames and a settable wall clock, and checks what it
 * stores, shows and reports. MakeTimer replaces the component while the preferences live on, so a
 * second call acts as a scene reload; Restart first reads the preferences back from their file, as
 * a new run would. StepFrames moves game time and wall clock together, whereas Clock::Advance and
 * Clock::Set move the wall clock alone, which is how closed or paused time is played. The count of
 * over events spans every timer a test makes, so the looping tests reset it for each case.
 */
#include "game/perks/PersistentTimer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "platform/core/Clock.h"
#include "platform/core/GameObject.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/storage/TextForms.h"
#include "platform/ui/Text.h"
#include "services/CV_Logs.h"
#include "tests/support/EngineFixture.h"

namespace game {
namespace {

using platform::GameObject;
using platform::PlayerPrefs;

constexpr const char* kStartKey = "Timer_StartTimeUndo";
constexpr const char* kEndKey = "Timer_EndTimeUndo";

// A perk button's cool-down of 600 s, with its label. Frames of 1 s keep long cool-downs short to
// play; the wall clock moves with them.
class PersistentTimerTest : public platform::test::EngineFixture {
protected:
    // A new load of the scene: a fresh component that restores itself as it wakes.
    PersistentTimer& MakeTimer() {
        // The old button goes first, so that two timers never answer for the same keys. The frame
        // has a length of 0 s, which lets the engine run without using up any of the cool-down
        // under test.
        if (timer != nullptr) {
            GameObject::Destroy(timer->gameObject());
            StepFrames(1, 0.0);
        }
        // The timer wakes when this scope closes on return, after its fields and the listener are
        // set. Without the scope it would wake inside AddComponent with no id, and an over event
        // raised while waking would go uncounted.
        platform::BuildScope scope;
        GameObject& button = GameObject::Create("Undo");
        label = &button.AddComponent<platform::Text>("");
        timer = &button.AddComponent<PersistentTimer>();
        timer->id = "Undo";
        timer->timerInSeconds = &seconds;
        timer->timerText = platform::Ref<platform::TextLabel>(*label);
        timer->OnTimerOver.AddListener([this] { ++over; });
        return *timer;
    }
    // A later run of the program: the preferences read back from their file.
    PersistentTimer& Restart() {
        PlayerPrefs::Reload();
        return MakeTimer();
    }
    void Seconds(int n) { StepFrames(n, 1.0); }
    static double Now() { return platform::Clock::UtcNow(); }
    // Text that does not parse gives -1.0, so a broken record shows up as a failed comparison with
    // a real time.
    static double Stored(const char* key) {
        return platform::TextForms::ParseDouble(PlayerPrefs::GetString(key)).value_or(-1.0);
    }
    // Takes raw text, so that a test can store what StartTimer would not write. Call it before
    // MakeTimer, because the record is read as the timer wakes.
    void StoreRecord(const std::string& start, const std::string& end) {
        PlayerPrefs::SetString(kStartKey, start);
        PlayerPrefs::SetString(kEndKey, end);
        PlayerPrefs::Save();
    }

    platform::IntVariable seconds{"timerInSeconds", 600};
    PersistentTimer* timer = nullptr;
    platform::Text* label = nullptr;
    // Calls of OnTimerOver since the test last set it to 0; MakeTimer leaves it alone.
    int over = 0;
};

TEST_F(PersistentTimerTest, AFirstRunIsIdleWithAnEmptyLabelAndNoEvent) {
    // Set before MakeTimer, since the line looked for below is logged while the timer wakes.
    cv::CV_Logs::debugLogs = true;
    PersistentTimer& t = MakeTimer();
    EXPECT_FALSE(t.IsTimerActive());
    EXPECT_EQ(label->text(), "");
    EXPECT_EQ(over, 0);
    EXPECT_TRUE(log().Contains("<color=white>Persistent Timer Undo:AWAKE: TIMER WAS NEVER ACTIVATE</color>"));
    engine().SetPaused(true);
    engine().SetPaused(false);
    EXPECT_EQ(over, 0) << "no keys, nothing to resume";
}

TEST_F(PersistentTimerTest, AStartedCoolDownIsStoredCountsDownOnTheWallClockAndEndsOnce) {
    PersistentTimer& t = MakeTimer();
    // No frame runs between this reading and StartTimer, so both see the same time and the stored
    // text can be compared exactly.
    const double start = Now();
    t.StartTimer();
    EXPECT_TRUE(t.IsTimerActive());
    EXPECT_EQ(label->text(), "00:10:00");
    EXPECT_EQ(t.remainingSeconds, 600);
    // Written at once, in the locale-free text form, and saved to the file.
    PlayerPrefs::Reload();
    EXPECT_EQ(PlayerPrefs::GetString(kStartKey), platform::TextForms::Double(start));
    EXPECT_DOUBLE_EQ(Stored(kEndKey), start + 600.0);

    // 600 - 61 = 539 s, which is 8 min 59 s.
    Seconds(61);
    EXPECT_EQ(label->text(), "00:08:59");
    // 599 s in all: one second is left, so the timer must still run.
    Seconds(538);
    EXPECT_TRUE(t.IsTimerActive());
    EXPECT_EQ(over, 0);
    // 601 s in all, one past the end, so the check does not hang on which frame handles the exact
    // end.
    Seconds(2);
    EXPECT_FALSE(t.IsTimerActive());
    EXPECT_EQ(label->text(), "");
    EXPECT_EQ(over, 1);
    Seconds(100);
    EXPECT_EQ(over, 1);
}

TEST_F(PersistentTimerTest, TheLabelIsRefreshedAtMostOnceASecondOfGameTime) {
    PersistentTimer& t = MakeTimer();
    t.StartTimer();
    // A text the timer would not write: as long as it stays, no refresh has happened.
    label->SetText("untouched");
    StepFrames(3, 0.3);  // 0.9 s
    EXPECT_EQ(label->text(), "untouched");
    // 600 - 1.2 = 598.8 s, cut to 598, which reads 9 min 58 s.
    StepFrames(1, 0.3);  // 1.2 s: refreshed, from the wall clock
    EXPECT_EQ(label->text(), "00:09:58");
    label->SetText("untouched");
    StepFrames(3, 0.3);  // 2.1 s: within a second of the last refresh
    EXPECT_EQ(label->text(), "untouched");
    // 2.4 s, which is 1.2 s after the last refresh: 597.6 s are left, shown as 597.
    StepFrames(1, 0.3);
    EXPECT_EQ(label->text(), "00:09:57");
}

TEST_F(PersistentTimerTest, ACreationFindsTheStoredCoolDownRunningOrOver) {
    struct Case {
        const char* name;
        double closedFor;  // seconds between the first run's end and the next start
        bool running;
        const char* label;
        int overAtCreation;
    };
    const Case cases[] = {
        {"resumed with the wall-clock remainder", 100.0, true, "00:08:20", 0},
        {"ended while closed", 700.0, false, "", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without keys the first MakeTimer of a case stays idle, so over is still 0 when the
        // cool-down starts.
        PlayerPrefs::DeleteAll();
        over = 0;
        MakeTimer().StartTimer();
        // Only the wall clock moves, with no frames, as it does while the program is closed. After
        // 100 s there are 500 s left, or 8 min 20 s; 700 s is past the end.
        platform::Clock::Advance(c.closedFor);
        PersistentTimer& t = Restart();
        EXPECT_EQ(t.IsTimerActive(), c.running);
        EXPECT_EQ(label->text(), c.label);
        EXPECT_EQ(over, c.overAtCreation);
        // In the resumed case one of the 500 s is left after this step, and the next two seconds
        // cross the end. In the other case neither step may raise a second event.
        Seconds(499);
        EXPECT_EQ(over, c.overAtCreation);
        Seconds(2);
        EXPECT_EQ(over, 1) << "over once, either way";
        EXPECT_FALSE(t.IsTimerActive());
    }
    // Once run, the keys stay: every later start finds the timer over and says so once.
    Restart();
    // The last case left the count at 1, and this creation adds one.
    EXPECT_EQ(over, 2);
}

TEST_F(PersistentTimerTest, ReturningFromPauseTakesTheWallClockTimeAway) {
    struct Case {
        const char* name;
        double pausedFor;
        bool running;
        std::int32_t remaining;
    };
    // The remainder is 600 - 200 = 400, or 600 - 700 = -100: an overshoot stays negative in
    // remainingSeconds and is not clamped to 0.
    const Case cases[] = {
        {"shorter than the remainder", 200.0, true, 400},
        {"longer than the remainder", 700.0, false, -100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PersistentTimer& t = MakeTimer();
        over = 0;  // the previous case's keys report over as the timer wakes
        t.StartTimer();
        engine().SetPaused(true);
        platform::Clock::Advance(c.pausedFor);
        engine().SetPaused(false);
        EXPECT_EQ(t.IsTimerActive(), c.running);
        EXPECT_EQ(t.remainingSeconds, c.remaining);
        EXPECT_EQ(over, c.running ? 0 : 1);
        if (c.running) {
            EXPECT_EQ(label->text(), "00:06:40");
            Seconds(399);
            EXPECT_EQ(over, 0) << "the countdown runs on the remainder, not the whole cool-down";
            Seconds(2);
        }
        // Longer than a whole cool-down, so a countdown left running after the end would show up
        // as a second event.
        Seconds(700);
        EXPECT_EQ(over, 1);
        EXPECT_EQ(label->text(), "");
    }
}

TEST_F(PersistentTimerTest, StopTimerWhileIdleStillMovesTheEndAndReportsOver) {
    PersistentTimer& t = MakeTimer();
    // With no cool-down running, the start key stays unwritten while the end becomes the current
    // time.
    t.StopTimer();
    EXPECT_EQ(over, 1);
    EXPECT_FALSE(PlayerPrefs::HasKey(kStartKey));
    EXPECT_DOUBLE_EQ(Stored(kEndKey), Now());

    // Stopping a running one ends it for good.
    t.StartTimer();
    // The end was stored as start + 600; stopping after 10 s has to pull it in to start + 10 and
    // leave the start as it was.
    Seconds(10);
    const double started = Stored(kStartKey);
    t.StopTimer();
    EXPECT_EQ(over, 2);
    EXPECT_EQ(label->text(), "");
    EXPECT_DOUBLE_EQ(Stored(kStartKey), started);
    EXPECT_DOUBLE_EQ(Stored(kEndKey), Now());
    // Runs past the original end at 600 s, where a countdown that was still alive would report
    // again.
    Seconds(700);
    EXPECT_EQ(over, 2);
}

TEST_F(PersistentTimerTest, SecondsToHMSShowsTheDayPart) {
    struct Case {
        int seconds;
        const char* text;
    };
    // Whole days are dropped and only the time within the day is shown: 90061 = 86400 + 3661 reads
    // like 3661. The largest int is 24855 days and 11647 s, hence 03:14:07. Negative input shows
    // as zero.
    const Case cases[] = {
        {-5, "00:00:00"},   {0, "00:00:00"},     {59, "00:00:59"},
        {3661, "01:01:01"}, {90061, "01:01:01"}, {std::numeric_limits<int>::max(), "03:14:07"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PersistentTimer::SecondsToHMS(c.seconds), c.text) << c.seconds;
    }
}

TEST_F(PersistentTimerTest, WholeSecondsTruncateAndSaturateAt32Bits) {
    struct Case {
        double seconds;
        std::int32_t whole;
    };
    // The fraction is cut toward zero, so -2.9 gives -2 and not -3. C++ leaves the conversion of
    // NaN or of an out-of-range double to an integer undefined, so those inputs need fixed
    // answers: 0 for NaN, the nearest limit for the others.
    const Case cases[] = {
        {2.9, 2},
        {-2.9, -2},
        {1e12, std::numeric_limits<std::int32_t>::max()},
        {-1e12, std::numeric_limits<std::int32_t>::min()},
        {std::numeric_limits<double>::quiet_NaN(), 0},
        {std::numeric_limits<double>::infinity(), std::numeric_limits<std::int32_t>::max()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PersistentTimer::WholeSeconds(c.seconds), c.whole) << c.seconds;
    }

    // A stored end far beyond 32 bits of seconds counts down from the largest 32-bit value.
    StoreRecord(platform::TextForms::Double(Now() - 1.0), platform::TextForms::Double(Now() + 1e12));
    // The stored start lies 1 s in the past, so the record does not look like one left by a clock
    // set back, which would be re-anchored.
    PersistentTimer& t = MakeTimer();
    EXPECT_TRUE(t.IsTimerActive());
    EXPECT_EQ(t.remainingSeconds, std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(label->text(), "03:14:07");
}

TEST_F(PersistentTimerTest, AWallClockSetBackNeverLengthensTheCoolDown) {
    struct Case {
        const char* name;
        bool atCreation;  // else on return from pause
    };
    for (const Case& c : {Case{"at creation", true}, Case{"on return from pause", false}}) {
        SCOPED_TRACE(c.name);
        PlayerPrefs::DeleteAll();
        over = 0;
        // The returned reference is not kept, because Restart destroys this timer; the checks
        // below go through the member.
        MakeTimer().StartTimer();
        Seconds(100);
        // This is 3500 s before the start. Measured against the old end, 600 - 100 + 3600 = 4100 s
        // would remain.
        const double backTo = Now() - 3600.0;
        if (c.atCreation) {
            platform::Clock::Set(backTo);
            Restart();
        } else {
            engine().SetPaused(true);
            platform::Clock::Set(backTo);
            engine().SetPaused(false);
        }
        // At most one whole cool-down from now, and the record re-anchored so that the next start
        // agrees.
        EXPECT_TRUE(timer->IsTimerActive());
        EXPECT_EQ(timer->remainingSeconds, 600);
        EXPECT_EQ(label->text(), "00:10:00");
        // Dropping the values in memory proves that the re-anchored record was saved to the file.
        PlayerPrefs::Reload();
        EXPECT_DOUBLE_EQ(Stored(kStartKey), backTo);
        EXPECT_DOUBLE_EQ(Stored(kEndKey), backTo + 600.0);
        Seconds(601);
        EXPECT_EQ(over, 1);
        EXPECT_FALSE(timer->IsTimerActive());
    }
}

TEST_F(PersistentTimerTest, AStoredTimeThatDoesNotReadBackCountsAsOver) {
    // A value that does read back, so in each pair the other half is what spoils the record.
    const std::string good = platform::TextForms::Double(Now() + 300.0);
    struct Case {
        std::string start;
        std::string end;
    };
    const Case cases[] = {
        {good, "abc"}, {"", good},         {good, "1700000300,5"},  // a decimal comma
        {good, "NaN"}, {good, "Infinity"}, {"-Infinity", good},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start + " / " + c.end);
        over = 0;
        log().Clear();
        // Replaces the record that the previous case's StartTimer left behind.
        StoreRecord(c.start, c.end);
        PersistentTimer& t = MakeTimer();
        EXPECT_FALSE(t.IsTimerActive());
        EXPECT_EQ(label->text(), "");
        EXPECT_EQ(over, 1);
        EXPECT_EQ(log().Count(platform::LogSeverity::Warning), 1u);
        EXPECT_TRUE(log().Contains(platform::LogSeverity::Warning, "Persistent Timer Undo:"));
        Seconds(400);
        EXPECT_EQ(over, 1);
        // A new start writes a sound record.
        t.StartTimer();
        EXPECT_TRUE(t.IsTimerActive());
        EXPECT_EQ(label->text(), "00:10:00");
    }
}

}  // namespace
}  // namespace game
