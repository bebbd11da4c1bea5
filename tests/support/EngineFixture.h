#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/Engine.h"
#include "platform/log/Log.h"

namespace platform::test {

// A fresh engine per test, driven by a hand-stepped clock: nothing waits on real time.
//  - StepFrames / Advance run engine frames; each frame also moves the hand-set UTC wall clock on by
//    its delta, so wall-clock timers and frame time agree.
//  - dataDir(): a temporary folder made for the test (the application's persistent data folder) and
//    removed afterwards.
//  - log(): every engine log entry of the test; the stderr log is off while tests run.
//  - Random is seeded with kSeed; the wall clock starts at kWallClockStart.
//  - The simulated SDKs run stepped, seeded with kSeed, their event log captured in memory.
// A derived fixture that overrides SetUp/TearDown calls these first/last.
class EngineFixture : public ::testing::Test {
public:
    static constexpr double kFrameDelta = 1.0 / 30.0;
    static constexpr std::uint64_t kSeed = 20240601;
    static constexpr double kWallClockStart = 1'700'000'000.0;  // 2023-11-14 22:13:20 UTC

protected:
    void SetUp() override;
    void TearDown() override;

    Engine& engine() { return *engine_; }
    void StepFrames(int frames, double delta = kFrameDelta);
    // Lets `seconds` pass in whole frames of kFrameDelta without running past the time asked: the
    // clock ends within one frame below it, and the remainder carries over to the next Advance
    // (Advance(0.35) then Advance(0.05) ends at 0.4 s).
    void Advance(double seconds);

    const std::string& dataDir() const { return dataDir_; }
    CaptureSink& log() { return *sink_; }

private:
    std::unique_ptr<Engine> engine_;
    std::shared_ptr<CaptureSink> sink_;
    std::string dataDir_;
    double steppedTime_ = 0.0;    // real time fed to the engine
    double advanceTarget_ = 0.0;  // where the Advance calls have asked the clock to be
};

}  // namespace platform::test
