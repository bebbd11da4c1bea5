#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/Session.h"
#include "content/AssetDatabase.h"
#include "content/Game.h"
#include "content/game/BoardLayout.h"
#include "game/score/SO_ScoreManager.h"
#include "platform/core/ResetRegistry.h"
#include "platform/frontend/SceneDrawer.h"
#include "platform/frontend/SdkCards.h"
#include "platform/frontend/Window.h"
#include "platform/log/Log.h"
#include "platform/render/Camera.h"
#include "platform/storage/Application.h"
#include "tests/platform/frontend/PngReader.h"
#include "tests/support/ProgramFiles.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/TutorialsDone.h"

#ifdef SLICEFIT_BINARY

namespace {

namespace fs = std::filesystem;

using platform::test::Quote;
using platform::test::Slurp;

// Runs the built program without a display, in a scratch folder that is also its data folder.
class Binary : public ::testing::Test {
protected:
    struct Result {
        int status = -1;
        std::string out;
        std::string err;
    };

    void SetUp() override { dir_ = scratch_.path(); }

    // `shell` runs first in the same shell (e.g. "cd DIR && umask 027 && ").
    Result Run(const std::vector<std::string>& args, const std::string& shell = "") {
        std::string command =
            shell + "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ASAN_OPTIONS=detect_leaks=1 " +
            Quote(SLICEFIT_BINARY);
        for (const auto& a : args) {
            command += " " + Quote(a);
        }
        command += " >" + Quote((dir_ / "out.txt").string()) + " 2>" + Quote((dir_ / "err.txt").string());
        const int raw = std::system(command.c_str());
        Result r;
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        r.out = Slurp(dir_ / "out.txt");
        r.err = platform::test::WithoutAdsStartupNotes(Slurp(dir_ / "err.txt"));
        return r;
    }

    std::string Path(const std::string& name) const { return (dir_ / name).string(); }
    std::string DataDir() const { return (dir_ / "data").string(); }

    platform::test::ScratchFolder scratch_{"slicefit_binary_"};
    fs::path dir_;
};

size_t Lines(const std::string& s) {
    size_t n = 0;
    for (char c : s) {
        n += c == '\n';
    }
    return n;
}

TEST_F(Binary, HeadlessRunsEndNormally) {
    const auto run = Run({"--headless", "--frames", "10", "--seed", "3", "--data-dir", DataDir()});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err.find("rror"), std::string::npos) << run.err;

    const auto help = Run({"--help"});
    EXPECT_EQ(help.status, 0);
    for (const char* flag : {"--headless", "--realtime", "--seed", "--data-dir", "--settings", "--frames",
                             "--seconds", "--taps", "--screenshot", "--log-level"}) {
        EXPECT_NE(help.out.find(flag), std::string::npos) << flag;
    }
}

// What a run leaves in its data folder is the player's alone, even under a umask that lets everyone in;
// the folder given as the parent of the data folder was there before and keeps its mode.
TEST_F(Binary, ARunUnderAnOpenUmaskKeepsItsFilesAndFoldersPrivate) {
    const fs::path parent = dir_ / "home";
    fs::create_directory(parent);
    ::chmod(parent.c_str(), 0755);
    const fs::path data = parent / "made" / "on-the-way" / "data";
    const auto run =
        Run({"--headless", "--seconds", "40", "--seed", "3", "--data-dir", data.string()}, "umask 000 && ");
    ASSERT_EQ(run.status, 0) << run.err;

    auto modeOf = [](const fs::path& p) {
        struct stat info {};
        return ::lstat(p.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
    };
    EXPECT_EQ(modeOf(parent), 0755u);
    EXPECT_EQ(modeOf(parent / "made"), 0700u);
    EXPECT_EQ(modeOf(parent / "made" / "on-the-way"), 0700u);
    EXPECT_EQ(modeOf(data), 0700u);
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(data)) {
        files.push_back(entry.path().filename().string());
        EXPECT_EQ(modeOf(entry.path()), entry.is_directory() ? 0700u : 0600u) << entry.path();
    }
    for (const char* name : {"playerprefs.json", "secureprefs.json", "adData.dat",
                             "firebase_remote_config.json", "sdk_events.jsonl"}) {
        EXPECT_NE(std::find(files.begin(), files.end(), name), files.end()) << name;
    }
}

TEST_F(Binary, BadInvocationsFailWithOneLineAndStatusTwo) {
    std::ofstream(Path("bad.taps")) << "0.5 100 100\n1 2\n";
    struct Case {
        std::vector<std::string> args;
        std::string fragment;
    };
    const std::vector<Case> cases = {
        {{"--headless", "--wat"}, "unknown argument '--wat'"},
        {{"--headless", "--taps", Path("nothere.taps")}, "cannot read tap file"},
        {{"--headless", "--taps", Path("bad.taps")}, "line 2"},
        {{"--headless", "--seconds"}, "--seconds: missing value"},
        // No --headless and no display: a window cannot open.
        {{"--frames", "1", "--data-dir", DataDir()}, "run with --headless"},
    };
    for (const auto& c : cases) {
        const auto run = Run(c.args);
        EXPECT_EQ(run.status, 2) << c.args.back() << ": " << run.err;
        EXPECT_EQ(Lines(run.err), 1u) << run.err;
        EXPECT_EQ(run.err.rfind("slicefit: ", 0), 0u) << run.err;
        EXPECT_NE(run.err.find(c.fragment), std::string::npos) << run.err;
    }
}

TEST_F(Binary, HeadlessScreenshotIsAPngOfTheScene) {
    const auto run = Run({"--headless", "--seconds", "1", "--seed", "3", "--data-dir", DataDir(),
                          "--screenshot", Path("shot.png")});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string bytes = Slurp(dir_ / "shot.png");
    std::string why;
    const auto image = pngtest::Decode(std::vector<uint8_t>(bytes.begin(), bytes.end()), &why);
    ASSERT_TRUE(image.has_value()) << why;
    EXPECT_EQ(image->width, 540);
    EXPECT_EQ(image->height, 960);
    // Not blank: a second in, the start-up screen's background and its texts.
    std::vector<uint32_t> colours;
    for (size_t i = 0; i + 3 < image->pixels.size() && colours.size() < 8; i += 4 * 97) {
        const uint32_t c =
            (uint32_t{image->pixels[i]} << 16) | (uint32_t{image->pixels[i + 1]} << 8) | image->pixels[i + 2];
        if (std::find(colours.begin(), colours.end(), c) == colours.end()) {
            colours.push_back(c);
        }
    }
    EXPECT_GE(colours.size(), 3u);

    // A screenshot that cannot be written is a failed run, said in one line.
    fs::create_directories(dir_ / "taken.png");
    const auto unwritable =
        Run({"--headless", "--frames", "1", "--data-dir", DataDir(), "--screenshot", Path("taken.png")});
    EXPECT_EQ(unwritable.status, 1);
    EXPECT_NE(unwritable.err.find("cannot write the screenshot"), std::string::npos) << unwritable.err;
    EXPECT_NE(unwritable.err.find("a folder"), std::string::npos) << unwritable.err;
}

// Files the program cannot use end the run with one line: files it reads before the run (status 2),
// and a screenshot target that is not a regular file (status 1; a device is never replaced).
TEST_F(Binary, BadFilesEndTheRunWithOneLine) {
    ASSERT_EQ(::mkfifo(Path("fifo").c_str(), 0600), 0);
    std::ofstream(Path("big.json")) << R"({"storage.securePrefsKey": 1e400})";
    std::ofstream(Path("deep.json")) << std::string(100000, '[') + std::string(100000, ']');
    fs::create_symlink("/dev/full", Path("full.png"));
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string fragment;
    };
    const std::vector<Case> cases = {
        {{"--settings", Path("fifo")}, 2, "not a regular file"},
        {{"--taps", Path("fifo")}, 2, "not a regular file"},
        {{"--taps", "/dev/zero"}, 2, "not a regular file"},
        {{"--settings", Path("big.json")}, 2, "too large"},
        {{"--settings", Path("deep.json")}, 2, "deeper than 64 levels"},
        {{"--screenshot", Path("fifo")}, 1, "not a regular file"},
        {{"--screenshot", Path("full.png")}, 1, "not a regular file"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"--headless", "--frames", "1", "--data-dir", DataDir()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const auto run = Run(args);
        EXPECT_EQ(run.status, c.status) << c.args.back() << ": " << run.err;
        EXPECT_EQ(Lines(run.err), 1u) << run.err;
        EXPECT_NE(run.err.find("slicefit: "), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(c.fragment), std::string::npos) << run.err;
    }
    EXPECT_TRUE(fs::is_fifo(fs::symlink_status(Path("fifo"))));
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(Path("full.png"))));
}

// A level played by a tap file through the program plays as the same taps through an
// in-process session: the same score, log lines and last frame.
TEST_F(Binary, ScriptedLevelMatchesTheSameLevelInProcess) {
    // Where the pieces and the containers are on the screen, from the scene itself.
    std::vector<platform::Vector2> slot, container;
    {
        app::Options probe;
        probe.headless = true;
        probe.startScene = content::kGameSceneBuildIndex;
        probe.dataDir = Path("probe-data");
        platform::test::StoreTutorialsDone(probe.dataDir);
        platform::Log::SetStderrEnabled(false);
        app::Session session(probe);
        session.Step(session.FrameDelta());
        const platform::Camera* camera = platform::Camera::main();
        ASSERT_NE(camera, nullptr);
        auto screen = [&](platform::Vector3 world) {
            const auto p = camera->WorldToScreenPoint(world);
            return platform::Vector2{p.x, p.y};
        };
        for (size_t k = 0; k < session.assets().game.PositionsPieces.Count(); ++k) {
            slot.push_back(screen(session.assets().game.PositionsPieces[k]));
        }
        for (const auto& place : content::BoardLayout()) {
            container.push_back(screen(place.position));
        }
        platform::Log::SetStderrEnabled(true);
    }
    // The in-process run below starts from the state a new process has, as the program's does.
    platform::ResetRegistry::ResetAll();
    ASSERT_GE(slot.size(), 2u);
    ASSERT_GE(container.size(), 6u);
    // Pieces into empty containers always fit: slot 0 into container 4, slot 1 into container 5.
    std::ostringstream taps;
    taps << "# time x y (screen pixels, origin bottom left)\n";
    const std::pair<double, platform::Vector2> plan[] = {
        {1.0, slot[0]}, {1.4, container[4]}, {2.4, slot[1]}, {2.8, container[5]}};
    for (const auto& [time, p] : plan) {
        taps << time + platform::test::kStartupSeconds << " " << p.x << " " << p.y << "\n";
    }
    std::ofstream(Path("play.taps")) << taps.str();
    platform::test::StoreTutorialsDone(DataDir());
    platform::test::StoreTutorialsDone(Path("inprocess-data"));
    const std::vector<std::string> args = {
        "--headless", "--seconds", "12",           "--seed",          "11", "--taps", Path("play.taps"),
        "--data-dir", DataDir(),   "--screenshot", Path("binary.png")};
    const auto run = Run(args);
    ASSERT_EQ(run.status, 0) << run.err;

    const auto parsed = app::ParseCommandLine(args);
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    app::Options options = parsed.options;
    options.dataDir = Path("inprocess-data");
    auto sink = std::make_shared<platform::CaptureSink>();
    platform::Log::SetStderrEnabled(false);
    platform::Log::AddSink(sink);
    platform::RgbaImage frame;
    int score = 0;
    {
        app::Session session(options);
        const auto length = app::RunLength::For(options);
        while (!length.Reached(session)) {
            session.Step(session.FrameDelta());
        }
        score = static_cast<int32_t>(game::SO_ScoreManager::protectedScore);
        platform::WindowOptions windowOptions;
        windowOptions.offscreen = true;
        std::string error;
        auto window = platform::Window::Open(windowOptions, &error);
        ASSERT_NE(window, nullptr) << error;
        platform::DrawFrame(*window, window->logicalWidth(), window->logicalHeight());
        frame = window->ReadCanvas();
        EXPECT_EQ(run.out, app::SummaryLine(session) + "\n");
        session.Quit();
    }
    platform::Log::RemoveSink(sink);
    platform::Log::SetStderrEnabled(true);
    platform::Application::Reset();
    // Each placement scores at least its one slice; the program's score label is in its frame below.
    EXPECT_GE(score, 2) << "the taps did not place the two pieces";

    // The program's stderr lines, as its stderr sink writes the entries.
    std::string expected;
    for (const auto& e : sink->Entries()) {
        if (platform::test::IsAdsStartupNote(e.text)) {
            continue;
        }
        if (e.severity == platform::LogSeverity::Warning) {
            expected += "warning: ";
        }
        if (e.severity == platform::LogSeverity::Error) {
            expected += "error: ";
        }
        if (!e.tag.empty()) {
            expected += "[" + e.tag + "] ";
        }
        expected += platform::StripColorTags(e.text) + "\n";
    }
    EXPECT_EQ(run.err, expected);

    const std::string bytes = Slurp(dir_ / "binary.png");
    const auto image = pngtest::Decode(std::vector<uint8_t>(bytes.begin(), bytes.end()));
    ASSERT_TRUE(image.has_value());
    EXPECT_TRUE(image->pixels == frame.pixels) << "the program's last frame differs from the in-process one";
    // One seed and one tap script: the simulated SDKs answered alike, byte for byte.
    const std::string events = Slurp(fs::path(DataDir()) / "sdk_events.jsonl");
    EXPECT_NE(events.find("\"FetchAsync\""), std::string::npos);
    platform::test::StoreTutorialsDone(Path("again-data"));
    std::vector<std::string> again = args;
    for (size_t k = 0; k + 1 < again.size(); ++k) {
        if (again[k] == "--data-dir") {
            again[k + 1] = Path("again-data");
        }
        if (again[k] == "--screenshot") {
            again[k + 1] = Path("again.png");
        }
    }
    ASSERT_EQ(Run(again).status, 0);
    EXPECT_EQ(events, Slurp(fs::path(Path("again-data")) / "sdk_events.jsonl"));
}

struct Summary {
    int level = -1;
    int score = -1;
    int target = -1;
    std::string state;
    int delivered = -1;
    int scripted = -1;
};

// The one line a headless run ends with, or nothing when stdout is anything else.
std::optional<Summary> ParseSummary(const std::string& out) {
    if (Lines(out) != 1 || out.back() != '\n') {
        return std::nullopt;
    }
    Summary s;
    char slash1 = 0;
    char slash2 = 0;
    std::string level, score, state, taps;
    std::istringstream in(out);
    in >> level >> s.level >> score >> s.score >> slash1 >> s.target >> state >> s.state >> taps >>
        s.delivered >> slash2 >> s.scripted;
    std::string rest;
    if (in.fail() || (in >> rest) || level != "level" || score != "score" || state != "state" ||
        taps != "taps" || slash1 != '/' || slash2 != '/') {
        return std::nullopt;
    }
    return s;
}

// The example tap file, run as a newcomer would from the folder it sits in, with relative paths:
// the taps are read from there, the screenshot lands there, the run ends five seconds after the
// last tap, and stdout is the summary line of the moves played.
TEST_F(Binary, TheExampleTapsPlayFromTheCallersFolderAndEndWithTheSummaryLine) {
    const fs::path elsewhere = dir_ / "elsewhere";
    fs::create_directories(elsewhere);
    const std::string example = Slurp(fs::path(SLICEFIT_SOURCE_DIR) / "examples" / "first-moves.taps");
    ASSERT_FALSE(example.empty());
    std::ofstream(elsewhere / "first-moves.taps") << example;
    // The example plays a player's first moves past the tutorials.
    // The example's own data folder, as the README tells a player to copy it.
    fs::copy(fs::path(SLICEFIT_SOURCE_DIR) / "examples" / "tutorials-done", elsewhere / "data",
             fs::copy_options::recursive);
    // The seed the example names in its comments.
    const auto seedAt = example.find("--seed ");
    ASSERT_NE(seedAt, std::string::npos) << "the example names no seed";
    const std::string seed =
        example.substr(seedAt + 7, example.find_first_not_of("0123456789", seedAt + 7) - seedAt - 7);

    const auto run = Run({"--headless", "--seed", seed, "--taps", "first-moves.taps", "--screenshot",
                          "out.png", "--data-dir", "data"},
                         "cd " + Quote(elsewhere.string()) + " && ");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err.find("error"), std::string::npos) << run.err;
    const auto summary = ParseSummary(run.out);
    ASSERT_TRUE(summary.has_value()) << "not one summary line: " << run.out;
    EXPECT_EQ(summary->level, 1);
    EXPECT_GE(summary->score, 6) << "each of the six moves scores at least its one slice";
    EXPECT_EQ(summary->target, 100);
    EXPECT_EQ(summary->state, "WAIT_TOUCH");
    EXPECT_EQ(summary->delivered, 12);
    EXPECT_EQ(summary->scripted, 12);
    EXPECT_TRUE(fs::is_regular_file(elsewhere / "out.png"));
    EXPECT_TRUE(fs::is_directory(elsewhere / "data"));

    // The play script hands the arguments over from the caller's folder: it never changes folder
    // itself (finding its own folder in a subshell is fine).
    std::istringstream script(Slurp(fs::path(SLICEFIT_SOURCE_DIR) / "scripts" / "play"));
    for (std::string line; std::getline(script, line);) {
        const std::string code = line.substr(0, line.find('#'));
        const auto first = code.find_first_not_of(" \t");
        if (first != std::string::npos) {
            EXPECT_FALSE(code.compare(first, 3, "cd ") == 0 || code.compare(first, 6, "pushd ") == 0)
                << "scripts/play: " << line;
        }
    }
}

// A screenshot is a compressed PNG with the mode the user's umask gives new files, written into a
// folder that exists; a missing folder fails the run in one line and is not created.
TEST_F(Binary, ScreenshotsAreCompressedGetTheUsersModeAndNeedTheirFolder) {
    const std::string inHere = "cd " + Quote(dir_.string()) + " && umask 027 && ";
    const auto run = Run(
        {"--headless", "--frames", "1", "--data-dir", DataDir(), "--screenshot", "empty-board.png"}, inHere);
    ASSERT_EQ(run.status, 0) << run.err;
    ASSERT_TRUE(ParseSummary(run.out).has_value()) << run.out;
    const fs::path shot = dir_ / "empty-board.png";
    struct stat info {};
    ASSERT_EQ(::stat(shot.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    // Stored uncompressed, a 540x960 RGBA frame takes about 2 MB.
    EXPECT_LT(fs::file_size(shot), 200u * 1024u);
    const std::string bytes = Slurp(shot);
    const auto image = pngtest::Decode(std::vector<uint8_t>(bytes.begin(), bytes.end()));
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->width, 540);
    EXPECT_EQ(image->height, 960);

    const auto missing = Run(
        {"--headless", "--frames", "1", "--data-dir", DataDir(), "--screenshot", "missing/shot.png"}, inHere);
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(Lines(missing.err), 1u) << missing.err;
    EXPECT_NE(missing.err.find("'missing/shot.png'"), std::string::npos) << missing.err;
    EXPECT_NE(missing.err.find("does not exist"), std::string::npos) << missing.err;
    EXPECT_FALSE(fs::exists(dir_ / "missing"));
    EXPECT_TRUE(ParseSummary(missing.out).has_value()) << "a failed screenshot still ends with the summary";
}

}  // namespace

#endif
