#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "app/Session.h"
#include "content/AssetDatabase.h"
#include "content/Game.h"
#include "content/game/BoardLayout.h"
#include "platform/core/GameObject.h"
#include "platform/log/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/TextLabel.h"
#include "platform/storage/Application.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/storage/SecurePrefs.h"
#include "platform/storage/Settings.h"
#include "platform/ui/RectTransform.h"
#include "tests/platform/frontend/PngReader.h"
#include "tests/support/ProgramFiles.h"
#include "tests/support/ScratchFolder.h"

namespace {

namespace fs = std::filesystem;

// Counts simulated seconds, not real ones, and tests the condition before the first step. A
// condition still unmet after maxSeconds gives false instead of an endless loop.
bool StepUntil(app::Session& session, const std::function<bool()>& done, double maxSeconds) {
    for (double t = 0.0; !done(); t += session.FrameDelta()) {
        if (t > maxSeconds) {
            return false;
        }
        session.Step(session.FrameDelta());
    }
    return true;
}

bool WaitingForATouch(app::Session& session) {
    return StepUntil(
        session, [&] { return session.assets().game.gameplayMachine.CurrentState() == "WAIT_TOUCH"; }, 5.0);
}

// Gives null both when no object has the name and when the object carries no TextLabel, so callers
// assert on the result before they read its text.
const platform::TextLabel* LabelOf(const char* objectName) {
    const platform::GameObject* object = platform::GameObject::Find(objectName);
    return object != nullptr ? object->GetComponent<platform::TextLabel>() : nullptr;
}

class PlayerDataRuns : public ::testing::Test {
protected:
    void SetUp() override {
        platform::Log::SetStderrEnabled(false);
        options_.headless = true;
        options_.startScene = content::kGameSceneBuildIndex;
        options_.seed = 9;
        options_.dataDir = scratch_.Path("data");
        fs::create_directories(options_.dataDir);
    }
    void TearDown() override {
        platform::Application::Reset();
        platform::Log::SetStderrEnabled(true);
    }

    platform::test::ScratchFolder scratch_{"slicefit_playerdata_"};
    app::Options options_;
};

// What the player earned in one run is what the next run starts with, on screen too.
TEST_F(PlayerDataRuns, CouponsAndLevelOfOneRunAreShownByTheNext) {
    {
        // The block ends the first session before the stores are reloaded and the second one is
        // built.
        app::Session session(options_);
        ASSERT_TRUE(WaitingForATouch(session));
        auto& meta = session.assets().meta;
        meta.OnCouponAdded.Raise(25);
        meta.OnUpgradeLevel.Raise(2);
        session.Step(session.FrameDelta());
        session.Quit();
    }
    // As a new process finds them: from the files.
    platform::SecurePrefs::Reload();
    platform::PlayerPrefs::Reload();
    app::Session session(options_);
    ASSERT_TRUE(WaitingForATouch(session));
    EXPECT_EQ(session.assets().game.CurrentLevel.Value(), 2);
    const platform::TextLabel* coupons = LabelOf("CouponsCount");
    ASSERT_NE(coupons, nullptr);
    EXPECT_EQ(coupons->text(), "25");
    // The first label shows the current level, 2, and the second the level that follows it, 3.
    const auto& levels = session.assets().game.progressBarManager.levelTXTS;
    ASSERT_EQ(levels.size(), 2u);
    EXPECT_EQ(levels[0]->text(), "2");
    EXPECT_EQ(levels[1]->text(), "3");
}

// A run under another preferences key (a settings file that changed it, or could not give it) reads
// the stored coupons and level as defaults, but must not write over them: the run after it, under the
// right key, still shows them.
TEST_F(PlayerDataRuns, ARunUnderAnotherKeyLosesNothingOfWhatWasStored) {
    // Each run reads the files afresh, under the settings it was started with, as a new process does.
    const auto startRun = [](const app::Options& options) {
        // The order counts: the session comes first so that the reload happens under its settings.
        // Reloading earlier would read the files under those of the run before.
        auto session = std::make_unique<app::Session>(options);
        platform::SecurePrefs::Reload();
        platform::PlayerPrefs::Reload();
        return session;
    };
    {
        auto session = startRun(options_);
        ASSERT_TRUE(WaitingForATouch(*session));
        session->assets().meta.OnCouponAdded.Raise(25);
        session->assets().meta.OnUpgradeLevel.Raise(2);
        session->Step(session->FrameDelta());
        session->Quit();
    }
    {
        // Only the settings differ. The copy keeps the same data folder, so this run meets the
        // files the first one stored.
        app::Options otherKey = options_;
        otherKey.settings = nlohmann::json{{"storage.securePrefsKey", "a-key-of-another-build"}};
        auto session = startRun(otherKey);
        ASSERT_TRUE(WaitingForATouch(*session));
        // Level 1 and, below, 0 coupons are the defaults; seeing them shows that the other key
        // really hid the stored 2 and 25.
        EXPECT_EQ(session->assets().game.CurrentLevel.Value(), 1);
        const platform::TextLabel* coupons = LabelOf("CouponsCount");
        ASSERT_NE(coupons, nullptr);
        EXPECT_EQ(coupons->text(), "0");
        session->Quit();
    }
    // The third run must read with the first run's key. options_ brings no settings of its own to
    // replace the changed key, so the override is cleared here.
    platform::Settings::ClearOverrides();
    auto session = startRun(options_);
    ASSERT_TRUE(WaitingForATouch(*session));
    EXPECT_EQ(session->assets().game.CurrentLevel.Value(), 2);
    const platform::TextLabel* coupons = LabelOf("CouponsCount");
    ASSERT_NE(coupons, nullptr);
    EXPECT_EQ(coupons->text(), "25");
}

#ifdef SLICEFIT_BINARY

using platform::test::Quote;
using platform::test::Slurp;

// rfind with position 0 can match only at the start of the line, so the same text further in does
// not count.
std::vector<std::string> LinesStartingWith(const std::string& text, const std::string& start) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(start, 0) == 0) {
            lines.push_back(line);
        }
    }
    return lines;
}

// The program, headless, placing one piece by a tap file and ending with a screenshot.
class PlayerDataBinary : public ::testing::Test {
protected:
    // shot stays empty when the screenshot could not be decoded, and status is -1 when the shell
    // did not exit normally.
    struct Result {
        int status = -1;
        std::string err;
        platform::RgbaImage shot;
    };

    static void SetUpTestSuite() {
        // Screen points of a slot and a container, and the HUD's rectangles, from the scene itself.
        platform::test::ScratchFolder probeData("slicefit_probe_");
        app::Options probe;
        probe.headless = true;
        probe.startScene = content::kGameSceneBuildIndex;
        probe.dataDir = probeData.path().string();
        platform::Log::SetStderrEnabled(false);
        {
            app::Session session(probe);
            session.Step(session.FrameDelta());
            const platform::Camera* camera = platform::Camera::main();
            ASSERT_NE(camera, nullptr);
            auto screen = [&](platform::Vector3 world) {
                const auto p = camera->WorldToScreenPoint(world);
                return platform::Vector2{p.x, p.y};
            };
            slot_ = screen(session.assets().game.PositionsPieces[0]);
            container_ = screen(content::BoardLayout()[4].position);
            for (const char* name : {"CouponsCounter", "CouponsCount", "LevelCurrent", "LevelGoal"}) {
                const platform::GameObject* object = platform::GameObject::Find(name);
                ASSERT_NE(object, nullptr) << name;
                rects_.push_back(object->GetComponent<platform::RectTransform>()->screenRect());
            }
        }
        platform::Application::Reset();
        platform::Log::SetStderrEnabled(true);
    }

    void SetUp() override {
        dir_ = scratch_.path();
        // A first run: past the consent screen, the terms and the loading bar.
        const double at = platform::test::kFirstRunStartupSeconds + 1.0;
        std::ofstream(dir_ / "play.taps") << at << " " << slot_.x << " " << slot_.y << "\n"
                                          << at + 0.4 << " " << container_.x << " " << container_.y << "\n";
    }

    std::string DataDir() const { return (dir_ / "data").string(); }

    Result Run() {
        std::string command =
            "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ASAN_OPTIONS=detect_leaks=1 " +
            Quote(SLICEFIT_BINARY);
        for (const std::string& a : {std::string("--headless"), std::string("--seconds"),
                                     std::to_string(platform::test::kFirstRunStartupSeconds + 3.0),
                                     std::string("--seed"), std::string("11"), std::string("--taps"),
                                     (dir_ / "play.taps").string(), std::string("--data-dir"), DataDir(),
                                     std::string("--screenshot"), (dir_ / "shot.png").string()}) {
            command += " " + Quote(a);
        }
        command += " >/dev/null 2>" + Quote((dir_ / "err.txt").string());
        const int raw = std::system(command.c_str());
        Result r;
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        r.err = platform::test::WithoutAdsStartupNotes(Slurp(dir_ / "err.txt"));
        const std::string bytes = Slurp(dir_ / "shot.png");
        if (auto image = pngtest::Decode(std::vector<uint8_t>(bytes.begin(), bytes.end()))) {
            r.shot = *image;
        }
        fs::remove(dir_ / "shot.png");
        return r;
    }

    // Pixels of a screen rectangle (origin bottom left) that pass the test.
    static int Count(const platform::RgbaImage& image, const platform::Rect& r,
                     const std::function<bool(pngtest::Pixel)>& test) {
        // A border of one pixel is left out on each side: for x 10 and width 20 the loop visits
        // columns 11 to 28. Rows are flipped because the image counts them from the top.
        int n = 0;
        for (int y = static_cast<int>(r.y) + 1; y < static_cast<int>(r.y + r.height) - 1; ++y) {
            for (int x = static_cast<int>(r.x) + 1; x < static_cast<int>(r.x + r.width) - 1; ++x) {
                n += test(pngtest::At(image, x, image.height - 1 - y)) ? 1 : 0;
            }
        }
        return n;
    }

    static inline platform::Vector2 slot_, container_;
    static inline std::vector<platform::Rect> rects_;  // counter plate, count, current and goal level
    platform::test::ScratchFolder scratch_{"slicefit_playerdata_bin_"};
    fs::path dir_;
};

TEST_F(PlayerDataBinary, TheScreenshotShowsTheCouponCounterAndTheLevelLabels) {
    const Result run = Run();
    ASSERT_EQ(run.status, 0) << run.err;
    ASSERT_FALSE(run.shot.empty());
    // The wide gap between the two limits leaves the grey pixels of smoothed edges out of both
    // counts.
    const auto light = [](pngtest::Pixel p) { return p.r > 200 && p.g > 200 && p.b > 200; };
    const auto dark = [](pngtest::Pixel p) { return p.r < 60 && p.g < 60 && p.b < 60; };
    const platform::Rect& plate = rects_[0];
    // A light plate with a black count on it.
    EXPECT_GT(Count(run.shot, plate, light), static_cast<int>(plate.width * plate.height) / 3);
    // The small minimum shows that something dark was drawn there, not which digits; the text
    // itself is compared by the in-process tests.
    EXPECT_GT(Count(run.shot, rects_[1], dark), 20);
    // The level labels' white digits.
    EXPECT_GT(Count(run.shot, rects_[2], light), 10);
    EXPECT_GT(Count(run.shot, rects_[3], light), 10);
}

// A preference file (or the consent SDK's file) that cannot be read costs the player that file's
// values and nothing else: the run plays as a clean one, says so in one warning, and keeps the file
// aside.
TEST_F(PlayerDataBinary, ADamagedPreferenceFileIsSetAsideAndPlayGoesOn) {
    const Result clean = Run();
    ASSERT_EQ(clean.status, 0) << clean.err;
    ASSERT_FALSE(clean.shot.empty());
    ASSERT_TRUE(LinesStartingWith(clean.err, "warning: ").empty()) << clean.err;
    // The piece left its slot: the slot shows the background, as the screen's left edge beside it does.
    const auto background = pngtest::At(clean.shot, 2, clean.shot.height - 1 - static_cast<int>(slot_.y));
    ASSERT_TRUE(pngtest::Near(
        pngtest::At(clean.shot, static_cast<int>(slot_.x), clean.shot.height - 1 - static_cast<int>(slot_.y)),
        background.r, background.g, background.b))
        << "the taps placed no piece";

    std::mt19937 random(5);
    std::string noise(200, '\0');
    for (char& c : noise) {
        c = static_cast<char>(random() & 0xFF);
    }
    const std::string whole =
        R"({"key_COUP_st": {"type": "int", "value": "5", "mac": "00"}, "fx": {"type": "int"})";
    const struct {
        const char* name;
        std::string bytes;
    } damages[] = {{"empty", ""}, {"truncated", whole.substr(0, whole.size() / 2)}, {"random", noise}};

    for (const char* file : {"playerprefs.json", "secureprefs.json", "ump_consent.json"}) {
        for (const auto& damage : damages) {
            SCOPED_TRACE(std::string(file) + " " + damage.name);
            fs::remove_all(DataDir());
            fs::create_directories(DataDir());
            std::ofstream(fs::path(DataDir()) / file, std::ios::binary) << damage.bytes;

            const Result run = Run();
            EXPECT_EQ(run.status, 0) << run.err;
            const auto warnings = LinesStartingWith(run.err, "warning: ");
            ASSERT_EQ(warnings.size(), 1u) << run.err;
            EXPECT_NE(warnings[0].find(file), std::string::npos) << warnings[0];
            EXPECT_TRUE(LinesStartingWith(run.err, "error: ").empty()) << run.err;
            EXPECT_TRUE(fs::exists(fs::path(DataDir()) / (std::string(file) + ".damaged")));
            EXPECT_EQ(Slurp(fs::path(DataDir()) / (std::string(file) + ".damaged")), damage.bytes);
            // The same play to the pixel: score, labels and board as in the clean run.
            EXPECT_TRUE(run.shot.pixels == clean.shot.pixels) << "the run played differently";
        }
    }
}

#endif

}  // namespace
