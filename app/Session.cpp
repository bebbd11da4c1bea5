#include "app/Session.h"

#include <algorithm>
#include <random>
#include <sstream>

#include "content/AssetDatabase.h"
#include "content/Game.h"
#include "content/meta/EnglishStrings.h"
#include "platform/core/Clock.h"
#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/input/Input.h"
#include "platform/log/Log.h"
#include "platform/log/Trace.h"
#include "platform/sdk/SdkHarness.h"
#include "platform/sdk/Sdks.h"
#include "platform/storage/Application.h"
#include "platform/storage/Settings.h"
#include "platform/storage/Storage.h"

#ifdef SLICEFIT_HAS_WINDOW
#include "platform/frontend/Pictures.h"
#endif

namespace app {

namespace {

// The frame rate until the game sets one (the engine's -1 means "the platform's default").
constexpr int kDefaultFrameRate = 30;

// Switches the flow trace on, as --trace does.
constexpr const char* kTraceSetting = "log.trace";

}  // namespace

Session::Session(const Options& options)
    : steppedWallClock_(options.headless && !options.realtime),
      utcStarted_(options.utcStart.has_value()),
      taps_(options.taps) {
    platform::Log::SetMinimumSeverity(options.logLevel);
    if (!options.dataDir.empty()) {
        platform::Application::SetPersistentDataPath(options.dataDir);
    }
    // The SDKs' settings are registered before the file is read.
    platform::Settings::RegisterDefault(kTraceSetting, false);
    platform::sdk::CreateSdks();
#ifdef SLICEFIT_HAS_WINDOW
    // The window may open only after the run (a headless screenshot), after the unknown keys are told.
    platform::RegisterPictureSettings();
#endif
    if (options.settings) {
        platform::Settings::LoadDocumentValue(*options.settings, options.settingsFile);
    } else if (!options.settingsFile.empty()) {
        platform::Settings::LoadFile(options.settingsFile);
    }
    platform::Trace::SetSecrets(platform::Settings::SecretValues());
    platform::Trace::SetEnabled(options.trace || platform::Settings::GetBool(kTraceSetting));
    if (steppedWallClock_) {
        platform::Clock::Set(options.utcStart ? *options.utcStart : platform::Clock::UtcNow());
    } else if (options.utcStart) {
        platform::Clock::StartAt(*options.utcStart);
    }

    content::InstallEnglishStrings();
    engine_ = std::make_unique<platform::Engine>();
    // Preferences reach the disk when the application is paused and when it quits.
    platform::Storage::InstallFlushHooks(*engine_);
    // Made here, on the main thread, before anything that starts an SDK: the SDKs' threads only
    // ever queue onto it.
    content::CreateMainThreadDispatcher();

    const uint64_t seed = options.seed ? *options.seed : std::random_device{}();
    // Stepped with the frames when the wall clock is too; else the SDKs answer in real time.
    platform::sdk::SdkHarness::Start(
        steppedWallClock_ ? platform::sdk::SdkMode::Stepped : platform::sdk::SdkMode::Free, seed);
    platform::sdk::SdkHarness::InstallFrameHook(*engine_);
    StartGame(seed, options.startScene);
}

Session::~Session() {
    Quit();
    platform::sdk::SdkHarness::Stop();
    platform::Trace::SetEnabled(false);
    engine_.reset();
    assets_.reset();
    if (steppedWallClock_ || utcStarted_) {
        platform::Clock::UseSystemClock();
    }
}

double Session::FrameDelta() const {
    const int rate = engine_->targetFrameRate();
    return 1.0 / static_cast<double>(rate > 0 ? rate : kDefaultFrameRate);
}

void Session::Step(double delta) {
    const double frameEnd = elapsed_ + delta;
    // A tap is due in the first frame whose end is at or after its time; the small slack keeps
    // a tap written at an exact frame time (e.g. 1.0 at 30 fps) from slipping a frame through
    // the rounding of the sum of deltas.
    while (nextTap_ < taps_.size() && taps_[nextTap_].time <= frameEnd + 1e-9) {
        Press(taps_[nextTap_].x, taps_[nextTap_].y, false);
        ++nextTap_;
    }
    if (steppedWallClock_) {
        platform::Clock::Advance(delta);
    }
    engine_->Frame(delta);
    elapsed_ = frameEnd;
    ++frames_;
    if (frames_ == 1) {
        // Every module has registered its setting defaults by the end of the first frame (some do
        // so in their Start), so only now can a settings key be called unknown.
        platform::Settings::ReportUnknownKeys();
    }
}

void Session::StartGame(uint64_t seed, int startScene) {
    assets_ = std::make_unique<content::AssetDatabase>();
    // Seeded after the assets: building them (the deck's data-build step) reseeds the random
    // source with a fixed seed of its own.
    platform::Random::Seed(seed);
    content::RegisterScenes(*assets_);
    content::StartGame(*assets_, startScene);
}

void Session::Press(float x, float y, bool touch) {
    platform::Input::QueueTap({x, y},
                              touch ? platform::PointerSource::Touch : platform::PointerSource::Mouse);
}

void Session::SetFocused(bool focused) {
    engine_->SetPaused(!focused);
}

void Session::Quit() {
    if (quit_) {
        return;
    }
    quit_ = true;
    platform::Settings::ReportUnknownKeys();  // a run that ends before its first frame
    engine_->Quit();
}

size_t Session::deliveredTaps() const {
    // Between frames the input layer holds only the taps a stopped input stage left.
    return nextTap_ - std::min(nextTap_, platform::Input::pendingTapCount());
}

bool Session::quitRequested() const {
    return engine_->quitRequested();
}

RunLength RunLength::For(const Options& options) {
    RunLength length{options.frames, options.seconds};
    if (options.headless && !length.frames && !length.seconds) {
        double last = -1.0;
        for (const Tap& tap : options.taps) {
            last = std::max(last, tap.time);
        }
        length.seconds = options.taps.empty() ? kDefaultHeadlessSeconds : last + kSecondsAfterLastTap;
    }
    return length;
}

bool RunLength::Reached(const Session& session) const {
    if (frames && session.frames() >= *frames) {
        return true;
    }
    // Slack for the sum of frame deltas, so 1 s at 30 fps is 30 frames, not 31.
    return seconds && session.elapsed() >= *seconds - 1e-9;
}

std::string SummaryLine(Session& session) {
    const content::GameAssets& game = session.assets().game;
    const content::ScoreReading score = content::CurrentScore();
    std::ostringstream line;
    line << "level " << game.CurrentLevel.Value() << " score " << score.score << "/" << score.toReach
         << " state " << game.gameplayMachine.Value() << " taps " << session.deliveredTaps() << "/"
         << session.scriptedTaps();
    return line.str();
}

}  // namespace app
