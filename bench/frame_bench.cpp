// Cost of a frame of the game while it is played: the logic of level after level played by taps
// (headless, no drawing), and the drawing of such a level's frames with the software renderer
// under SDL's offscreen driver. The session is the program's own, so the ad mediation runs in it
// as it does in the program: it starts at its first frame, initialises both simulated SDKs one
// after the other, fills the buffers and shows the banner, with the SDK harness stepped at each
// frame's input stage. The logic frames are timed on the main thread, including its waits for
// the SDK threads' answers.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "app/Session.h"
#include "content/AssetDatabase.h"
#include "content/Game.h"
#include "game/board/ContainerSlices.h"
#include "mediation/AdPriorityManager.h"
#include "mediation/Status.h"
#include "platform/core/ResetRegistry.h"
#include "platform/core/Transform.h"
#include "platform/log/Log.h"
#include "platform/render/Camera.h"
#include "platform/sdk/ads/OnScreenAds.h"
#include "platform/sdk/firebase/FirebaseRemoteConfig.h"
#include "platform/sdk/levelplay/LevelPlay.h"
#include "platform/sdk/max/MaxSdk.h"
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
// The logic budget of one frame with the mediation running.
constexpr double kLogicFrameBudgetMicroseconds = 100.0;
// The mediation's start-up takes a few seconds of SDK latency; past this it has failed.
constexpr int kAdStartUpFrameLimit = 60 * 30;
// A player with nothing to tap for this long is stuck, and its frames would measure an idle game.
constexpr int kStuckFrames = 60 * 30;

// The mediation's start-up is over: both SDKs initialised through the chain, an ad of each SDK
// in both buffers, and the banner strip on screen.
bool AdsRunning() {
    using vora::AdPriorityManager;
    using vora::VORA_SDKs;
    using vora::VORA_Type;
    if (!vora::Status::Initialized() || !platform::sdk::max::MaxSdk::IsInitialized() ||
        !platform::sdk::levelplay::LevelPlay::IsInitialized()) {
        return false;
    }
    for (const VORA_Type type : {VORA_Type::INTERSTITIAL, VORA_Type::REWARDED_VIDEO}) {
        for (const VORA_SDKs sdk : {VORA_SDKs::MAX, VORA_SDKs::LEVELPLAY}) {
            if (!AdPriorityManager::ContainsAdWithSDK(type, sdk)) {
                return false;
            }
        }
    }
    return !platform::sdk::OnScreenAds::Banners().empty();
}

// The trash and hammer introductions wait for a tap on a perk button, and the rating prompt at the
// second level for a tap on its own buttons, none of which the scripted player gives; a player who
// has seen them plays on. The first level's guided steps stay: the player's taps go through them.
bool StorePromptsSeen(const fs::path& dataDir) {
    std::ofstream out(dataDir / "playerprefs.json");
    out << R"({"tutorialTrash": {"type": "int", "value": "1"},)"
        << R"( "tutorialHammer": {"type": "int", "value": "1"},)"
        << R"( "showedRate": {"type": "int", "value": "1"}})" << '\n';
    return static_cast<bool>(out);
}

// The server's values: the simulation's own with interstitials from the first level on (the built-in
// gate is the third), so that the mediation runs whole, both buffers filled, from the first level.
nlohmann::json ServerValues() {
    nlohmann::json values = platform::sdk::firebase::DefaultServerValues();
    values["LevelAdsActivation"] = 1;
    return {{"sdk.firebase", {{"remoteConfig", {{"serverValues", values}}}}}};
}

// A headless session over a scratch data folder, with the log kept off stderr, and a player that
// plays it: when the game waits for a touch, it taps a piece that fits and then the container it
// fits; at a level's end it presses continue (won) or retry (lost) as soon as the button is up.
class PlayedSession {
public:
    // settleFrames: frames stepped before the first timed one (the level is dealt and waits for
    // its first touch after 30).
    explicit PlayedSession(int settleFrames = 30) {
        platform::Log::SetStderrEnabled(false);
        // Each session starts from the process-wide state of a fresh process (the mediation's
        // status and buffers, the SDKs' records), whatever an earlier benchmark left.
        platform::ResetRegistry::ResetAll();
        // No session without a folder of its own: it would write into the player's data folder.
        std::string pattern = (fs::temp_directory_path() / "slicefit-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            return;
        }
        dir_ = pattern;
        if (!StorePromptsSeen(dir_)) {
            return;
        }
        app::Options options;
        options.headless = true;
        options.startScene = content::kGameSceneBuildIndex;
        options.seed = 12345;
        options.dataDir = dir_;
        options.logLevel = platform::LogSeverity::Error;
        options.settings = ServerValues();
        session_ = std::make_unique<app::Session>(options);
        for (int i = 0; i < settleFrames; ++i) {
            Frame();
        }
    }

    ~PlayedSession() {
        session_.reset();
        platform::ResetRegistry::ResetAll();
        platform::Application::Reset();
        if (!dir_.empty()) {
            std::error_code ignored;
            fs::remove_all(dir_, ignored);
        }
        platform::Log::SetStderrEnabled(true);
    }
    PlayedSession(const PlayedSession&) = delete;
    PlayedSession& operator=(const PlayedSession&) = delete;

    // A session runs over its own scratch folder; without one there is none.
    bool ok() const { return session_ != nullptr; }

    // Steps frames, untimed and without taps, until the mediation's start-up is over; false when
    // it is not over after kAdStartUpFrameLimit frames.
    bool WaitForAds() {
        for (int i = 0; i < kAdStartUpFrameLimit; ++i) {
            if (AdsRunning()) {
                return true;
            }
            Frame();
        }
        return AdsRunning();
    }

    // The frame alone, with no tap; returns its main-thread time.
    std::chrono::steady_clock::duration Frame() {
        const auto start = std::chrono::steady_clock::now();
        session_->Step(session_->FrameDelta());
        return std::chrono::steady_clock::now() - start;
    }

    // One frame of play: the player's tap when one is due, then the frame; returns the frame's
    // main-thread time (the player's choice of tap is not the game's).
    std::chrono::steady_clock::duration Step() {
        Play();
        const auto took = Frame();
        ++frames_;
        if (State() == "FINISH") {
            ++finishedFrames_;
        }
        return took;
    }

    // The player has found nothing to tap for kStuckFrames frames.
    bool stuck() const { return idleFrames_ >= kStuckFrames; }
    std::string where() {
        return "state " + State() + (session_->assets().game.InputOn.Value() ? "" : ", input off");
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
        const int64_t before = taps_ + levels_;
        PlayOnce();
        idleFrames_ = taps_ + levels_ == before ? idleFrames_ + 1 : 0;
    }

    void PlayOnce() {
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
    int idleFrames_ = 0;
};

void ReportPlay(benchmark::State& state, const PlayedSession& play) {
    state.counters["levels"] = static_cast<double>(play.levels());
    state.counters["taps"] = static_cast<double>(play.taps());
    state.counters["idle_pct"] = play.idleShare() * 100.0;
}

double Milliseconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

double Microseconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double, std::micro>(d).count();
}

double Quantile(const std::vector<double>& sorted, double q) {
    const size_t i =
        std::min(sorted.size() - 1, static_cast<size_t>(q * static_cast<double>(sorted.size() - 1)));
    return sorted[i];
}

// Logic frame times in microseconds: median, 99th percentile and worst, besides the mean that the
// library reports, and the share of frames over the logic budget.
void ReportLogicFrames(benchmark::State& state, std::vector<double> us) {
    if (us.empty()) {
        return;
    }
    std::sort(us.begin(), us.end());
    state.counters["p50_us"] = Quantile(us, 0.5);
    state.counters["p99_us"] = Quantile(us, 0.99);
    state.counters["max_us"] = us.back();
    const auto over = us.end() - std::upper_bound(us.begin(), us.end(), kLogicFrameBudgetMicroseconds);
    state.counters["over_100us_pct"] = static_cast<double>(over) / static_cast<double>(us.size()) * 100.0;
}

// Drawn frame times in milliseconds: median, 99th percentile and worst, and the median's share of
// a frame at 30 frames a second.
void ReportDrawnFrames(benchmark::State& state, std::vector<double> ms) {
    if (ms.empty()) {
        return;
    }
    std::sort(ms.begin(), ms.end());
    state.counters["p50_ms"] = Quantile(ms, 0.5);
    state.counters["p99_ms"] = Quantile(ms, 0.99);
    state.counters["max_ms"] = ms.back();
    state.counters["budget_pct"] = Quantile(ms, 0.5) / (kFrameBudgetSeconds * 1000.0) * 100.0;
}

// Plays one frame an iteration and times it; a stuck player ends the run with an error, since its
// frames would no longer be those of played levels.
void TimePlayedFrames(benchmark::State& state, PlayedSession& play) {
    std::vector<double> us;
    for (auto _ : state) {
        us.push_back(Microseconds(play.Step()));
        if (play.stuck()) {
            state.SkipWithError(("the scripted player is stuck (" + play.where() + ")").c_str());
            break;
        }
    }
    ReportPlay(state, play);
    ReportLogicFrames(state, std::move(us));
}

// From the level's first touch on; the mediation's start-up (a few seconds of SDK latency) falls
// into the first timed frames.
void BM_LogicFrameOfPlayedLevels(benchmark::State& state) {
    PlayedSession play;
    if (!play.ok()) {
        state.SkipWithError("cannot make a scratch data folder");
        return;
    }
    TimePlayedFrames(state, play);
}
BENCHMARK(BM_LogicFrameOfPlayedLevels)->Unit(benchmark::kMicrosecond);

// Past the mediation's start-up: both SDKs initialised, the buffers full, the banner on screen;
// every timed frame steps the SDK harness with the mediation live.
void BM_LogicFrameOfPlayedLevelsWithAdsRunning(benchmark::State& state) {
    PlayedSession play;
    if (!play.ok()) {
        state.SkipWithError("cannot make a scratch data folder");
        return;
    }
    if (!play.WaitForAds()) {
        state.SkipWithError("the mediation's start-up did not finish");
        return;
    }
    TimePlayedFrames(state, play);
    // Nothing the levels do takes the banner or the buffered ads away.
    if (!state.error_occurred() && !AdsRunning()) {
        state.SkipWithError("the mediation stopped running during play");
    }
}
BENCHMARK(BM_LogicFrameOfPlayedLevelsWithAdsRunning)->Unit(benchmark::kMicrosecond);

// The mediation's start-up itself: the frames of a fresh session from its first until both SDKs are
// initialised, the buffers full and the banner on screen. Each iteration is one start-up; its time
// is the sum of its frames' main-thread times.
void BM_LogicFramesOfAdStartUp(benchmark::State& state) {
    std::vector<double> us;
    int64_t frames = 0;
    for (auto _ : state) {
        PlayedSession play(0);
        if (!play.ok()) {
            state.SkipWithError("cannot make a scratch data folder");
            break;
        }
        std::chrono::steady_clock::duration total{};
        int n = 0;
        while (!AdsRunning() && n < kAdStartUpFrameLimit) {
            const auto took = play.Frame();
            total += took;
            us.push_back(Microseconds(took));
            ++n;
        }
        if (!AdsRunning()) {
            state.SkipWithError("the mediation's start-up did not finish");
            break;
        }
        frames += n;
        state.SetIterationTime(std::chrono::duration<double>(total).count());
    }
    state.counters["frames_per_start_up"] =
        state.iterations() > 0 ? static_cast<double>(frames) / static_cast<double>(state.iterations()) : 0.0;
    ReportLogicFrames(state, std::move(us));
}
BENCHMARK(BM_LogicFramesOfAdStartUp)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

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
        (void)play.Step();
        const auto start = std::chrono::steady_clock::now();
        platform::SceneDrawer::Draw(*window, window->logicalWidth(), window->logicalHeight());
        window->Present();
        const auto took = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(std::chrono::duration<double>(took).count());
        ms.push_back(Milliseconds(took));
    }
    ReportPlay(state, play);
    ReportDrawnFrames(state, std::move(ms));
}
BENCHMARK(BM_RenderedFrameOfPlayedLevels)->UseManualTime()->Unit(benchmark::kMillisecond);
#endif

}  // namespace
