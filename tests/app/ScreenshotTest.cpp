#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "app/Session.h"
#include "content/AssetDatabase.h"
#include "content/Game.h"
#include "game/board/ContainerSlices.h"
#include "game/board/Slice.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/frontend/MeshShapes.h"
#include "platform/frontend/SceneDrawer.h"
#include "platform/frontend/TextDrawing.h"
#include "platform/frontend/Window.h"
#include "platform/log/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/render/TextLabel.h"
#include "platform/storage/Application.h"
#include "platform/ui/UI.h"
#include "tests/platform/frontend/PngReader.h"
#include "tests/support/TutorialsDone.h"

namespace {

namespace fs = std::filesystem;
using platform::Vector3;

// The game scene played headless by taps, with the frames drawn as the program's screenshots are.
class Screenshot : public ::testing::Test {
protected:
    void SetUp() override {
        platform::Log::SetStderrEnabled(false);
        std::string pattern = (fs::temp_directory_path() / "slicefit-screenshot-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        app::Options options;
        options.headless = true;
        options.startScene = content::kGameSceneBuildIndex;
        options.seed = 5;
        options.dataDir = dir_;
        platform::test::StoreTutorialsDone(dir_);
        options.logLevel = platform::LogSeverity::Error;
        session_ = std::make_unique<app::Session>(options);
        platform::WindowOptions windowOptions;
        windowOptions.offscreen = true;
        std::string error;
        window_ = platform::Window::Open(windowOptions, &error);
        ASSERT_NE(window_, nullptr) << error;
        ASSERT_TRUE(StepUntil([this] { return State() == "WAIT_TOUCH"; }, 3.0));
    }
    void TearDown() override {
        window_.reset();
        session_.reset();
        platform::Application::Reset();
        platform::Log::SetStderrEnabled(true);
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }

    content::GameAssets& db() { return session_->assets().game; }
    const std::string& State() { return db().gameplayMachine.CurrentState(); }
    game::ContainerSlices& Container(int i) {
        return *db().boardManager.containerList.at(static_cast<size_t>(i)).get();
    }
    std::string SlotId(int slot) { return db().consecutivePieces.list().at(static_cast<size_t>(slot)); }

    void Step() { session_->Step(session_->FrameDelta()); }
    void StepSeconds(double seconds) {
        // The small tolerance absorbs rounding in the summed deltas: at 30 frames a second, 2.0
        // seconds give 60 steps and not 61, while 0.15 seconds round up to 5.
        for (double t = 0.0; t < seconds - 1e-9; t += session_->FrameDelta()) {
            Step();
        }
    }
    // The condition is tested before the first step, so one that already holds costs no frame. A
    // false return means that it did not come within maxSeconds of game time.
    bool StepUntil(const std::function<bool()>& done, double maxSeconds) {
        for (double t = 0.0; !done(); t += session_->FrameDelta()) {
            if (t > maxSeconds) {
                return false;
            }
            Step();
        }
        return true;
    }
    // Press hands over the point and the step after it runs the frame that receives it, so the
    // state can be checked as soon as this returns.
    void Tap(Vector3 world) {
        const Vector3 p = platform::Camera::main()->WorldToScreenPoint(world);
        session_->Press(p.x, p.y, false);
        Step();
    }
    platform::RgbaImage Shot() {
        platform::SceneDrawer::Draw(*window_, window_->logicalWidth(), window_->logicalHeight());
        return window_->ReadCanvas();
    }
    // The surface pixel of a world point.
    static std::pair<int, int> Pixel(Vector3 world) {
        const Vector3 s = platform::Camera::main()->WorldToScreenPoint(world);
        // Turns the row over: on a screen 960 high, a screen y of 0 is row 959, the bottom one.
        return {static_cast<int>(s.x), platform::Screen::height() - 1 - static_cast<int>(s.y)};
    }
    // The slot ids "0".."5" not in `ids`.
    static std::string SlotsExcept(const std::string& ids) {
        // The result is in ascending order: for "03" it is "1245".
        std::string out;
        for (char c : std::string("012345")) {
            if (ids.find(c) == std::string::npos) {
                out += c;
            }
        }
        return out;
    }

    std::string dir_;
    std::unique_ptr<app::Session> session_;
    std::unique_ptr<platform::Window> window_;
};

// Text-white pixels (the popups' colour; nothing else on the board is this light) in a box of
// world units around a point.
int WhitePixels(const platform::RgbaImage& image, Vector3 centre, float halfWidth, float halfHeight) {
    const Vector3 s = platform::Camera::main()->WorldToScreenPoint(centre);
    // Takes the view to be 10 world units high, so a 960-pixel screen has 96 pixels to the unit. A
    // camera showing another height needs this number changed, and the one in the reach lambda
    // below.
    const float ppu = static_cast<float>(platform::Screen::height()) / 10.0f;
    int n = 0;
    for (int y = static_cast<int>(s.y - halfHeight * ppu); y <= static_cast<int>(s.y + halfHeight * ppu);
         ++y) {
        for (int x = static_cast<int>(s.x - halfWidth * ppu); x <= static_cast<int>(s.x + halfWidth * ppu);
             ++x) {
            // A box that hangs over the edge of the image is clipped rather than read out of
            // range.
            if (x < 0 || y < 0 || x >= image.width || y >= image.height) {
                continue;
            }
            const auto p = pngtest::At(image, x, image.height - 1 - y);
            // The bool adds 1 for a pixel whose three channels are all above 235.
            n += p.r > 235 && p.g > 235 && p.b > 235;
        }
    }
    return n;
}

TEST_F(Screenshot, TwoSecondsAfterABurstNoPopupTextIsLeft) {
    // Container 4 holds every slot but the first piece's: the piece fills it and it bursts.
    const std::string piece = SlotId(0);
    Container(4).Undo(SlotsExcept(piece));
    // A piece's id has one character per slot it covers: with "01" the container is given "2345"
    // and has to report 4.
    ASSERT_EQ(Container(4).Status().size(), 6 - piece.size());
    Tap(db().PositionsPieces[0]);
    Tap(Container(4).transform().position());
    ASSERT_EQ(State(), "VALID_TOUCH");

    // The burst's popup comes up once the slices have risen and turned.
    platform::TextLabel* full = Container(4).pointFull.get();
    ASSERT_NE(full, nullptr);
    ASSERT_TRUE(StepUntil([&] { return full->gameObject().activeInHierarchy(); }, 5.0));
    StepSeconds(0.15);
    const Vector3 around = Container(4).transform().position();
    // This check gives the later zero its meaning: it proves that the box and the colour threshold
    // do catch the popup while it shows.
    EXPECT_GT(WhitePixels(Shot(), around, 1.2f, 1.6f), 40) << "the popup's text is not seen while it shows";

    StepSeconds(2.0);
    EXPECT_EQ(WhitePixels(Shot(), around, 1.2f, 1.6f), 0) << "popup text is still on the board";
}

TEST_F(Screenshot, MidHopTheHoppingSliceIsDrawnLargerThanItsNeighbour) {
    // Container 0 holds one slot of the first piece and one other slot: the wrong move makes the
    // first hop, the other stays at rest.
    const std::string piece = SlotId(0);
    const char hopping = piece[0];
    const char resting = SlotsExcept(piece)[0];
    // min and max put the two ids in ascending order: hopping '3' and resting '0' give "03".
    Container(0).Undo(std::string(1, std::min(hopping, resting)) + std::max(hopping, resting));
    Tap(db().PositionsPieces[0]);
    Tap(Container(0).transform().position());
    ASSERT_EQ(State(), "INVALID_TOUCH");

    game::Slice* hopper = nullptr;
    for (const auto& ref : Container(0).slices) {
        if (ref.get() != nullptr && ref->id == hopping - '0') {
            hopper = ref.get();
        }
    }
    ASSERT_NE(hopper, nullptr);
    // The top of the hop: the frame after which the slice comes down again.
    float last = hopper->transform().position().y;
    ASSERT_TRUE(StepUntil(
        [&] {
            const float y = hopper->transform().position().y;
            const bool falling = y < last;
            last = y;
            return falling;
        },
        1.0));
    const auto image = Shot();

    const Vector3 centre = Container(0).transform().position();
    // How far a slot's wedge reaches along its middle angle, in pixels.
    auto reach = [&](char slot) {
        const int id = slot - '0';
        const float angle = (60.0f * static_cast<float>(id) + 30.0f) * platform::Mathf::Deg2Rad;
        const auto colour = platform::ToDrawColor(platform::SliceSlotColor(id, ""));
        float found = 0.0f;
        for (float r = 0.1f; r < 1.2f; r += 0.002f) {
            const auto [x, y] = Pixel({centre.x + r * std::cos(angle), 0.0f, centre.z + r * std::sin(angle)});
            if (pngtest::Near(pngtest::At(image, x, y), colour.r, colour.g, colour.b, 10)) {
                found = r;
            }
        }
        return found * static_cast<float>(platform::Screen::height()) / 10.0f;
    };
    // Both wedges are measured in the same image, and the margin of 1.5 pixels is more than the
    // sampling step can account for.
    EXPECT_GT(reach(hopping), reach(resting) + 1.5f) << "a hop cannot be seen from above";
}

TEST_F(Screenshot, TheGoalDotSitsBesideTheGoalLevelAndLightsUpYellowOnAWin) {
    platform::Rect dot, label;
    for (const auto& e : platform::UI::DrawList()) {
        if (e.gameObject->name() == "DotGoal") {
            dot = e.screenRect;
        } else if (e.gameObject->name() == "LevelGoal") {
            label = e.screenRect;
        }
    }
    // Positive widths are required first, because an empty rectangle would pass the overlap check
    // without proving anything.
    ASSERT_GT(dot.width, 0.0f);
    ASSERT_GT(label.width, 0.0f);
    const platform::Rect common = dot.Intersection(label);
    EXPECT_EQ(common.width * common.height, 0.0f) << "the dot covers the goal level";
    EXPECT_LE(dot.xMax(), static_cast<float>(platform::Screen::width()));

    const auto dotPixel = [&](const platform::RgbaImage& image) {
        return pngtest::At(image, static_cast<int>(dot.center().x),
                           platform::Screen::height() - 1 - static_cast<int>(dot.center().y));
    };
    const auto playing = dotPixel(Shot());
    // No frame is stepped between the two shots, so the change in the dot comes from this call
    // alone.
    db().progressBarManager.SetProgressWin();
    const auto won = dotPixel(Shot());
    // Lit yellow: strong red and green, little blue; the play look is none of that.
    EXPECT_GT(won.r, 200);
    EXPECT_GT(won.g, 170);
    EXPECT_LT(won.b, 90);
    // Compares with the earlier shot, so a dot that was already yellow during play fails here.
    EXPECT_FALSE(pngtest::Near(playing, won.r, won.g, won.b, 40));
}

}  // namespace
