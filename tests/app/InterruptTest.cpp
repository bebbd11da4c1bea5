#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/App.h"
#include "app/Interrupt.h"
#include "platform/log/Log.h"
#include "platform/storage/Application.h"
#include "tests/support/ScratchFolder.h"

namespace {

// Ctrl+C during a run ends it through the normal quit path with a normal exit status; the
// handler must be in place, or the signal would kill the process.
TEST(Interrupt, CtrlCEndsARunNormally) {
    const platform::test::ScratchFolder scratch("slicefit_interrupt_");
    const auto dir = scratch.path();
    platform::Log::SetStderrEnabled(false);
    app::InstallInterruptHandler();
    ASSERT_FALSE(app::InterruptRequested());
    std::raise(SIGINT);
    EXPECT_TRUE(app::InterruptRequested());

    app::Options options;
    options.headless = true;
    options.frames = 100'000'000;  // would run for hours if the interrupt were not seen
    options.dataDir = dir.string();
    EXPECT_EQ(app::Run(options), app::kExitOk);

    app::ClearInterrupt();
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    platform::Application::Reset();
    platform::Log::SetStderrEnabled(true);
}

}  // namespace
