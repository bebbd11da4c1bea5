#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>

#include "app/Session.h"
#include "app/TapScript.h"
#include "content/Game.h"
#include "content/game/BoardLayout.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/ResetRegistry.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/frontend/MeshShapes.h"
#include "platform/frontend/SceneDrawer.h"
#include "platform/frontend/TextDrawing.h"
#include "platform/frontend/Window.h"
#include "platform/input/InputAction.h"
#include "platform/log/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Screen.h"
#include "platform/storage/Application.h"
#include "platform/storage/Files.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/storage/Settings.h"
#include "tests/platform/frontend/PngReader.h"
#include "tests/support/ScratchFolder.h"

namespace {

namespace fs = std::filesystem;

// Headless options over a scratch data folder; the stderr log stays quiet.
class SessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::Log::SetStderrEnabled(false);
        // Nothing of an earlier session in this process (statics, SDK state) reaches this one.
        platform::ResetRegistry::ResetAll();
        dir_ = scratch_.path();
        options_.headless = true;
        options_.startScene = content::kGameSceneBuildIndex;
        options_.seed = 7;
        options_.dataDir = dir_.string();
    }
    void TearDown() override {
        platform::ResetRegistry::ResetAll();
        platform::Application::Reset();
        platform::Log::SetStderrEnabled(true);
    }

    // Being a member, the folder is there before SetUp takes its path and stays until after
    // TearDown.
    platform::test::ScratchFolder scratch_{"slicefit_session_"};
    fs::path dir_;
    app::Options options_;
};

TEST_F(SessionTest, ScriptedTapsReachTheInputLayerInTheFrameTheyFallIn) {
    // At 30 fps frame k ends at k/30 s: a tap is due in the first frame ending at or after it.
    options_.taps = {{0.0, 10, 20}, {0.05, 30, 40}, {1.0, 50, 60}, {1.01, 70, 80}, {1.01, 90, 100}};
    app::Session session(options_);
    // Listens as the game does, through an input action of its own, so a tap counts only once it
    // has come through the input layer.
    platform::InputAction probe("probe", platform::PointerSource::Mouse);
    probe.Enable();
    struct Seen {
        int64_t frame;
        platform::Vector2 point;
    };
    std::vector<Seen> seen;
    probe.started.AddListener([&](const platform::InputAction::CallbackContext& c) {
        seen.push_back({platform::Time::frameCount(), c.position});
    });
    // Runs well past frame 31, where the last tap falls, so that a tap delivered late or twice
    // would also be seen.
    while (session.frames() < 40) {
        session.Step(session.FrameDelta());
    }
    ASSERT_EQ(seen.size(), 5u);
    // Frame k is the first with k / 30 at or after the time: 0.05 * 30 = 1.5 gives frame 2, 1.0
    // gives exactly 30, and 1.01 * 30 = 30.3 gives 31. Time 0.0 falls in frame 1, as that is the
    // first to run.
    const int64_t frames[] = {1, 2, 30, 31, 31};
    for (size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].frame, frames[i]) << "tap " << i;
        EXPECT_EQ(seen[i].point, (platform::Vector2{options_.taps[i].x, options_.taps[i].y})) << "tap " << i;
    }
    EXPECT_EQ(session.pendingTaps(), 0u);
}

// Frames a run-length case steps at most: past the longest run length the cases expect.
constexpr int64_t kCap = 1000;

TEST_F(SessionTest, RunLengthCountsFramesOrSecondsAtTheFrameRate) {
    struct Case {
        std::optional<int64_t> frames;
        std::optional<double> seconds;
        bool headless;
        int64_t expectedFrames;  // -1: never stops by itself
    };
    const Case cases[] = {
        {10, {}, true, 10},  {{}, 1.0, true, 30},  // not 31 through the rounding of the deltas
        {{}, 0.01, true, 1}, {{}, {}, true, static_cast<int64_t>(app::kDefaultHeadlessSeconds * 30)},
        {{}, {}, false, -1},
    };
    for (const auto& c : cases) {
        app::Options o = options_;
        o.frames = c.frames;
        o.seconds = c.seconds;
        o.headless = c.headless;
        app::Session session(o);
        const auto length = app::RunLength::For(o);
        while (!length.Reached(session) && session.frames() < kCap) {
            session.Step(session.FrameDelta());
        }
        EXPECT_EQ(session.frames(), c.expectedFrames < 0 ? kCap : c.expectedFrames)
            << (c.frames ? "frames " : "seconds ") << (c.frames ? *c.frames : c.seconds.value_or(-1));
    }
}

// With a tap script and no length given, a headless run lasts until five seconds after the last
// tap (the latest in time, wherever it stands in the file), so that the last move plays out.
TEST_F(SessionTest, WithTapsAHeadlessRunEndsFiveSecondsAfterTheLastTap) {
    const auto script = app::ParseTapScript("2.5 10 10\n1.0 20 20\n", "taps");
    ASSERT_TRUE(script.ok()) << script.error;
    struct Case {
        std::optional<int64_t> frames;
        std::optional<double> seconds;
        bool headless;
        int64_t expectedFrames;  // -1: never stops by itself
    };
    const Case cases[] = {
        {{}, {}, true, static_cast<int64_t>((2.5 + app::kSecondsAfterLastTap) * 30)},
        // A length given wins, also one that ends before the last tap.
        {12, {}, true, 12},
        {{}, 1.0, true, 30},
        {{}, {}, false, -1},
    };
    for (const auto& c : cases) {
        app::Options o = options_;
        o.taps = script.taps;
        o.frames = c.frames;
        o.seconds = c.seconds;
        o.headless = c.headless;
        app::Session session(o);
        const auto length = app::RunLength::For(o);
        while (!length.Reached(session) && session.frames() < kCap) {
            session.Step(session.FrameDelta());
        }
        EXPECT_EQ(session.frames(), c.expectedFrames < 0 ? kCap : c.expectedFrames)
            << (c.headless ? "headless" : "window") << " frames " << c.frames.value_or(-1) << " seconds "
            << c.seconds.value_or(-1);
        const size_t due = session.elapsed() >= 2.5 - 1e-9 ? 2u : session.elapsed() >= 1.0 - 1e-9 ? 1u : 0u;
        EXPECT_EQ(session.deliveredTaps(), due);
        EXPECT_EQ(session.scriptedTaps(), 2u);
    }
}

TEST_F(SessionTest, PauseAndQuitWritePreferencesAndTheSeedRepeatsARun) {
    // Draws one number after 45 frames as a fingerprint of the generator's state: it agrees only
    // if the game has used up the same random numbers from the same seed. The draw is made before
    // the local session is destroyed.
    auto run = [&](uint64_t seed) {
        app::Options o = options_;
        o.seed = seed;
        app::Session session(o);
        for (int i = 0; i < 45; ++i) {
            session.Step(session.FrameDelta());
        }
        return platform::Random::Range(0, 1 << 30);
    };
    const int first = run(7);
    EXPECT_EQ(run(7), first);
    EXPECT_NE(run(8), first);

    app::Session session(options_);
    platform::PlayerPrefs::Reload();
    const std::string file = platform::PlayerPrefs::FilePath();
    EXPECT_EQ(fs::path(file).parent_path(), dir_);
    platform::PlayerPrefs::SetInt("probe", 5);
    // Losing the focus pauses the engine, and the file is read straight away, so the write has to
    // happen within this call and not in a later frame.
    session.SetFocused(false);
    EXPECT_TRUE(session.engine().paused());
    ASSERT_TRUE(platform::Files::Read(file).has_value()) << "pausing did not write the preferences";
    EXPECT_NE(platform::Files::Read(file)->find("probe"), std::string::npos);
    session.SetFocused(true);
    EXPECT_FALSE(session.engine().paused());
    // The value differs from the 5 written at the pause, so finding 6 below proves that Quit wrote
    // again.
    platform::PlayerPrefs::SetInt("probe", 6);
    session.Quit();
    EXPECT_TRUE(session.engine().quitRequested());
    // Drops the values held in memory, so what GetInt returns next has to come from the file.
    platform::PlayerPrefs::Reload();
    EXPECT_EQ(platform::PlayerPrefs::GetInt("probe"), 6) << "quitting did not write the preferences";
}

// The parser read the settings file; the session applies what it read (the file is not read again,
// here it is gone), and names the unknown keys once the first frame has run, when every module has
// registered its defaults.
TEST_F(SessionTest, SettingsComeFromTheParsedFileAndUnknownKeysAreNamedAfterStart) {
    const std::string path = (dir_ / "settings.json").string();
    // Three keys for three outcomes: "lvel" is never registered and must be named, "level" has its
    // default before the session starts, and "late" gets its default only after the session is
    // built.
    std::ofstream(path) << R"({"test.session.lvel": 3, "test.session.level": 4, "test.session.late": 5})";
    const auto parsed = app::ParseCommandLine({"--headless", "--settings", path});
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    // With the file gone, the value 4 found below can come only from the parsed options.
    fs::remove(path);
    platform::Settings::RegisterDefault("test.session.level", 1);

    auto capture = std::make_shared<platform::CaptureSink>();
    platform::Log::AddSink(capture);
    {
        app::Options o = parsed.options;
        o.dataDir = dir_.string();
        o.seed = 7;
        app::Session session(o);
        EXPECT_EQ(platform::Settings::GetInt("test.session.level"), 4);
        // A module that registers after the game was built, before its first frame ends.
        platform::Settings::RegisterDefault("test.session.late", 0);
        // A warning already given here would have named "late" before its module could register
        // it.
        EXPECT_FALSE(capture->Contains("test.session"));
        session.Step(session.FrameDelta());
        // The second frame shows that the warning is not repeated; the count below would otherwise
        // be 2.
        session.Step(session.FrameDelta());
        session.Quit();
    }
    platform::Log::RemoveSink(capture);
    const auto named = capture->Texts(platform::LogSeverity::Warning);
    // Exactly one warning may mention the test's keys, which also rules out one for "level" or
    // "late".
    EXPECT_EQ(std::count_if(named.begin(), named.end(),
                            [](const std::string& w) { return w.find("test.session") != std::string::npos; }),
              1)
        << ::testing::PrintToString(named);
    EXPECT_TRUE(capture->Contains(platform::LogSeverity::Warning, "\"test.session.lvel\""));
    EXPECT_FALSE(capture->Contains("cannot read settings file"));
    // The overrides are shared by the whole process and would otherwise reach the tests that run
    // after this one.
    platform::Settings::ClearOverrides();
}

TEST_F(SessionTest, ScreenshotOfTheGameSceneShowsTheBoard) {
    app::Session session(options_);
    for (int i = 0; i < 30; ++i) {
        session.Step(session.FrameDelta());
    }
    platform::WindowOptions windowOptions;
    windowOptions.offscreen = true;
    std::string error;
    auto window = platform::Window::Open(windowOptions, &error);
    ASSERT_NE(window, nullptr) << error;
    platform::SceneDrawer::Draw(*window, window->logicalWidth(), window->logicalHeight());
    const auto image = window->ReadCanvas();
    ASSERT_FALSE(image.empty());

    const platform::Camera* camera = platform::Camera::main();
    ASSERT_NE(camera, nullptr);
    // Projects a world point and reads the image there, turning the row over because screen y
    // counts from the bottom and image rows from the top.
    auto pixel = [&](platform::Vector3 world) {
        const auto s = camera->WorldToScreenPoint(world);
        return pngtest::At(image, static_cast<int>(s.x),
                           platform::Screen::height() - 1 - static_cast<int>(s.y));
    };
    const auto background = pngtest::At(image, 2, 958);
    // Every container's ring shows at its place in the layout, in a colour other than the background.
    for (const auto& place : content::BoardLayout()) {
        // Four points a quarter turn apart, in radians, at 0.95 units from the centre, so a ring
        // that is shifted or partly hidden fails on at least one side.
        for (float angle : {0.0f, 1.5708f, 3.1416f, 4.7124f}) {
            const platform::Vector3 onRing =
                place.position + platform::Vector3{0.95f * std::cos(angle), 0.0f, 0.95f * std::sin(angle)};
            const auto p = pixel(onRing);
            EXPECT_FALSE(pngtest::Near(p, background.r, background.g, background.b, 20))
                << "no ring at (" << onRing.x << ", " << onRing.z << ")";
        }
    }
    // Every slice on the board or in a piece slot shows its slot's colour in the middle of its wedge.
    int slices = 0;
    for (const platform::MeshRenderer* renderer : platform::MeshRenderer::All()) {
        if (!renderer->alive() || !renderer->enabled() || !renderer->gameObject().activeInHierarchy()) {
            continue;
        }
        const auto* filter = renderer->gameObject().GetComponent<platform::MeshFilter>();
        const std::string name = filter != nullptr ? filter->meshName() : "";
        // rfind with position 0 can match only at the start, so this is a prefix test; renderers
        // without a mesh filter have an empty name and are skipped here too.
        if (name.rfind("slice_", 0) != 0) {
            continue;
        }
        // The digits after the prefix are the slot: "slice_3" gives 3, and the middle of its wedge
        // lies at 3.5 * 60 = 210 degrees.
        const int slot = std::stoi(name.substr(6));
        const float angle = (static_cast<float>(slot) + 0.5f) * 60.0f * platform::Mathf::Deg2Rad;
        const auto& material = renderer->sharedMaterial();
        std::string texture;
        if (material && !material->textures().empty() && material->textures().begin()->second) {
            texture = material->textures().begin()->second->name();
        }
        platform::Color expected = platform::SliceSlotColor(slot, texture);
        if (material && material->HasColor("_Color")) {
            const auto tint = material->GetColor("_Color");
            // The tint multiplies each channel, so 0.5 under a tint of 0.8 is expected as 0.4.
            expected = {expected.r * tint.r, expected.g * tint.g, expected.b * tint.b, 1.0f};
        }
        const auto want = platform::ToDrawColor(expected);
        // The point lies in the slice's own space, 0.52 units from its origin, and TransformPoint
        // carries it to where the slice now stands, on a container or in a piece slot.
        const auto p = pixel(
            renderer->transform().TransformPoint({0.52f * std::cos(angle), 0.0f, 0.52f * std::sin(angle)}));
        EXPECT_TRUE(pngtest::Near(p, want.r, want.g, want.b, 10))
            << name << " of " << renderer->gameObject().name();
        ++slices;
    }
    RecordProperty("slices_checked", slices);

    // And the PNG of it reads back.
    const auto path = (dir_ / "shot.png").string();
    ASSERT_TRUE(platform::WritePng(path, image));
    const auto bytes = platform::Files::Read(path);
    ASSERT_TRUE(bytes.has_value());
    const auto decoded = pngtest::Decode(std::vector<uint8_t>(bytes->begin(), bytes->end()));
    ASSERT_TRUE(decoded.has_value());
    // PNG is lossless, so the decoded pixels have to be equal and not just near.
    EXPECT_EQ(decoded->pixels, image.pixels);
}

}  // namespace
