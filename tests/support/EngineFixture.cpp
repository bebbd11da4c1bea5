#include "tests/support/EngineFixture.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "platform/core/Clock.h"
#include "platform/core/Random.h"
#include "platform/core/ResetRegistry.h"
#include "platform/sdk/EventLog.h"
#include "platform/sdk/SdkHarness.h"
#include "platform/sdk/Sdks.h"
#include "platform/storage/Application.h"
#include "platform/storage/Storage.h"

namespace platform::test {
namespace {

// Tests read the SDK event log from memory; so do the suites of a test binary that do not use this
// fixture.
[[maybe_unused]] const bool kSdkEventsCaptured = [] {
    sdk::EventLog::SetCaptureEnabled(true);
    return true;
}();

}  // namespace

void EngineFixture::SetUp() {
    Log::SetStderrEnabled(false);
    Log::SetMinimumSeverity(LogSeverity::Message);
    sink_ = std::make_shared<CaptureSink>();
    Log::AddSink(sink_);

    std::string pattern = (std::filesystem::temp_directory_path() / "slicefit-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot create a temporary data folder");
    }
    dataDir_ = pattern;
    Application::SetPersistentDataPath(dataDir_);

    // Whatever an earlier test left in process-wide state (settings overrides, queued dispatcher
    // actions, service switches, ...) is put back as a fresh process has it.
    ResetRegistry::ResetAll();
    Random::Seed(kSeed);
    Clock::Set(kWallClockStart);
    // The simulated SDKs keep process-wide records; each test starts from none (their event log
    // file lands in this test's data folder).
    sdk::EventLog::SetCaptureEnabled(true);
    sdk::EventLog::Clear();
    sdk::EventLog::ClearSecrets();
    sdk::CreateSdks();

    engine_ = std::make_unique<Engine>();
    Storage::InstallFlushHooks(*engine_);
    // Stepped: a frame's due SDK answers all run before its Update stage. A fresh start drops whatever
    // an earlier test left pending.
    sdk::SdkHarness::Start(sdk::SdkMode::Stepped, kSeed);
    sdk::SdkHarness::InstallFrameHook(*engine_);
}

void EngineFixture::TearDown() {
    // The SDK workers are joined before the engine goes; the engine goes next: OnDestroy callbacks may
    // still log or write files.
    sdk::SdkHarness::Stop();
    engine_.reset();
    ResetRegistry::ResetAll();
    Application::Reset();
    Clock::UseSystemClock();
    std::error_code ignored;
    std::filesystem::remove_all(dataDir_, ignored);
    Log::RemoveSink(sink_);
    Log::SetStderrEnabled(true);
}

void EngineFixture::StepFrames(int frames, double delta) {
    for (int i = 0; i < frames; ++i) {
        Clock::Advance(delta);
        steppedTime_ += delta;
        engine_->Frame(delta);
    }
}

void EngineFixture::Advance(double seconds) {
    if (seconds <= 0.0) {
        return;
    }
    StepFrames(static_cast<int>(std::ceil(seconds / kFrameDelta - 1e-9)));
}

}  // namespace platform::test
