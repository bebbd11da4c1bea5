#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/CommandLine.h"

namespace platform {
class Engine;
}

namespace content {
class AssetDatabase;
}

namespace app {

// One run of the game on its own engine: applies the options that set up the process (log
// level, data folder, settings file, seed), starts the game, and steps frames, handing the
// scripted taps to the input layer when their time comes. The headless runner, the window
// runner, the tests and the benchmarks all run the game through it, so they run the same game.
class Session {
public:
    explicit Session(const Options& options);
    ~Session();  // quits first if Quit() has not run
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    platform::Engine& engine() { return *engine_; }
    // The game's shared assets and managers (tests and benchmarks look at the game through them).
    content::AssetDatabase& assets() { return *assets_; }

    // One frame at the engine's target frame rate (30 frames a second when it sets none).
    double FrameDelta() const;
    // Hands over the scripted taps due by the end of this frame (time at or before
    // elapsed() + delta), then runs the frame.
    void Step(double delta);
    // A press at a screen point (the game's screen pixels: origin bottom left, y up), delivered
    // to the input layer at the next frame's input stage. Scripted taps are mouse clicks.
    void Press(float x, float y, bool touch);
    // Window focus: lost focus pauses the application, regained focus resumes it.
    void SetFocused(bool focused);
    // Application quit: the quit callbacks run once (preferences are flushed).
    void Quit();

    double elapsed() const { return elapsed_; }
    int64_t frames() const { return frames_; }
    // Scripted taps not yet delivered: not yet handed over, or handed over to a frame that stopped
    // before them (an interrupt).
    size_t pendingTaps() const { return taps_.size() - deliveredTaps(); }
    size_t deliveredTaps() const;
    size_t scriptedTaps() const { return taps_.size(); }
    // The game asked to end (Engine::Quit from inside a frame).
    bool quitRequested() const;

private:
    void StartGame(uint64_t seed, int startScene);

    std::unique_ptr<platform::Engine> engine_;
    // The game's shared assets; they outlive the engine's objects, which point into them.
    std::unique_ptr<content::AssetDatabase> assets_;
    // Headless without --realtime: the wall clock advances with the frames, so wall-clock timers
    // see the same time as the frame clock.
    bool steppedWallClock_ = false;
    bool utcStarted_ = false;  // --utc-start moved the wall clock
    std::vector<Tap> taps_;
    size_t nextTap_ = 0;
    double elapsed_ = 0.0;
    int64_t frames_ = 0;
    bool quit_ = false;
};

// How long a run lasts: a number of frames, or of seconds of run time, or until the window is
// closed. Headless without either: kSecondsAfterLastTap after the last scripted tap, or
// kDefaultHeadlessSeconds when there are no taps.
struct RunLength {
    std::optional<int64_t> frames;
    std::optional<double> seconds;

    static RunLength For(const Options& options);
    bool Reached(const Session& session) const;
};

// The line a headless run ends with on stdout, for scripts to read: the level, the score and the
// level's target, the gameplay machine's state, and the scripted taps delivered of those in the
// script, as "level 1 score 40/100 state WAIT_TOUCH taps 6/6". The words stay in this order; a
// state is one word.
std::string SummaryLine(Session& session);

}  // namespace app
