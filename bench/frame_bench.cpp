// Cost of a frame of the game: the logic of a played level (headless, taps, no drawing) and one
// frame drawn with the software renderer under SDL's offscreen driver.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/Session.h"
#include "content/AssetDatabase.h"
#include "content/game/BoardLayout.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/log/Log.h"
#include "platform/render/Camera.h"
#include "platform/storage/Application.h"

#ifdef SLICEFIT_HAS_WINDOW
#include "platform/frontend/SceneDrawer.h"
#include "platform/frontend/Window.h"
#endif

namespace {

namespace fs = std::filesystem;

constexpr double kFrameBudgetSeconds = 1.0 / 30.0;
// Frames between two taps of the scripted player: a tap every half second.
constexpr int kFramesPerTap = 15;

// A headless session over a scratch data folder, with the log kept off stderr.
class BenchSession {
public:
    BenchSession() {
        platform::Log::SetStderrEnabled(false);
        std::string pattern = (fs::temp_directory_path() / "slicefit-bench-XXXXXX").string();
        dir_ = mkdtemp(pattern.data()) != nullptr ? pattern : fs::temp_directory_path().string();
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
    ~BenchSession() {
        session_.reset();
        platform::Application::Reset();
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
        platform::Log::SetStderrEnabled(true);
    }

    app::Session& session() { return *session_; }

    // A player's taps: a piece slot, then a container, slot after slot, over every container, so
    // that pieces are selected, placed or refused and full containers burst.
    std::vector<platform::Vector2> PlayerTaps() {
        std::vector<platform::Vector2> taps;
        const platform::Camera* camera = platform::Camera::main();
        if (camera == nullptr) {
            return taps;
        }
        auto screen = [&](platform::Vector3 world) {
            const auto p = camera->WorldToScreenPoint(world);
            return platform::Vector2{p.x, p.y};
        };
        const auto& slots = session_->assets().game.PositionsPieces;
        const auto& board = content::BoardLayout();
        if (slots.Count() == 0 || board.empty()) {
            return taps;
        }
        for (size_t move = 0; move < slots.Count() * board.size(); ++move) {
            taps.push_back(screen(slots[move % slots.Count()]));
            taps.push_back(screen(board[(move * 5 + move / slots.Count()) % board.size()].position));
        }
        return taps;
    }

private:
    std::string dir_;
    std::unique_ptr<app::Session> session_;
};

// The share of the 30 fps frame budget that one frame took, in percent (wall time).
class BudgetShare {
public:
    explicit BudgetShare(benchmark::State& state) : state_(state), start_(std::chrono::steady_clock::now()) {}
    ~BudgetShare() {
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
        const double perFrame =
            state_.iterations() > 0 ? seconds / static_cast<double>(state_.iterations()) : 0.0;
        state_.counters["budget_pct"] = perFrame / kFrameBudgetSeconds * 100.0;
    }

private:
    benchmark::State& state_;
    std::chrono::steady_clock::time_point start_;
};

void BM_LogicFrameOfAPlayedLevel(benchmark::State& state) {
    BenchSession bench;
    app::Session& session = bench.session();
    const auto points = bench.PlayerTaps();
    size_t nextPoint = 0;
    int64_t frame = 0;
    BudgetShare share(state);
    for (auto _ : state) {
        if (!points.empty() && frame++ % kFramesPerTap == 0) {
            const auto p = points[nextPoint++ % points.size()];
            session.Press(p.x, p.y, false);
        }
        session.Step(session.FrameDelta());
    }
    state.SetLabel(std::to_string(points.size()) + " taps, one every " + std::to_string(kFramesPerTap) +
                   " frames, repeated");
}
BENCHMARK(BM_LogicFrameOfAPlayedLevel)->Unit(benchmark::kMicrosecond);

#ifdef SLICEFIT_HAS_WINDOW
void BM_RenderedFrameSoftwareOffscreen(benchmark::State& state) {
    BenchSession bench;
    platform::WindowOptions options;
    options.offscreen = true;
    std::string error;
    auto window = platform::Window::Open(options, &error);
    if (window == nullptr) {
        state.SkipWithError(error.c_str());
        return;
    }
    BudgetShare share(state);
    for (auto _ : state) {
        platform::SceneDrawer::Draw(*window, window->logicalWidth(), window->logicalHeight());
        window->Present();
    }
}
BENCHMARK(BM_RenderedFrameSoftwareOffscreen)->Unit(benchmark::kMillisecond);
#endif

}  // namespace
