#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/Session.h"
#include "content/AssetDatabase.h"
#include "platform/sdk/store/Store.h"
#include "platform/storage/Files.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/storage/SecurePrefs.h"
#include "tests/app/ServicesRun.h"
#include "tests/support/ProgramFiles.h"

// What reaches the disk and when, in whole runs of the game: a kill takes no more than the frame it
// lands in, a purchase is let go by the store only once its grant is saved, and a run that could not
// save says so at its end.
namespace {

namespace fs = std::filesystem;

using platform::Files;
using servicesrun::BuyByTaps;
using servicesrun::CountLogged;
using servicesrun::LoggedEvents;
using servicesrun::PlayOneMove;
using servicesrun::StateOf;
using servicesrun::StepTo;
using servicesrun::StepUntil;

class SavesRun : public servicesrun::ServicesRunBase {
protected:
    // The next start after a kill: the process's state is gone, the folder is what the disk held.
    void RestartOn(const std::string& folder) {
        platform::ResetRegistry::ResetAll();
        platform::Application::Reset();
        options_.dataDir = folder;
    }
    static int Coupons(app::Session& session) {
        return static_cast<int>(session.assets().meta.dataManager.coupons);
    }
};

// The won level is stored in the frame of the win, handed to the writer when that frame ends and on the
// disk when the next one ends, long before any pause or quit: a kill one frame after it (the folder
// copied then) starts the next run on the next level.
TEST_F(SavesRun, AKillOneFrameAfterAWinStartsTheNextRunOnTheNextLevel) {
    const std::string killed = scratch_.Path("killed");
    {
        app::Session session(options_);
        ASSERT_TRUE(WaitingForATouch(session));
        auto& game = session.assets().game;
        ASSERT_EQ(game.CurrentLevel.Value(), 1);
        for (int move = 0; move < 200 && StateOf(session) != "FINISH"; ++move) {
            ASSERT_TRUE(PlayOneMove(session)) << "move " << move;
        }
        ASSERT_TRUE(game.won.Value());
        ASSERT_TRUE(StepUntil(
            session, [&] { return game.CurrentLevel.Value() == 2; }, 5.0));
        // The frame that stored it has ended, and one more; the kill comes now.
        session.Step(session.FrameDelta());
        fs::copy(options_.dataDir, killed, fs::copy_options::recursive);
        session.Quit();
    }
    RestartOn(killed);
    app::Session next(options_);
    ASSERT_TRUE(WaitingForATouch(next));
    EXPECT_EQ(next.assets().game.CurrentLevel.Value(), 2);
    next.Quit();
}

// The stop comes after the grant's save and before the store hears the confirmation (the store's seam
// takes the folder then): the next start's store delivers the purchase again, and the game confirms it
// and reports it, adding nothing.
TEST_F(SavesRun, AStopBeforeTheConfirmationGrantsThePurchaseOnceAndReportsItOnce) {
    const std::string stopped = scratch_.Path("stopped");
    {
        app::Session session(options_);
        StepTo(session, 9.0);
        platform::sdk::store::Store::SetBeforeConfirmForTesting([&] {
            if (!fs::exists(stopped)) {
                fs::copy(options_.dataDir, stopped, fs::copy_options::recursive);
            }
        });
        ASSERT_TRUE(BuyByTaps(session, "cou_S"));
        ASSERT_TRUE(StepUntil(
            session, [&] { return Coupons(session) != 0; }, 5.0));
        ASSERT_TRUE(fs::exists(stopped));
        session.Quit();
    }
    RestartOn(stopped);
    {
        app::Session session(options_);
        ASSERT_TRUE(WaitingForATouch(session));
        EXPECT_EQ(Coupons(session), 25);
        StepTo(session, 10.0);  // past the store's start-up, which delivers what it still holds
        EXPECT_EQ(Coupons(session), 25);
        const auto events = LoggedEvents(stopped);
        EXPECT_EQ(CountLogged(events, "store", "PurchaseCompleted"), 2u);  // one delivery a run
        EXPECT_EQ(CountLogged(events, "store", "ConfirmPendingPurchase"), 1u);
        EXPECT_EQ(CountLogged(events, "singular", "InAppPurchase", "cv_iap"), 1u);
        EXPECT_EQ(CountLogged(events, "gameanalytics", "NewBusinessEvent"), 1u);
        EXPECT_EQ(Files::Read(Files::Join(stopped, platform::sdk::store::Store::kFileName)),
                  R"({"pending":[]})");
        session.Quit();
    }
}

// Neither the tamper-resistant preferences nor the store's file can be written (the write seam): the
// purchase is granted for the run, stays unconfirmed, and the end of the run names the files and the
// purchase.
TEST_F(SavesRun, ARunThatCouldSaveNeitherTheGrantNorThePurchaseNamesThemAtItsEnd) {
    app::Session session(options_);
    StepTo(session, 9.0);
    EXPECT_EQ(app::UnsavedChangesLine(), "");
    Files::SimulateWriteErrorForTesting(std::string(platform::SecurePrefs::kFileName), ENOSPC);
    Files::SimulateWriteErrorForTesting(std::string(platform::sdk::store::Store::kFileName), ENOSPC);
    ASSERT_TRUE(BuyByTaps(session, "cou_S"));
    ASSERT_TRUE(StepUntil(
        session, [&] { return Coupons(session) != 0; }, 5.0));
    StepTo(session, session.elapsed() + 2.0);
    session.Quit();
    const auto events = LoggedEvents(options_.dataDir);
    EXPECT_EQ(CountLogged(events, "store", "ConfirmPendingPurchase"), 0u);
    EXPECT_EQ(app::UnsavedChangesLine(),
              "changes that never reached the disk are lost: secureprefs.json, store_pending.json; lost with "
              "them, the purchase of cou_S");
}

#ifdef SLICEFIT_BINARY

using platform::test::Quote;
using platform::test::Slurp;

struct Result {
    int status = -1;
    std::string err;
};

Result RunProgram(const std::string& env, const std::vector<std::string>& args, const std::string& errFile) {
    std::string command =
        "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ASAN_OPTIONS=detect_leaks=1 " + env + " " +
        Quote(SLICEFIT_BINARY);
    for (const auto& a : args) {
        command += " " + Quote(a);
    }
    command += " >/dev/null 2>" + Quote(errFile);
    const int raw = std::system(command.c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, Slurp(errFile)};
}

std::string LastLine(const std::string& text) {
    std::istringstream in(text);
    std::string last;
    for (std::string line; std::getline(in, line);) {
        last = line;
    }
    return last;
}

// A data folder that is a file is a bad invocation: one line, status 2, whether it was given or is the
// default one.
TEST_F(SavesRun, ADataFolderThatIsAFileIsABadInvocation) {
    const std::string file = scratch_.Path("a-file");
    std::ofstream(file) << "x";
    const std::string xdg = scratch_.Path("xdg");
    fs::create_directories(xdg);
    std::ofstream(xdg + "/slicefit") << "x";
    struct Case {
        const char* name;
        std::string env;
        std::vector<std::string> args;
        std::string fragment;
    };
    const Case cases[] = {
        {"given", "", {"--headless", "--frames", "2", "--data-dir", file}, "--data-dir '" + file + "'"},
        {"default", "XDG_DATA_HOME=" + Quote(xdg), {"--headless", "--frames", "2"}, xdg + "/slicefit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Result run = RunProgram(c.env, c.args, scratch_.Path("err.txt"));
        EXPECT_EQ(run.status, 2) << run.err;
        EXPECT_EQ(run.err.rfind("slicefit: ", 0), 0u) << run.err;
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
        EXPECT_NE(run.err.find(c.fragment), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("not a folder"), std::string::npos) << run.err;
    }
}

// A data folder under a file (every write fails with ENOTDIR): the run plays on, and ends with status 1
// and a last line naming the files it could not save.
TEST_F(SavesRun, ARunThatCouldSaveNothingEndsWithStatusOneNamingTheFiles) {
    const std::string file = scratch_.Path("a-file");
    std::ofstream(file) << "x";
    const Result run =
        RunProgram("", {"--headless", "--seconds", "3", "--seed", "3", "--data-dir", file + "/data"},
                   scratch_.Path("err.txt"));
    EXPECT_EQ(run.status, 1) << run.err;
    const std::string last = LastLine(run.err);
    EXPECT_EQ(last.rfind("slicefit: changes that never reached the disk are lost: ", 0), 0u) << run.err;
    for (const char* name : {"playerprefs.json", "secureprefs.json"}) {
        EXPECT_NE(last.find(name), std::string::npos) << name << ": " << last;
    }
    EXPECT_EQ(last.find("sdk_events"), std::string::npos) << last;

    // The same run on a folder it can write ends normally.
    const Result good =
        RunProgram("", {"--headless", "--seconds", "3", "--seed", "3", "--data-dir", scratch_.Path("good")},
                   scratch_.Path("err2.txt"));
    EXPECT_EQ(good.status, 0) << good.err;
}

#endif

}  // namespace
