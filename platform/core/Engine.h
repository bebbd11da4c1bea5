#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace platform {

namespace detail {
struct EngineState;
}

// The frame stages that modules above the core hook into.
enum class Stage { Input, Render, EndOfFrame };

// The engine: objects, components, scenes, clocks, timing. One current instance at a time
// (Engine::Get()), made by the app or the test fixture; destroying it destroys every object
// (OnDisable, OnDestroy), drops every routine, tween and delayed call, and clears the current
// instance, so a new Engine starts clean.
//
// The thread that creates the engine is its main thread, and all game, mediation and service logic
// runs there: objects, components, weak handles, channel raises, shared variables, delayed calls,
// routines, tweens, scene events and preferences are main-thread only, checked in debug builds
// (MainThread.h). Other threads reach the main thread only through the main-thread dispatcher,
// which the app creates at start-up before any SDK starts.
class Engine {
public:
    using HandlerId = std::uint64_t;

    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The current engine; throws std::logic_error when there is none.
    static Engine& Get();
    static Engine* Current();

    // One frame, realDelta seconds of real time after the previous one (negative counts as 0):
    //  1. clocks advance, frameCount + 1
    //  2. Input stage hooks
    //  3. Start of components that are active and enabled and have not started
    //  4. Update of started, active and enabled components, in creation order
    //  5. resumption of timed routines whose wait is over
    //  6. tweens and delayed calls
    //  7. scene-load progress and activation
    //  8. Render stage hooks
    //  9. deferred destroys
    // 10. EndOfFrame stage hooks (what the frame changed is final by now)
    // Not re-entrant: called from inside a frame it throws std::logic_error.
    void Frame(double realDelta);
    bool inFrame() const;

    // Hooks run in the order added; a throwing hook is logged and the frame goes on.
    HandlerId AddStageHook(Stage stage, std::function<void()> hook);
    void RemoveStageHook(HandlerId id);

    // Application pause: OnApplicationPause(paused) to every woken component of an active object,
    // then the pause handlers. Repeating the current state does nothing. Frames still step while
    // paused; the real clock keeps running, the time since launch does not.
    void SetPaused(bool paused);
    bool paused() const;
    HandlerId AddPauseHandler(std::function<void(bool)> handler);

    // Application quit: OnApplicationQuit to every woken component of an active object, then the quit
    // handlers; once only. The app ends its loop when quitRequested().
    void Quit();
    bool quitRequested() const;
    HandlerId AddQuitHandler(std::function<void()> handler);
    void RemoveHandler(HandlerId id);  // a pause or quit handler

    // Frame pacing settings, read by the window front end. -1: the platform default.
    void SetTargetFrameRate(int framesPerSecond);
    int targetFrameRate() const;
    // Vertical sync: 0 off, n: one frame every n screen refreshes.
    void SetVSync(int vSyncCount);
    int vSyncCount() const;

    detail::EngineState& state() { return *state_; }

private:
    std::unique_ptr<detail::EngineState> state_;
};

}  // namespace platform
