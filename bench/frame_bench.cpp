// Cost of a frame of the game while it is played: the logic of level after level played by taps
// (headless, no drawing), and the drawing of such a level's frames with the software renderer
// under SDL's offscreen driver.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/Session.h"
#include "content/AssetDatabase.h"
#include "content/Game.h"
#include "game/board/ContainerSlices.h"
#include "platform/core/Transform.h"
#include "platform/log/Log.h"
#include "platform/render/Camera.h"
#include "platform/storage/Application.h"
#include "platform/ui/Button.h"

#ifdef SLICEFIT_HAS_WINDOW
#include "platform/frontend/SceneDrawer.h"
#include "platform/frontend/Window.h"
#endif

namespace {

namespace fs = std::filesystem;

constexpr double kFrameBudgetSeconds = 1.0 / 30.0;
// Frames the scripted player waits between two taps, as a quick player would: a bit under half
// a second.
constexpr int kFramesPerTap = 12;

// A headless session over a scratch data folder, with the log kept off stderr, and a player that
// plays it: when the game waits for a touch, it taps a piece that fits and then the container it
// fits; at a level's end it presses continue (won) or retry (lost) as soon as the button is up.
class PlayedSession {
public:
    PlayedSession() {
        platform::Log::SetStderrEnabled(false);
        std::string pattern = (fs::temp_directory_path() / "slicefit-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) {
            dir_ = pattern;
        }
        app::Options options;
        options.headless = true;
        options.seed = 12345;
        options.dataDir = dir_;
        options.logLevel = platform::LogSeverity::Error;
        session_ = std::make_unique<app::Session>(options);
        for (int i = 0; i < 30; ++i) {  // the level is dealt and waits for its first touch
            session_->Step(session_->FrameDelta());
        }
    }
    ~PlayedSession() {
        session_.reset();
        platform::Application::Reset();
        if (!dir_.empty()) {
            std::error_code ignored;
            fs::remove_all(dir_, ignored);
        }
        platform::Log::SetStderrEnabled(true);
    }
    PlayedSession(const PlayedSession&) = delete;
    PlayedSession& operator=(const PlayedSession&) = delete;

    bool ok() const { return !dir_.empty(); }

    // One frame of play: the player's tap when one is due, then the frame.
    void Step() {
        Play();
        session_->Step(session_->FrameDelta());
        ++frames_;
        if (State() == "FINISH") {
            ++finishedFrames_;
        }
    }

    int64_t levels() const { return levels_; }
    int64_t taps() const { return taps_; }
    // The share of the frames spent on a level's end screen.
    double idleShare() const {
        return frames_ > 0 ? static_cast<double>(finishedFrames_) / static_cast<double>(frames_) : 0.0;
    }

private:
    const std::string& State() { return session_->assets().game.gameplayMachine.CurrentState(); }

    void Play() {
        content::GameAssets& db = session_->assets().game;
        if (State() == "FINISH") {
            pendingContainer_.reset();
            if (platform::Button* next = EndScreenButton();
                next != nullptr && ++finishWait_ >= kFramesPerTap) {
                finishWait_ = 0;
                ++levels_;
                next->Tap();
            }
            return;
        }
        if (++sinceTap_ < kFramesPerTap || State() != "WAIT_TOUCH" || !db.InputOn.Value()) {
            return;
        }
        sinceTap_ = 0;
        if (pendingContainer_) {
            Tap(ContainerPosition(*pendingContainer_));
            pendingContainer_.reset();
            return;
        }
        const auto& containers = db.boardManager.containerList;
        for (size_t slot = 0; slot < db.pieces.size(); ++slot) {
            if (db.pieces[slot].Count() == 0) {
                continue;
            }
            for (size_t c = 0; c < containers.size(); ++c) {
                const game::ContainerSlices* container = containers[c].get();
                if (container != nullptr && container->CanRecivePiece(&db.pieces[slot])) {
                    Tap(db.PositionsPieces[slot]);
                    pendingContainer_ = c;
                    return;
                }
            }
        }
        // Nothing fits: the game finds that out itself after the last placement; a tap on a
        // piece that fits nowhere shows the refusal.
        Tap(db.PositionsPieces[0]);
    }

    // The button that leaves the level's end: continue on the win screen, retry on the lose
    // screen; none while the screen is still coming up.
    platform::Button* EndScreenButton() {
        const game::SO_FinishGameManager& end = session_->assets().meta.finishGameManager;
        if (platform::GameObject* next = end.buttonWinContinue.get();
            next != nullptr && next->activeInHierarchy()) {
            return next->GetComponent<platform::Button>();
        }
        if (platform::GameObject* lose = end.lose.get(); lose != nullptr && lose->activeInHierarchy()) {
            for (platform::Button* button : lose->GetComponentsInChildren<platform::Button>()) {
                if (button->gameObject().name() == "ButtonRetry") {
                    return button;
                }
            }
        }
        return nullptr;
    }

    platform::Vector3 ContainerPosition(size_t index) {
        const auto& containers = session_->assets().game.boardManager.containerList;
        const game::ContainerSlices* c = index < containers.size() ? containers[index].get() : nullptr;
        return c != nullptr ? c->transform().position() : platform::Vector3{};
    }

    void Tap(platform::Vector3 world) {
        const platform::Camera* camera = platform::Camera::main();
        if (camera == nullptr) {
            return;
        }
        const auto p = camera->WorldToScreenPoint(world);
        session_->Press(p.x, p.y, false);
        ++taps_;
    }

    std::string dir_;
    std::unique_ptr<app::Session> session_;
    std::optional<size_t> pendingContainer_;
    int sinceTap_ = 0;
    int finishWait_ = 0;
    int64_t frames_ = 0;
    int64_t finishedFrames_ = 0;
    int64_t levels_ = 0;
    int64_t taps_ = 0;
};

void ReportPlay(benchmark::State& state, const PlayedSession& play) {
    state.counters["levels"] = static_cast<double>(play.levels());
    state.counters["taps"] = static_cast<double>(play.taps());
    state.counters["idle_pct"] = play.idleShare() * 100.0;
}

// Frame times in milliseconds: median, 99th percentile and worst, besides the mean that the
// library reports.
void ReportPercentiles(benchmark::State& state, std::vector<double> ms) {
    if (ms.empty()) {
        return;
    }
    std::sort(ms.begin(), ms.end());
    auto at = [&](double q) {
        const size_t i = std::min(ms.size() - 1, static_cast<size_t>(q * static_cast<double>(ms.size() - 1)));
        return ms[i];
    };
    state.counters["p50_ms"] = at(0.5);
    state.counters["p99_ms"] = at(0.99);
    state.counters["max_ms"] = ms.back();
    state.counters["budget_pct"] = at(0.5) / (kFrameBudgetSeconds * 1000.0) * 100.0;
}

double Milliseconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

void BM_LogicFrameOfPlayedLevels(benchmark::State& state) {
    PlayedSession play;
    if (!play.ok()) {
        state.SkipWithError("cannot make a scratch data folder");
        return;
    }
    std::vector<double> ms;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        play.Step();
        ms.push_back(Milliseconds(std::chrono::steady_clock::now() - start));
    }
    ReportPlay(state, play);
    ReportPercentiles(state, std::move(ms));
}
BENCHMARK(BM_LogicFrameOfPlayedLevels)->Unit(benchmark::kMicrosecond);

#ifdef SLICEFIT_HAS_WINDOW
// The drawing alone (scene drawer and present) of the frames of played levels: each iteration
// plays one frame untimed, then draws it.
void BM_RenderedFrameOfPlayedLevels(benchmark::State& state) {
    PlayedSession play;
    if (!play.ok()) {
        state.SkipWithError("cannot make a scratch data folder");
        return;
    }
    platform::WindowOptions options;
    options.offscreen = true;
    std::string error;
    auto window = platform::Window::Open(options, &error);
    if (window == nullptr) {
        state.SkipWithError(error.c_str());
        return;
    }
    std::vector<double> ms;
    for (auto _ : state) {
        play.Step();
        const auto start = std::chrono::steady_clock::now();
        platform::SceneDrawer::Draw(*window, window->logicalWidth(), window->logicalHeight());
        window->Present();
        const auto took = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(std::chrono::duration<double>(took).count());
        ms.push_back(Milliseconds(took));
    }
    ReportPlay(state, play);
    ReportPercentiles(state, std::move(ms));
}
BENCHMARK(BM_RenderedFrameOfPlayedLevels)->UseManualTime()->Unit(benchmark::kMillisecond);
#endif

}  // namespace
