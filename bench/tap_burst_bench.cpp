// Cost of a burst of taps handed to one frame: a tap script may put any number of taps at one time,
// and each tap on a piece selects or deselects it, which kills that piece's slices' tweens and starts
// new ones. The burst must cost in proportion to its taps (100 000 of them well under a second in a
// release build), not to the tweens that the burst itself has made.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "app/Session.h"
#include "content/AssetDatabase.h"
#include "content/Game.h"
#include "game/pieces/SO_PieceManager.h"
#include "platform/core/ListenerList.h"
#include "platform/core/ResetRegistry.h"
#include "platform/log/Log.h"
#include "platform/render/Camera.h"
#include "platform/storage/Application.h"

namespace {

namespace fs = std::filesystem;

#ifdef NDEBUG
constexpr int kTapsPerFrame = 100'000;
#else
// The sanitizer build only checks that the scenario still runs, at a size the test suite can wait for.
constexpr int kTapsPerFrame = 1'000;
#endif
// Frames until the first level is dealt and waits for its first touch.
constexpr int kSettleFrames = 60;

// A headless game at its first level, with the tutorials and prompts already seen (their steps would
// hold the taps), over a scratch data folder.
class BurstSession {
public:
    BurstSession() {
        platform::Log::SetStderrEnabled(false);
        platform::ResetRegistry::ResetAll();
        std::string pattern = (fs::temp_directory_path() / "slicefit-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            return;
        }
        dir_ = pattern;
        std::ofstream(fs::path(dir_) / "playerprefs.json")
            << R"({"tutorialShowed": {"type": "int", "value": "1"},)"
            << R"( "tutorialTrash": {"type": "int", "value": "1"},)"
            << R"( "tutorialHammer": {"type": "int", "value": "1"},)"
            << R"( "showedRate": {"type": "int", "value": "1"}})" << '\n';
        app::Options options;
        options.headless = true;
        options.startScene = content::kGameSceneBuildIndex;
        options.seed = 12345;
        options.dataDir = dir_;
        options.logLevel = platform::LogSeverity::Error;
        session_ = std::make_unique<app::Session>(options);
        for (int i = 0; i < kSettleFrames; ++i) {
            session_->Step(session_->FrameDelta());
        }
        // Every tap on a piece sounds "select", whether it selects or deselects.
        selects_ = session_->assets().game.OnFX.Register(std::function<void(const std::string&)>(
            [this](const std::string& label) { selected_ += label == "select" ? 1 : 0; }));
    }
    ~BurstSession() {
        selects_.Unregister();
        session_.reset();
        platform::ResetRegistry::ResetAll();
        platform::Application::Reset();
        if (!dir_.empty()) {
            std::error_code ignored;
            fs::remove_all(dir_, ignored);
        }
        platform::Log::SetStderrEnabled(true);
    }
    BurstSession(const BurstSession&) = delete;
    BurstSession& operator=(const BurstSession&) = delete;

    bool ok() const { return session_ != nullptr; }
    bool waitingForTouch() {
        return session_->assets().game.gameplayMachine.CurrentState() == "WAIT_TOUCH" &&
               session_->assets().game.InputOn.Value();
    }

    // Hands `taps` taps on the first piece slot to the next frame and runs it; its time.
    std::chrono::steady_clock::duration Burst(int taps) {
        const platform::Camera* camera = platform::Camera::main();
        const auto p = camera->WorldToScreenPoint(session_->assets().game.PositionsPieces[0]);
        for (int i = 0; i < taps; ++i) {
            session_->Press(p.x, p.y, false);
        }
        const auto start = std::chrono::steady_clock::now();
        session_->Step(session_->FrameDelta());
        return std::chrono::steady_clock::now() - start;
    }
    int64_t selected() const { return selected_; }

private:
    std::string dir_;
    std::unique_ptr<app::Session> session_;
    platform::Subscription selects_;
    int64_t selected_ = 0;
};

void BM_TapBurstOnAPiece(benchmark::State& state) {
    BurstSession game;
    if (!game.ok() || !game.waitingForTouch()) {
        state.SkipWithError("the game did not reach its first touch");
        return;
    }
    double worst = 0.0;
    int64_t frames = 0;
    for (auto _ : state) {
        const auto took = game.Burst(kTapsPerFrame);
        const double seconds = std::chrono::duration<double>(took).count();
        state.SetIterationTime(seconds);
        worst = std::max(worst, seconds);
        ++frames;
    }
    // An even number of taps (both sizes are even) leaves the piece as it was: deselected.
    if (game.selected() != frames * kTapsPerFrame || game::SO_PieceManager::IndexPiecePlaced != -1) {
        state.SkipWithError("not every tap selected or deselected the piece");
        return;
    }
    state.counters["taps_per_frame"] = kTapsPerFrame;
    state.counters["selects"] = static_cast<double>(game.selected());
    state.counters["worst_frame_s"] = worst;
}
BENCHMARK(BM_TapBurstOnAPiece)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
