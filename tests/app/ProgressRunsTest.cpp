#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/Session.h"
#include "content/AssetDatabase.h"
#include "content/game/BoardLayout.h"
#include "game/board/ContainerSlices.h"
#include "platform/core/GameObject.h"
#include "platform/core/ResetRegistry.h"
#include "platform/frontend/MeshShapes.h"
#include "platform/log/Log.h"
#include "platform/render/Camera.h"
#include "platform/sdk/ads/OnScreenAds.h"
#include "platform/storage/Application.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/storage/SecurePrefs.h"
#include "tests/platform/frontend/PngReader.h"
#include "tests/support/ProgramFiles.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/TutorialsDone.h"

#ifdef SLICEFIT_BINARY

namespace {

namespace fs = std::filesystem;

constexpr uint64_t kSeed = 21;
// Seconds within which a run's first level waits for a touch, past the start-up scenes.
constexpr double kReady = platform::test::kStartupSeconds + 5.0;
// Fixed screen points, unlike the piece and container taps, which are computed from the camera. A
// press that misses its button leaves the wait for the next WAIT_TOUCH to time out.
constexpr platform::Vector2 kContinue{270.0f, 280.0f};
constexpr platform::Vector2 kClaim{270.0f, 380.0f};

using platform::test::Quote;
using platform::test::Slurp;

// Asks done() before each step, so a condition that already holds costs no frame. The limit is
// session time, not wall time, and is compared strictly: with a frame of 0.5 and a limit of 1.0,
// three frames run (at 0, 0.5 and 1.0) and done() is asked once more before false is returned.
bool StepUntil(app::Session& session, const std::function<bool()>& done, double maxSeconds) {
    for (double t = 0.0; !done(); t += session.FrameDelta()) {
        if (t > maxSeconds) {
            return false;
        }
        session.Step(session.FrameDelta());
    }
    return true;
}

// A null reference counts as inactive, so a button can be polled before it exists.
bool Active(const platform::Ref<platform::GameObject>& object) {
    return object.get() != nullptr && object->activeInHierarchy();
}

// A new process's view of a data folder: the preference files read afresh. It starts as the program
// does, so that the taps recorded in-process replay in the program at the same times.
app::Options OptionsFor(const std::string& dataDir) {
    app::Options options;
    options.headless = true;
    options.seed = kSeed;
    options.dataDir = dataDir;
    return options;
}

// The preferences are reached through static calls and outlive a session within this process. Each
// session here is followed by this call before its first step, so that values held for the
// previous folder are not carried over.
void Reload() {
    platform::SecurePrefs::Reload();
    platform::PlayerPrefs::Reload();
}

class ProgressRuns : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = scratch_.path();
        platform::Log::SetStderrEnabled(false);
    }
    // Runs after a failed ASSERT too, so a test that stops halfway still leaves the shared
    // application state reset and logging back on.
    void TearDown() override {
        platform::Application::Reset();
        platform::Log::SetStderrEnabled(true);
    }
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }

    // Runs the program through the shell and waits for it. The display variables are dropped so
    // that the run cannot depend on a desktop session. Both output files are overwritten by each
    // call, so their text is handed back through out and err.
    int RunBinary(const std::vector<std::string>& args, std::string* out, std::string* err) {
        std::string command =
            "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ASAN_OPTIONS=detect_leaks=1 " +
            Quote(SLICEFIT_BINARY);
        for (const auto& a : args) {
            command += " " + Quote(a);
        }
        command += " >" + Quote(Path("out.txt")) + " 2>" + Quote(Path("err.txt"));
        const int raw = std::system(command.c_str());
        *out = Slurp(Path("out.txt"));
        *err = platform::test::WithoutAdsStartupNotes(Slurp(Path("err.txt")));
        // std::system gives a wait status, not an exit code: on Linux an exit with 3 arrives as
        // 768. Without a normal exit the result is -1, which cannot pass for the 0 the callers
        // expect.
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }

    platform::test::ScratchFolder scratch_{"slicefit_progress_"};
    fs::path dir_;
};

// Levels won, a coupon spent and a skin claimed in one run are where the next run starts.
TEST_F(ProgressRuns, WhatOneRunWonIsWhereTheNextStarts) {
    const std::string data = Path("data");
    // A player past the tutorials who bought 10 coupons.
    platform::test::StoreTutorialsDone(data);
    {
        app::Session session(OptionsFor(data));
        Reload();
        ASSERT_TRUE(StepUntil(
            session, [&] { return session.assets().game.gameplayMachine.CurrentState() == "WAIT_TOUCH"; },
            kReady));
        session.assets().meta.OnCouponAdded.Raise(10);
        session.Step(session.FrameDelta());
        session.Quit();
    }
    // The next session starts from what a new process has (remote configuration applies its values
    // once per process).
    platform::ResetRegistry::ResetAll();
    platform::Application::Reset();
    fs::copy(data, Path("copy"), fs::copy_options::recursive);

    // The play, in-process on the copy, written down as the taps of a tap file.
    std::ostringstream taps;
    double endAt = 0.0;
    platform::Vector2 slot0;
    {
        app::Session session(OptionsFor(Path("copy")));
        Reload();
        auto& game = session.assets().game;
        auto& meta = session.assets().meta;
        const auto state = [&]() -> const std::string& { return game.gameplayMachine.CurrentState(); };
        ASSERT_TRUE(StepUntil(
            session, [&] { return state() == "WAIT_TOUCH"; }, kReady));
        ASSERT_EQ(game.CurrentLevel.Value(), 1);
        ASSERT_EQ(static_cast<int>(meta.dataManager.coupons), 10);
        const platform::Camera* camera = platform::Camera::main();
        ASSERT_NE(camera, nullptr);
        const auto screen = [&](platform::Vector3 world) {
            const auto p = camera->WorldToScreenPoint(world);
            return platform::Vector2{p.x, p.y};
        };
        // Delivered in the frame that runs next, as a scripted tap halfway into it is.
        const auto press = [&](platform::Vector2 at) {
            taps << session.elapsed() + session.FrameDelta() / 2.0 << " " << at.x << " " << at.y << "\n";
            session.Press(at.x, at.y, /*touch=*/false);
            session.Step(session.FrameDelta());
        };
        slot0 = screen(game.PositionsPieces[0]);
        auto& end = meta.finishGameManager;
        for (int level = 1; level <= 3; ++level) {
            SCOPED_TRACE(level);
            for (int move = 0; move < 200 && state() != "FINISH"; ++move) {
                ASSERT_EQ(state(), "WAIT_TOUCH");
                int slot = -1;
                int container = -1;
                const auto& list = game.boardManager.containerList;
                for (int s = 0; s < 3 && slot < 0; ++s) {
                    if (game.consecutivePieces.list().size() <= static_cast<size_t>(s) ||
                        game.consecutivePieces.list()[static_cast<size_t>(s)].empty()) {
                        continue;
                    }
                    for (size_t i = 0; i < list.size(); ++i) {
                        if (list[i]->CanRecivePiece(&game.pieces[static_cast<size_t>(s)])) {
                            slot = s;
                            container = static_cast<int>(i);
                            break;
                        }
                    }
                }
                ASSERT_GE(slot, 0) << "no move fits at move " << move;
                press(screen(game.PositionsPieces[static_cast<size_t>(slot)]));
                press(screen(content::BoardLayout()[static_cast<size_t>(container)].position));
                ASSERT_TRUE(StepUntil(
                    session, [&] { return state() == "WAIT_TOUCH" || state() == "FINISH"; }, 5.0));
                // Past the frame a touch could still land in the move just played.
                session.Step(session.FrameDelta());
            }
            ASSERT_EQ(state(), "FINISH");
            ASSERT_TRUE(game.won.Value()) << "level " << level << " lost";
            if (level < 3) {
                ASSERT_TRUE(StepUntil(
                    session, [&] { return Active(end.buttonWinContinue); }, 8.0));
                press(kContinue);
            } else {
                ASSERT_TRUE(StepUntil(
                    session, [&] { return Active(end.buttonClaimCoupons); }, 8.0));
                // The panel comes up scaling in; a press lands once it has its size.
                const double shown = session.elapsed();
                ASSERT_TRUE(StepUntil(
                    session, [&] { return session.elapsed() > shown + 0.5; }, 1.0));
                // The win at the interstitials' level brings one up: it closes by itself, headless.
                ASSERT_TRUE(StepUntil(
                    session, [&] { return platform::sdk::OnScreenAds::FullScreen() == nullptr; }, 20.0));
                press(kClaim);
            }
            ASSERT_TRUE(StepUntil(
                session, [&] { return state() == "WAIT_TOUCH"; }, 5.0));
            ASSERT_EQ(game.CurrentLevel.Value(), level + 1);
        }
        EXPECT_EQ(static_cast<int>(meta.dataManager.coupons), 9);
        EXPECT_TRUE(meta.currentCollectionSkins.Contains(0));
        EXPECT_EQ(meta.currentSkinIndex.Value(), 0);
        endAt = session.elapsed() + 1.0;
        session.Quit();
    }
    platform::ResetRegistry::ResetAll();
    platform::Application::Reset();
    std::ofstream(Path("play.taps")) << taps.str();

    // Run 1: the same play through the program, on the seeded folder.
    std::ostringstream seconds;
    seconds << endAt;
    std::string out, err;
    ASSERT_EQ(RunBinary({"--headless", "--seed", std::to_string(kSeed), "--taps", Path("play.taps"),
                         "--seconds", seconds.str(), "--data-dir", data},
                        &out, &err),
              0)
        << err;
    ASSERT_EQ(out.rfind("level 4 score 0/", 0), 0u) << out;
    EXPECT_NE(out.find("state WAIT_TOUCH"), std::string::npos) << out;

    // Run 2 on the same folder: its first tap reports the start of level 4.
    fs::remove(fs::path(data) / "sdk_events.jsonl");
    fs::remove(fs::path(data) / "sdk_events.1.jsonl");
    std::ofstream(Path("first.taps")) << kReady - 4.0 << " " << slot0.x << " " << slot0.y << "\n";
    ASSERT_EQ(
        RunBinary({"--headless", "--seed", std::to_string(kSeed), "--taps", Path("first.taps"), "--seconds",
                   std::to_string(kReady - 3.0), "--data-dir", data, "--screenshot", Path("run2.png")},
                  &out, &err),
        0)
        << err;
    EXPECT_EQ(out.rfind("level 4 ", 0), 0u) << out;
    // Its pieces are drawn in the claimed skin's palette, not in the default one.
    const std::string png = Slurp(Path("run2.png"));
    const auto shot = pngtest::Decode(std::vector<uint8_t>(png.begin(), png.end()));
    ASSERT_TRUE(shot.has_value());
    const auto near = [&](size_t at, platform::Color c) {
        const auto close = [](uint8_t v, float f) {
            return std::abs(int{v} - static_cast<int>(f * 255.0f + 0.5f)) <= 6;
        };
        return close(shot->pixels[at], c.r) && close(shot->pixels[at + 1], c.g) &&
               close(shot->pixels[at + 2], c.b);
    };
    int inSkin = 0;
    int inDefault = 0;
    for (size_t at = 0; at + 3 < shot->pixels.size(); at += 4) {
        for (int slot = 0; slot < 6; ++slot) {
            if (near(at, platform::SliceSlotColor(slot, "skin_00"))) {
                ++inSkin;
                break;
            }
            if (near(at, platform::SliceSlotColor(slot, ""))) {
                ++inDefault;
                break;
            }
        }
    }
    EXPECT_GT(inSkin, 500) << "the pieces do not show the skin's palette";
    EXPECT_LT(inDefault, inSkin / 10) << "the pieces still show the default palette";
    bool started = false;
    std::istringstream events(Slurp(fs::path(data) / "sdk_events.jsonl"));
    for (std::string line; std::getline(events, line);) {
        started = started || (line.find("NewProgressionEvent") != std::string::npos &&
                              line.find("\"Start\"") != std::string::npos &&
                              line.find("\"Level 004\"") != std::string::npos);
        EXPECT_EQ(line.find("\"Level 001\""), std::string::npos) << line;
    }
    EXPECT_TRUE(started) << "no start of level 4 in the event log";

    // What the folder holds, as a third run reads it.
    platform::ResetRegistry::ResetAll();
    app::Session session(OptionsFor(data));
    Reload();
    ASSERT_TRUE(StepUntil(
        session, [&] { return session.assets().game.gameplayMachine.CurrentState() == "WAIT_TOUCH"; },
        kReady));
    EXPECT_EQ(session.assets().game.CurrentLevel.Value(), 4);
    EXPECT_EQ(static_cast<int>(session.assets().meta.dataManager.coupons), 9);
    EXPECT_TRUE(session.assets().meta.currentCollectionSkins.Contains(0));
    EXPECT_EQ(session.assets().meta.currentSkinIndex.Value(), 0);
    session.Quit();
}

}  // namespace

#endif
