#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/Session.h"
#include "content/AssetDatabase.h"
#include "content/Game.h"
#include "content/game/BoardLayout.h"
#include "game/board/ContainerSlices.h"
#include "game/score/SO_ScoreManager.h"
#include "platform/log/Log.h"
#include "platform/render/Camera.h"
#include "platform/storage/Application.h"
#include "platform/ui/Image.h"
#include "tests/platform/frontend/PngReader.h"
#include "tests/support/ProgramFiles.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/TutorialsDone.h"

namespace {

namespace fs = std::filesystem;

// The perk row's button centres, screen pixels (origin bottom left).
constexpr platform::Vector2 kUndo{170.0f, 224.0f};
constexpr platform::Vector2 kTrash{270.0f, 224.0f};
constexpr platform::Vector2 kHammer{370.0f, 224.0f};
constexpr float kPlate = 84.0f;

// Advances the game in simulated time, one frame per turn. The condition is tested before each
// step, so one that already holds costs no frame; false means it was still unmet when more than
// maxSeconds had been stepped.
bool StepUntil(app::Session& session, const std::function<bool()>& done, double maxSeconds) {
    for (double t = 0.0; !done(); t += session.FrameDelta()) {
        if (t > maxSeconds) {
            return false;
        }
        session.Step(session.FrameDelta());
    }
    return true;
}

const std::string& StateOf(app::Session& session) {
    return session.assets().game.gameplayMachine.CurrentState();
}

bool WaitingForATouch(app::Session& session) {
    return StepUntil(
        session, [&] { return StateOf(session) == "WAIT_TOUCH"; }, 5.0);
}

// What a move changes and an undo must give back.
struct Snapshot {
    std::vector<std::string> containers;
    std::vector<std::string> pieces;
    float bar = -1.0f;
    int score = -1;

    // Takes copies, so a snapshot stays as it was while the session plays on and can be compared
    // with a later one.
    static Snapshot Of(app::Session& session) {
        auto& game = session.assets().game;
        Snapshot s;
        for (const auto& c : game.boardManager.containerList) {
            s.containers.push_back(c->Status());
        }
        s.pieces = game.consecutivePieces.list();
        s.bar = game.progressBarManager.filler ? game.progressBarManager.filler->fillAmount() : -1.0f;
        s.score = static_cast<int32_t>(game::SO_ScoreManager::protectedScore);
        return s;
    }
};

class PerksRun : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Where slot 0 and container 4 are on the screen, from the scene itself.
        platform::test::ScratchFolder probeData("slicefit_perks_probe_");
        app::Options probe;
        probe.headless = true;
        probe.startScene = content::kGameSceneBuildIndex;
        probe.dataDir = probeData.path().string();
        platform::test::StoreTutorialsDone(probe.dataDir);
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
            for (size_t k = 0; k < 2; ++k) {
                slots_.push_back(screen(session.assets().game.PositionsPieces[k]));
            }
            containers_.push_back(screen(content::BoardLayout()[4].position));
            containers_.push_back(screen(content::BoardLayout()[5].position));
            session.Quit();
        }
        platform::Application::Reset();
        platform::Log::SetStderrEnabled(true);
    }

    void SetUp() override {
        dir_ = scratch_.path();
        platform::Log::SetStderrEnabled(false);
    }
    void TearDown() override {
        platform::Application::Reset();
        platform::Log::SetStderrEnabled(true);
    }

    std::string Path(const std::string& name) const { return (dir_ / name).string(); }

    // A tap file: slot 0 into the empty container 4 (always fits), and, when asked, the undo
    // button once the move has played out.
    // `later`: seconds the taps come later (the program's start-up scenes come first).
    std::string WriteTaps(const std::string& name, bool undo, double later = 0.0) const {
        std::ofstream out(Path(name));
        out << 1.0 + later << " " << slots_[0].x << " " << slots_[0].y << "\n";
        out << 1.4 + later << " " << containers_[0].x << " " << containers_[0].y << "\n";
        if (undo) {
            out << 2.6 + later << " " << kUndo.x << " " << kUndo.y << "\n";
        }
        return Path(name);
    }

    std::vector<std::string> Args(const std::string& taps, const std::string& dataDir,
                                  const std::string& shot, double later = 0.0) const {
        return {"--headless",   "--seconds",  std::to_string(4.0 + later),
                "--seed",       "11",         "--taps",
                taps,           "--data-dir", dataDir,
                "--screenshot", shot};
    }

    static inline std::vector<platform::Vector2> slots_, containers_;
    platform::test::ScratchFolder scratch_{"slicefit_perks_"};
    fs::path dir_;
};

// The same taps in-process: the undo gives back the board, the pieces, the bar and the score of
// the moment before the move.
TEST_F(PerksRun, AnUndoByTapRestoresBoardPiecesBarAndScore) {
    ASSERT_EQ(slots_.size(), 2u);
    const std::string dataDir = Path("data");
    platform::test::StoreTutorialsDone(dataDir);
    const auto parsed =
        app::ParseCommandLine(Args(WriteTaps("undo.taps", true), dataDir, Path("unused.png")));
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    app::Options options = parsed.options;
    options.startScene = content::kGameSceneBuildIndex;

    app::Session session(options);
    ASSERT_TRUE(WaitingForATouch(session));
    ASSERT_EQ(session.deliveredTaps(), 0u);
    const Snapshot before = Snapshot::Of(session);
    ASSERT_EQ(before.containers.size(), 6u);
    ASSERT_TRUE(before.containers[4].empty());

    // After the move, before the undo's tap: something changed, else the undo proves nothing.
    ASSERT_TRUE(StepUntil(
        session, [&] { return session.deliveredTaps() == 2u; }, 3.0));
    ASSERT_TRUE(StepUntil(
        session, [&] { return StateOf(session) == "WAIT_TOUCH" && session.elapsed() > 2.2; }, 3.0));
    const Snapshot moved = Snapshot::Of(session);
    ASSERT_NE(moved.containers[4], before.containers[4]) << "the taps placed no piece";
    EXPECT_GT(moved.score, before.score);

    const auto length = app::RunLength::For(options);
    while (!length.Reached(session)) {
        session.Step(session.FrameDelta());
    }
    EXPECT_EQ(session.deliveredTaps(), 3u);
    EXPECT_EQ(StateOf(session), "WAIT_TOUCH");
    const Snapshot after = Snapshot::Of(session);
    EXPECT_EQ(after.containers, before.containers);
    EXPECT_EQ(after.pieces, before.pieces);
    EXPECT_FLOAT_EQ(after.bar, before.bar);
    EXPECT_EQ(after.score, before.score);
    session.Quit();
}

#ifdef SLICEFIT_BINARY

using platform::test::Quote;
using platform::test::Slurp;

struct RunResult {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs the program through the shell and waits for it, so both output files are complete when they
// are read. The display variables are taken out of its environment and each argument is quoted for
// the shell. The status is -1 when the shell itself did not exit normally, and stderr passes
// through a filter before a test sees it.
RunResult RunBinary(const std::vector<std::string>& args, const fs::path& dir) {
    std::string command =
        "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ASAN_OPTIONS=detect_leaks=1 " +
        Quote(SLICEFIT_BINARY);
    for (const auto& a : args) {
        command += " " + Quote(a);
    }
    command += " >" + Quote((dir / "out.txt").string()) + " 2>" + Quote((dir / "err.txt").string());
    const int raw = std::system(command.c_str());
    RunResult r;
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.out = Slurp(dir / "out.txt");
    r.err = platform::test::WithoutAdsStartupNotes(Slurp(dir / "err.txt"));
    return r;
}

// The score of a summary line "level L score S/T state STATE taps D/N".
std::optional<int> SummaryScore(const std::string& out, std::string* state) {
    // Reads word by word: "level 1 score 30/100 state WAIT_TOUCH taps 3/3" gives 30 and sets state
    // to WAIT_TOUCH. Reading 30 stops at the slash, which is then taken as a character of its own.
    // The taps part is not looked at, and state must not be null.
    std::istringstream in(out);
    std::string level, score, stateWord;
    int l = 0, s = 0, t = 0;
    char slash = 0;
    in >> level >> l >> score >> s >> slash >> t >> stateWord >> *state;
    if (in.fail() || level != "level" || score != "score" || slash != '/' || stateWord != "state") {
        return std::nullopt;
    }
    return s;
}

// The program, headless: the move alone ends with its score; the move and the undo end with the
// score of before the move, and the perk row is on the screenshot.
TEST_F(PerksRun, TheProgramUndoesAMoveByTapAndShowsThePerkRow) {
    constexpr double kLater = platform::test::kStartupSeconds;
    ASSERT_EQ(slots_.size(), 2u);
    platform::test::StoreTutorialsDone(Path("move-data"));
    platform::test::StoreTutorialsDone(Path("undo-data"));

    const RunResult move = RunBinary(
        Args(WriteTaps("move.taps", false, kLater), Path("move-data"), Path("move.png"), kLater), dir_);
    ASSERT_EQ(move.status, 0) << move.err;
    std::string state;
    const auto moved = SummaryScore(move.out, &state);
    ASSERT_TRUE(moved.has_value()) << move.out;
    ASSERT_GT(*moved, 0) << "the taps placed no piece";

    const RunResult undo = RunBinary(
        Args(WriteTaps("undo.taps", true, kLater), Path("undo-data"), Path("undo.png"), kLater), dir_);
    ASSERT_EQ(undo.status, 0) << undo.err;
    EXPECT_EQ(undo.err.find("error"), std::string::npos) << undo.err;
    const auto undone = SummaryScore(undo.out, &state);
    ASSERT_TRUE(undone.has_value()) << undo.out;
    EXPECT_EQ(*undone, 0) << "the score of before the move";
    EXPECT_EQ(state, "WAIT_TOUCH");
    EXPECT_NE(undo.out.find("taps 3/3"), std::string::npos) << undo.out;

    const std::string bytes = Slurp(dir_ / "undo.png");
    const auto image = pngtest::Decode(std::vector<uint8_t>(bytes.begin(), bytes.end()));
    ASSERT_TRUE(image.has_value());
    // The background at the screen's left edge, on the perks' row (it shades from top to bottom).
    const auto background = pngtest::At(*image, 2, image->height - 1 - static_cast<int>(kUndo.y));
    // Each plate covers its square: most of its pixels differ from the background, while the
    // gap between two plates shows the background.
    for (const platform::Vector2 centre : {kUndo, kTrash, kHammer}) {
        SCOPED_TRACE(centre.x);
        int plate = 0;
        int total = 0;
        for (int dy = -30; dy <= 30; dy += 6) {
            for (int dx = -30; dx <= 30; dx += 6) {
                const int x = static_cast<int>(centre.x) + dx;
                const int y = image->height - 1 - (static_cast<int>(centre.y) + dy);
                plate += pngtest::Near(pngtest::At(*image, x, y), background.r, background.g, background.b)
                             ? 0
                             : 1;
                ++total;
            }
        }
        EXPECT_GT(plate, total * 3 / 4);
    }
    const int gapX = static_cast<int>((kUndo.x + kTrash.x) / 2.0f);
    const int gapY = image->height - 1 - static_cast<int>(kUndo.y);
    static_assert(kTrash.x - kUndo.x > kPlate);
    EXPECT_TRUE(pngtest::Near(pngtest::At(*image, gapX, gapY), background.r, background.g, background.b));
}

#endif

// In the window the perks answer the mouse: a press at each button's centre reaches its perk.
TEST_F(PerksRun, MousePressesAtTheButtonCentresReachEachPerk) {
    ASSERT_EQ(slots_.size(), 2u);
    app::Options options;
    options.headless = true;
    options.startScene = content::kGameSceneBuildIndex;
    options.seed = 11;
    options.dataDir = Path("data");
    platform::test::StoreTutorialsDone(options.dataDir);
    app::Session session(options);
    std::vector<std::string> commands;
    auto recorder = session.assets().game.SUBFSM_dispatch.Register(
        std::function<void(const std::string&)>([&](const std::string& c) { commands.push_back(c); }));
    ASSERT_TRUE(WaitingForATouch(session));

    const auto press = [&](platform::Vector2 at) {
        session.Press(at.x, at.y, /*touch=*/false);
        session.Step(session.FrameDelta());
    };
    // Slot k's piece into the empty container 4 + k, played out until the game waits again.
    const auto move = [&](int slot) {
        auto& container = *session.assets().game.boardManager.containerList.at(static_cast<size_t>(4 + slot));
        const std::string before = container.Status();
        press(slots_[static_cast<size_t>(slot)]);
        press(containers_[static_cast<size_t>(slot)]);
        ASSERT_TRUE(StepUntil(
            session, [&] { return StateOf(session) == "WAIT_TOUCH" && container.Status() != before; }, 3.0))
            << "the move did not play out";
    };
    const auto since = [&](size_t from) {
        return std::vector<std::string>(commands.begin() + static_cast<long>(from), commands.end());
    };

    struct Case {
        const char* name;
        platform::Vector2 at;
        std::vector<std::string> raised;  // the commands from the press until the game waits again
    };
    // The hammer waits for a container to strike: its press is seen by the camera's move.
    const Case cases[] = {
        {"undo", kUndo, {"undo", "back"}},
        {"trash", kTrash, {"trash", "back"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        move(0);
        const size_t from = commands.size();
        press(c.at);
        ASSERT_FALSE(commands.size() == from) << "the press reached no perk";
        EXPECT_EQ(commands[from], c.raised[0]);
        ASSERT_TRUE(WaitingForATouch(session));
        EXPECT_EQ(since(from), c.raised);
    }

    move(1);
    const size_t from = commands.size();
    press(kHammer);
    ASSERT_FALSE(commands.size() == from) << "the press reached no perk";
    EXPECT_EQ(commands[from], "hammer");
    session.Quit();
}

}  // namespace
