/*
 * Starts sessions at a chosen UTC time and checks what the wall clock reads during the run and
 * once the session is gone, with stepped frames and in real time. The fixture gives each run a
 * temporary data folder and removes it afterwards. A separate test hands a throwing and a
 * returning function to the top-level guard and compares status and stderr text.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "app/App.h"
#include "app/Session.h"
#include "platform/core/Clock.h"
#include "platform/log/Log.h"
#include "platform/storage/Application.h"

namespace {

namespace fs = std::filesystem;

// A session over a data folder of its own.
class UtcStartSession : public ::testing::Test {
protected:
    void SetUp() override {
        platform::Log::SetStderrEnabled(false);
        // mkdtemp replaces the six X's in place, so it needs a writable buffer, and the finished
        // path is read from the same string.
        std::string pattern = (fs::temp_directory_path() / "slicefit-utc-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        options_.headless = true;
        options_.seed = 5;
        options_.dataDir = dir_;
    }
    void TearDown() override {
        platform::Application::Reset();
        platform::Log::SetStderrEnabled(true);
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }
    std::string dir_;
    app::Options options_;
};

constexpr double kStart = 978307200.0;  // 2001-01-01T00:00:00Z, well before any real clock reading

TEST_F(UtcStartSession, SteppedRunsStartTheWallClockThereAndMoveItWithTheFrames) {
    options_.utcStart = kStart;
    {
        app::Session session(options_);
        EXPECT_DOUBLE_EQ(platform::Clock::UtcNow(), kStart);
        for (int i = 0; i < 30; ++i) {
            session.Step(1.0 / 30.0);
        }
        // Thirty frames of 1/30 s add one second; doubles this large lie about 1.2e-7 apart, so an
        // exact comparison would be too strict.
        EXPECT_NEAR(platform::Clock::UtcNow(), kStart + 1.0, 1e-6);
    }
    // The inner scope has ended the session by now. The margin of 1e8 seconds is a little over
    // three years, far more than the one second the frames added.
    EXPECT_GT(platform::Clock::UtcNow(), kStart + 1e8) << "the real clock is back after the run";
}

TEST_F(UtcStartSession, RealTimeRunsStartThereAndRunAtTheRealPace) {
    options_.realtime = true;
    options_.utcStart = kStart;
    {
        app::Session session(options_);
        const double now = platform::Clock::UtcNow();
        EXPECT_GE(now, kStart);
        EXPECT_LT(now, kStart + 60.0);
        EXPECT_FALSE(platform::Clock::isManual());
    }
    EXPECT_GT(platform::Clock::UtcNow(), kStart + 1e8);
}

TEST(TopLevelCatch, AnEscapingExceptionIsOneLineOnStderrAndStatusOne) {
    ::testing::internal::CaptureStderr();
    // A body that only throws would deduce void, so the int return type is spelled out.
    const int status = app::Guarded([]() -> int { throw std::runtime_error("the disk went away"); });
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, app::kExitFailure);
    EXPECT_EQ(err, "slicefit: fatal: the disk went away\n");

    ::testing::internal::CaptureStderr();
    EXPECT_EQ(app::Guarded([] { return app::kExitOk; }), app::kExitOk);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

}  // namespace
