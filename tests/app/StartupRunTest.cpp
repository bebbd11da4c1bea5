#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "app/CommandLine.h"
#include "app/Session.h"
#include "content/Game.h"
#include "content/startup/ConsentFlow.h"
#include "content/startup/StartupAssets.h"
#include "platform/core/ResetRegistry.h"
#include "platform/core/SceneManager.h"
#include "platform/log/Log.h"
#include "platform/storage/Application.h"
#include "tests/app/ServicesRun.h"
#include "tests/support/ProgramFiles.h"
#include "tests/support/ScratchFolder.h"

namespace {

namespace fs = std::filesystem;

using servicesrun::CountLogged;
using servicesrun::LoggedEvents;

constexpr const char* kMarker = "CV_consentAlreadyGiven";

// The program's own start, as `slicefit --headless --seconds 20` runs it, on a data folder that
// starts empty.
class StartupRun : public ::testing::Test {
protected:
    void SetUp() override {
        platform::Log::SetStderrEnabled(false);
        platform::ResetRegistry::ResetAll();
        dataDir_ = scratch_.Path("data");
    }
    void TearDown() override {
        platform::ResetRegistry::ResetAll();
        platform::Application::Reset();
        platform::Log::SetStderrEnabled(true);
    }

    std::vector<std::string> Args() const {
        return {"--headless", "--seconds", "20", "--seed", "3", "--data-dir", dataDir_};
    }

    // One run in-process, as the program would make it: the run time at which each scene came in (the
    // first one with the session).
    std::vector<std::pair<std::string, double>> RunOnce() {
        const auto parsed = app::ParseCommandLine(Args());
        EXPECT_TRUE(parsed.ok()) << parsed.error;
        std::vector<std::pair<std::string, double>> entered;
        {
            app::Session session(parsed.options);
            entered.emplace_back(platform::SceneManager::ActiveScene().name, 0.0);
            const auto id = platform::SceneManager::AddActiveSceneChanged(
                [&](const platform::Scene&, const platform::Scene& now) {
                    entered.emplace_back(now.name, session.elapsed());
                });
            const auto length = app::RunLength::For(parsed.options);
            while (!length.Reached(session)) {
                session.Step(session.FrameDelta());
            }
            platform::SceneManager::RemoveActiveSceneChanged(id);
            session.Quit();
        }
        platform::ResetRegistry::ResetAll();
        platform::Application::Reset();
        return entered;
    }

    static double EnteredAt(const std::vector<std::pair<std::string, double>>& entered, const char* name) {
        for (const auto& [scene, at] : entered) {
            if (scene == name) {
                return at;
            }
        }
        return -1.0;
    }

    platform::test::ScratchFolder scratch_{"slicefit_startup_"};
    std::string dataDir_;
};

// A first run goes from the consent screen, after its wait, through the loading screen into the game
// scene, once each; a second run on the folder neither waits nor asks for the terms again.
TEST_F(StartupRun, AFirstRunReachesTheGameThroughTheCardsAndASecondOneDoesNotWait) {
    const auto first = RunOnce();
    ASSERT_EQ(first.size(), 3u) << "each scene once, in build order";
    EXPECT_EQ(first[0].first, content::kConsentSceneName);
    EXPECT_EQ(first[1].first, content::kLoadingSceneName);
    EXPECT_EQ(first[2].first, content::kGameSceneName);
    EXPECT_GE(EnteredAt(first, content::kLoadingSceneName), content::kDelayToShowConsentPopup);
    // The bar's whole run is 5.5 s; the remote values usually end it sooner.
    EXPECT_LE(EnteredAt(first, content::kGameSceneName) - EnteredAt(first, content::kLoadingSceneName),
              5.5 + 0.5);
    const auto afterFirst = LoggedEvents(dataDir_);
    EXPECT_EQ(CountLogged(afterFirst, "firebase", "FetchAsync"), 1u);
    EXPECT_EQ(CountLogged(afterFirst, "android", "showPopup"), 1u);
    EXPECT_EQ(CountLogged(afterFirst, "android", "OnDialogClosed"), 1u);
    EXPECT_NE(platform::test::Slurp(fs::path(dataDir_) / "playerprefs.json").find(kMarker),
              std::string::npos);

    const auto second = RunOnce();
    ASSERT_EQ(second.size(), 3u);
    EXPECT_EQ(second[2].first, content::kGameSceneName);
    EXPECT_LT(EnteredAt(second, content::kLoadingSceneName), content::kDelayToShowConsentPopup)
        << "the second run waited";
    EXPECT_EQ(CountLogged(LoggedEvents(dataDir_), "android", "showPopup"), 1u) << "the terms came again";
}

#ifdef SLICEFIT_BINARY

// The program itself on a fresh folder: it ends normally, quietly, with the summary line of the game
// scene's first level.
TEST_F(StartupRun, TheProgramOnAFreshFolderEndsInTheGameScene) {
    std::string command =
        "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ASAN_OPTIONS=detect_leaks=1 " +
        platform::test::Quote(SLICEFIT_BINARY);
    for (const auto& a : Args()) {
        command += " " + platform::test::Quote(a);
    }
    const fs::path out = scratch_.path() / "out.txt";
    const fs::path err = scratch_.path() / "err.txt";
    command += " >" + platform::test::Quote(out.string()) + " 2>" + platform::test::Quote(err.string());
    const int raw = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(raw));
    EXPECT_EQ(WEXITSTATUS(raw), 0);
    const std::string errors = platform::test::WithoutAdsStartupNotes(platform::test::Slurp(err));
    EXPECT_EQ(errors.find("error"), std::string::npos) << errors;
    const std::string summary = platform::test::Slurp(out);
    EXPECT_EQ(summary.rfind("level 1 score 0/100 state ", 0), 0u) << summary;
    const auto events = LoggedEvents(dataDir_);
    EXPECT_EQ(CountLogged(events, "firebase", "ActivateAsync"), 1u);
    EXPECT_EQ(CountLogged(events, "android", "OnDialogClosed"), 1u);
    EXPECT_NE(platform::test::Slurp(fs::path(dataDir_) / "playerprefs.json").find(kMarker),
              std::string::npos);
}

#endif

}  // namespace
