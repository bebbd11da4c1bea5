// Cost of a frame of the game while it is played: the logic of level after level played by taps
// (headless, no drawing), back to back and paced at 30 frames a second as the window runs it, and
// the drawing of such frames with the software renderer under SDL's offscreen driver. The session
// is the program's own, so the ad mediation runs in it as it does in the program: it starts at its
// first frame, initialises both simulated SDKs one after the other, fills the buffers and shows the
// banner, with the SDK harness stepped at each frame's input stage. The logic frames are timed on
// the main thread, including its waits for the SDK threads' answers.
//
// The scripted player plays as a person would through everything a session shows: the level-end
// screens, the interstitial after each level's end and the rewarded video of a skin claim (closed
// by their close button once they are over), the rewarded video of a perk's paid use, and once a
// level the store, where it opens a pack's purchase sheet and cancels it (a purchase would end the
// ads). Its counters say how far it got.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/Session.h"
#include "bench/Floor.h"
#include "content/AssetDatabase.h"
#include "content/Game.h"
#include "content/meta/StoreBuilder.h"
#include "game/board/ContainerSlices.h"
#include "mediation/AdPriorityManager.h"
#include "mediation/Status.h"
#include "platform/core/ResetRegistry.h"
#include "platform/core/Transform.h"
#include "platform/log/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/sdk/ads/OnScreenAds.h"
#include "platform/sdk/ads/SdkScreens.h"
#include "platform/sdk/firebase/FirebaseRemoteConfig.h"
#include "platform/sdk/levelplay/LevelPlay.h"
#include "platform/sdk/max/MaxSdk.h"
#include "platform/sdk/store/PurchaseSheet.h"
#include "platform/storage/Application.h"
#include "platform/storage/SaveWriter.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"

#ifdef SLICEFIT_HAS_WINDOW
#include "platform/frontend/Geometry.h"
#include "platform/frontend/SdkCards.h"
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
// The drawn benchmark plays this many levels to their end, with every kind of screen seen; the
// test suite, which only checks that it runs, asks for fewer through SLICEFIT_BENCH_LEVELS.
constexpr int kDrawnLevels = 5;
// A drawn run that has not got that far after this many frames has stopped early.
constexpr int64_t kDrawnFrameLimit = 30 * 60 * 30;
// The store is visited once a level, after this many moves into it; the trash perk is used twice a
// level, after kMovesBeforeTrash moves and again kMovesBetweenTrash moves later: its first use is
// free and a later one, with no coupons, asks for a rewarded video.
constexpr int kMovesBeforeStore = 3;
constexpr int kMovesBeforeTrash = 6;
constexpr int kMovesBetweenTrash = 3;
constexpr int kTrashUsesPerLevel = 2;
constexpr const char* kTrashButtonName = "PerkTrash";

int DrawnLevels() {
    const char* levels = std::getenv("SLICEFIT_BENCH_LEVELS");
    const int n = levels != nullptr ? std::atoi(levels) : 0;
    return n > 0 ? n : kDrawnLevels;
}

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
    // An interstitial at every level's end rather than every half minute.
    values["VORA_interstitial_cooldown"] = 1;
    return {{"sdk.firebase", {{"remoteConfig", {{"serverValues", values}}}}}};
}

// A headless session over a scratch data folder, with the log kept off stderr, and a player that
// plays it: when the game waits for a touch, it taps a piece that fits and then the container it
// fits; at a level's end it claims the skin with a video when that is offered, then presses continue
// (won) or retry (lost); it closes each full-screen ad once it is over, visits the store once a
// level and uses the trash perk twice a level. Ads and purchase sheets wait for the player, as they do in the
// window.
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
        platform::sdk::OnScreenAds::SetAutoClose(false);
        platform::sdk::store::PurchaseSheets::SetAutoAnswer(false);
        for (int i = 0; i < settleFrames; ++i) {
            Frame();
        }
    }

    ~PlayedSession() {
        session_.reset();
        platform::sdk::OnScreenAds::SetAutoClose(true);
        platform::sdk::store::PurchaseSheets::SetAutoAnswer(true);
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
        Observe();
        return took;
    }

    // What the last frame showed over the board.
    bool levelEndShown() const { return levelEnd_; }
    bool overlayShown() const { return levelEnd_ || store_ || sheet_ != 0 || card_ != 0; }

    // The player has found nothing to tap for kStuckFrames frames.
    bool stuck() const { return idleFrames_ >= kStuckFrames; }
    std::string where() {
        return "state " + State() + (session_->assets().game.InputOn.Value() ? "" : ", input off");
    }

    int64_t levels() const { return levels_; }
    int64_t taps() const { return taps_; }
    int64_t levelEnds() const { return levelEnds_; }
    int64_t stores() const { return stores_; }
    int64_t sheets() const { return sheets_; }
    int64_t interstitials() const { return interstitials_; }
    int64_t rewarded() const { return rewarded_; }
    int64_t overlays() const { return levelEnds_ + stores_ + sheets_ + interstitials_ + rewarded_; }
    // Every kind of screen has been seen.
    bool sawEverything() const {
        return levelEnds_ > 0 && stores_ > 0 && sheets_ > 0 && interstitials_ > 0 && rewarded_ > 0;
    }
    // The share of the frames spent on a level's end screen.
    double idleShare() const {
        return frames_ > 0 ? static_cast<double>(finishedFrames_) / static_cast<double>(frames_) : 0.0;
    }

private:
    const std::string& State() { return session_->assets().game.gameplayMachine.CurrentState(); }

    // Counts what came on screen in the frame just run.
    void Observe() {
        const bool levelEnd = State() == "FINISH";
        if (levelEnd && !levelEnd_) {
            ++levelEnds_;
        }
        levelEnd_ = levelEnd;
        if (levelEnd) {
            ++finishedFrames_;
        }
        const bool store = platform::GameObject::Find(content::kStoreScreenName) != nullptr;
        if (store && !store_) {
            ++stores_;
        }
        store_ = store;
        const auto sheet = platform::sdk::store::PurchaseSheets::Current();
        const std::uint64_t sheetId = sheet != nullptr ? sheet->id() : 0;
        if (sheetId != 0 && sheetId != sheet_) {
            ++sheets_;
        }
        sheet_ = sheetId;
        const auto card = platform::sdk::OnScreenAds::FullScreen();
        const std::uint64_t cardId = card != nullptr ? card->id() : 0;
        if (cardId != 0 && cardId != card_) {
            ++(card->kind() == platform::sdk::OnScreenAdKind::Rewarded ? rewarded_ : interstitials_);
        }
        card_ = cardId;
    }

    void Play() {
        const int64_t before = taps_ + levels_;
        PlayOnce();
        // A full-screen ad or sheet that has not ended yet is no reason to call the player stuck.
        const bool waiting = card_ != 0 || sheet_ != 0;
        idleFrames_ = taps_ + levels_ == before && !waiting ? idleFrames_ + 1 : 0;
    }

    // A tap after the player has looked for kFramesPerTap frames.
    bool Looked() {
        if (++sinceTap_ < kFramesPerTap) {
            return false;
        }
        sinceTap_ = 0;
        return true;
    }

    void PlayOnce() {
        content::GameAssets& db = session_->assets().game;
        const platform::sdk::SdkScreenLayout layout(platform::Screen::width(), platform::Screen::height());
        if (const auto card = platform::sdk::OnScreenAds::FullScreen()) {
            const auto reward = card->rewardLeft();
            if (card->timeLeft() <= 0.0 && (!reward || *reward <= 0.0) && Looked()) {
                TapScreenBox(layout.closeButton());
            }
            return;
        }
        if (platform::sdk::store::PurchaseSheets::Current() != nullptr) {
            if (Looked()) {
                TapScreenBox(layout.cancelButton());
                sheetCancelled_ = true;
            }
            return;
        }
        if (platform::GameObject* store = platform::GameObject::Find(content::kStoreScreenName)) {
            if (!Looked()) {
                return;
            }
            const char* wanted = sheetCancelled_ ? content::kStoreCloseName : content::kStoreBuyPrefix;
            for (platform::Button* button : store->GetComponentsInChildren<platform::Button>()) {
                if (button->gameObject().name().rfind(wanted, 0) == 0 && TapUi(button->gameObject())) {
                    return;
                }
            }
            return;
        }
        if (State() == "FINISH") {
            pendingContainer_.reset();
            movesThisLevel_ = 0;
            storeVisited_ = false;
            trashUses_ = 0;
            if (platform::Button* next = EndScreenButton();
                next != nullptr && ++finishWait_ >= kFramesPerTap) {
                finishWait_ = 0;
                if (TapUi(next->gameObject())) {
                    if (next->gameObject().name() == "ButtonClaim") {
                        claimed_ = true;
                    } else {
                        ++levels_;
                        claimed_ = false;
                    }
                }
            }
            return;
        }
        if (++sinceTap_ < kFramesPerTap || State() != "WAIT_TOUCH" || !db.InputOn.Value()) {
            return;
        }
        sinceTap_ = 0;
        if (!pendingContainer_ && !storeVisited_ && movesThisLevel_ >= kMovesBeforeStore) {
            if (platform::GameObject* button = platform::GameObject::Find(content::kStoreButtonName);
                button != nullptr && TapUi(*button)) {
                storeVisited_ = true;
                sheetCancelled_ = false;
                return;
            }
        }
        if (!pendingContainer_ && trashUses_ < kTrashUsesPerLevel &&
            movesThisLevel_ >= kMovesBeforeTrash + kMovesBetweenTrash * trashUses_) {
            if (platform::GameObject* trash = platform::GameObject::Find(kTrashButtonName);
                trash != nullptr && TapUi(*trash)) {
                ++trashUses_;
                return;
            }
        }
        if (pendingContainer_) {
            ++movesThisLevel_;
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

    // The button to press at the level's end: the skin claim with a video when it is offered and
    // not pressed yet, else continue on the win screen, retry on the lose screen; none while the
    // screen is still coming up.
    platform::Button* EndScreenButton() {
        const game::SO_FinishGameManager& end = session_->assets().meta.finishGameManager;
        if (platform::GameObject* claim = end.buttonClaim.get();
            !claimed_ && claim != nullptr && claim->activeInHierarchy()) {
            platform::Button* button = claim->GetComponent<platform::Button>();
            if (button != nullptr && button->interactable()) {
                return button;
            }
        }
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

    // A tap at a UI element's centre, through the input layer; false when it has no rectangle.
    bool TapUi(const platform::GameObject& object) {
        const auto* rect = object.GetComponent<platform::RectTransform>();
        if (rect == nullptr) {
            return false;
        }
        const auto p = rect->screenRect().center();
        session_->Press(p.x, p.y, false);
        ++taps_;
        return true;
    }

    // A tap at the centre of a box of the SDK screens (origin top left).
    void TapScreenBox(const platform::sdk::ScreenBox& box) {
        session_->Press(box.centreX(), static_cast<float>(platform::Screen::height()) - box.centreY(), false);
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
    int movesThisLevel_ = 0;
    bool storeVisited_ = false;
    bool sheetCancelled_ = false;
    int trashUses_ = 0;
    bool claimed_ = false;
    // What the last frame showed.
    bool levelEnd_ = false;
    bool store_ = false;
    std::uint64_t sheet_ = 0;
    std::uint64_t card_ = 0;
    int64_t levelEnds_ = 0;
    int64_t stores_ = 0;
    int64_t sheets_ = 0;
    int64_t interstitials_ = 0;
    int64_t rewarded_ = 0;
};

void ReportPlay(benchmark::State& state, const PlayedSession& play) {
    state.counters["levels"] = static_cast<double>(play.levels());
    state.counters["level_ends"] = static_cast<double>(play.levelEnds());
    state.counters["overlays"] = static_cast<double>(play.overlays());
    state.counters["stores"] = static_cast<double>(play.stores());
    state.counters["sheets"] = static_cast<double>(play.sheets());
    state.counters["interstitials"] = static_cast<double>(play.interstitials());
    state.counters["rewarded"] = static_cast<double>(play.rewarded());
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
    state.counters["over_1ms"] =
        static_cast<double>(us.end() - std::upper_bound(us.begin(), us.end(), 1000.0));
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

// The median of a subset of the drawn frames, under `name` (0 when there were none).
void ReportMedian(benchmark::State& state, const char* name, std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    state.counters[name] = ms.empty() ? 0.0 : Quantile(ms, 0.5);
    state.counters[std::string(name) + "_frames"] = static_cast<double>(ms.size());
}

// Plays one frame an iteration and times it; a stuck player ends the run with an error, since its
// frames would no longer be those of played levels.
//
// Paced, the thread sleeps until the next frame is due at 30 frames a second, as the window paces
// its frames, so each frame starts with cold caches and a core that may have slowed down, as the
// game really runs. Only the frame is timed; the library's own time then includes the sleeps.
void TimePlayedFrames(benchmark::State& state, PlayedSession& play, bool paced = false) {
    const auto period = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(kFrameBudgetSeconds));
    auto due = std::chrono::steady_clock::now();
    std::vector<double> us;
    // Frames over 1 ms that handed a save to the writer thread: the save's share of a frame is small
    // enough that none should be.
    double slowSaving = 0;
    for (auto _ : state) {
        if (paced) {
            due += period;
            std::this_thread::sleep_until(due);
        }
        const std::uint64_t saves = platform::SaveWriter::submitted();
        us.push_back(Microseconds(play.Step()));
        if (us.back() > 1000.0 && platform::SaveWriter::submitted() != saves) {
            ++slowSaving;
        }
        if (play.stuck()) {
            state.SkipWithError(("the scripted player is stuck (" + play.where() + ")").c_str());
            break;
        }
    }
    ReportPlay(state, play);
    ReportLogicFrames(state, std::move(us));
    state.counters["over_1ms_saving"] = slowSaving;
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
void TimeFramesWithAdsRunning(benchmark::State& state, bool paced) {
    PlayedSession play;
    if (!play.ok()) {
        state.SkipWithError("cannot make a scratch data folder");
        return;
    }
    if (!play.WaitForAds()) {
        state.SkipWithError("the mediation's start-up did not finish");
        return;
    }
    TimePlayedFrames(state, play, paced);
    // Nothing the levels do takes the banner or the buffered ads away.
    if (!state.error_occurred() && !AdsRunning()) {
        state.SkipWithError("the mediation stopped running during play");
    }
}

void BM_LogicFrameOfPlayedLevelsWithAdsRunning(benchmark::State& state) {
    TimeFramesWithAdsRunning(state, false);
}
BENCHMARK(BM_LogicFrameOfPlayedLevelsWithAdsRunning)->Unit(benchmark::kMicrosecond);

// The same frames paced as the window paces them.
void BM_LogicFrameOfPlayedLevelsPaced(benchmark::State& state) {
    TimeFramesWithAdsRunning(state, true);
}
// Timed by the wall clock: the thread sleeps most of the time, and by its own time the library
// would run it for hours.
BENCHMARK(BM_LogicFrameOfPlayedLevelsPaced)->UseRealTime()->Unit(benchmark::kMicrosecond);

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
// The drawing alone (scene, SDK cards and present, as the window draws a frame) of a whole
// playthrough: kDrawnLevels levels played to their end, the level-end screens, the store, a
// purchase sheet and both kinds of ad card seen. The one iteration plays each frame untimed and
// then draws it; its time is the sum of the drawing times. Besides all frames, the frames with a
// level-end screen up and those with any layer over the board are reported on their own.
void BM_RenderedFrameOfPlayedLevels(benchmark::State& state) {
    platform::WindowOptions options;
    options.offscreen = true;
    std::string error;
    auto window = platform::Window::Open(options, &error);
    if (window == nullptr) {
        state.SkipWithError(error.c_str());
        return;
    }
    const int levels = DrawnLevels();
    for (auto _ : state) {
        PlayedSession play;
        if (!play.ok()) {
            state.SkipWithError("cannot make a scratch data folder");
            return;
        }
        std::vector<double> all, levelEnd, overlay;
        std::chrono::steady_clock::duration total{};
        for (int64_t frame = 0; play.levels() < levels || !play.sawEverything(); ++frame) {
            if (frame >= kDrawnFrameLimit || play.stuck()) {
                ReportPlay(state, play);
                state.SkipWithError(("the playthrough stopped early (" + play.where() + ")").c_str());
                return;
            }
            (void)play.Step();
            const auto start = std::chrono::steady_clock::now();
            platform::DrawFrame(*window, window->logicalWidth(), window->logicalHeight());
            window->Present();
            const auto took = std::chrono::steady_clock::now() - start;
            total += took;
            const double ms = Milliseconds(took);
            all.push_back(ms);
            if (play.levelEndShown()) {
                levelEnd.push_back(ms);
            }
            if (play.overlayShown()) {
                overlay.push_back(ms);
            }
        }
        state.SetIterationTime(std::chrono::duration<double>(total).count());
        ReportPlay(state, play);
        ReportMedian(state, "level_end_p50_ms", std::move(levelEnd));
        ReportMedian(state, "overlay_p50_ms", std::move(overlay));
        state.counters["frames"] = static_cast<double>(all.size());
        ReportDrawnFrames(state, std::move(all));
    }
}
BENCHMARK(BM_RenderedFrameOfPlayedLevels)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

// One full-screen dim laid over a cleared canvas, as a level-end screen, the store or an ad card
// lays it.
void BM_FullScreenDim(benchmark::State& state) {
    platform::WindowOptions options;
    options.offscreen = true;
    std::string error;
    auto window = platform::Window::Open(options, &error);
    if (window == nullptr) {
        state.SkipWithError(error.c_str());
        return;
    }
    const auto w = static_cast<float>(window->logicalWidth());
    const auto h = static_cast<float>(window->logicalHeight());
    platform::TriangleBatch dim;
    dim.AddRect(0.0f, 0.0f, w, h, platform::DrawColor{0, 0, 0, 150});
    for (auto _ : state) {
        window->Clear(platform::DrawColor{40, 60, 80, 255});
        window->Triangles(dim);
        benchmark::DoNotOptimize(window.get());
    }
}
BENCHMARK(BM_FullScreenDim)->Unit(benchmark::kMicrosecond);
#endif

}  // namespace
