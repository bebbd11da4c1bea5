#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/CommandLine.h"
#include "app/Session.h"
#include "content/Game.h"
#include "platform/core/ResetRegistry.h"
#include "platform/core/SceneManager.h"
#include "platform/frontend/SceneDrawer.h"
#include "platform/log/Log.h"
#include "platform/storage/Application.h"
#include "tests/support/ScratchFolder.h"

// The first frame of the game scene is drawn before its load phase has given the level's labels
// their values: it shows no built-in "0%" wheel, no target and no level numbers then.

namespace {

// Keeps the texts drawn and where (surface pixels, top left); every character 10 px wide.
class TextsDrawn : public platform::DrawSurface {
public:
    struct Call {
        std::string text;
        float x, y;
    };
    void Clear(platform::DrawColor) override {}
    void Triangles(const platform::TriangleBatch&) override {}
    void SetClip(std::optional<ClipRect>) override {}
    void Text(std::string_view utf8, float x, float y, int, platform::DrawColor) override {
        calls.push_back({std::string(utf8), x, y});
    }
    platform::ScreenPoint MeasureText(std::string_view utf8, int size) override {
        return {10.0f * static_cast<float>(utf8.size()), static_cast<float>(size)};
    }
    std::vector<Call> calls;
};

TEST(GameSceneStart, ItsFirstFrameDrawsNoLevelNumbersBeforeTheLoadGivesThem) {
    platform::Log::SetStderrEnabled(false);
    platform::ResetRegistry::ResetAll();
    const platform::test::ScratchFolder scratch("slicefit_scene_start_");
    const auto parsed =
        app::ParseCommandLine({"--headless", "--seed", "3", "--data-dir", scratch.Path("data")});
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    std::vector<TextsDrawn::Call> firstFrame;
    std::vector<TextsDrawn::Call> later;
    {
        app::Session session(parsed.options);
        int gameFrames = 0;
        for (double t = 0.0; t < 20.0 && later.empty(); t += session.FrameDelta()) {
            session.Step(session.FrameDelta());
            if (platform::SceneManager::ActiveScene().name != content::kGameSceneName) {
                continue;
            }
            TextsDrawn surface;
            platform::SceneDrawer::Draw(surface, 540, 960);
            ++gameFrames;
            if (gameFrames == 1) {
                firstFrame = surface.calls;
            } else if (gameFrames == 15) {
                later = surface.calls;
            }
        }
        session.Quit();
    }
    platform::ResetRegistry::ResetAll();
    platform::Application::Reset();
    platform::Log::SetStderrEnabled(true);

    ASSERT_FALSE(firstFrame.empty()) << "the game scene never came in";
    // The target's line (centred at x 335 on the top row, above the tutorial's balloon) and the
    // progress bar's level labels (x 70 and 470, 112 px from the top).
    auto inTopNumbers = [](const TextsDrawn::Call& c) {
        const bool target = c.x > 265.0f && c.x < 405.0f && c.y < 40.0f;
        const bool levels = (c.x < 100.0f || c.x > 440.0f) && c.y > 90.0f && c.y < 135.0f;
        return target || levels;
    };
    for (const auto& call : firstFrame) {
        SCOPED_TRACE(call.text + " at " + std::to_string(call.x) + ", " + std::to_string(call.y));
        EXPECT_NE(call.text, "0%");
        EXPECT_FALSE(inTopNumbers(call));
    }
    // Once loaded they are drawn.
    int numbers = 0;
    for (const auto& call : later) {
        numbers += inTopNumbers(call) ? 1 : 0;
    }
    EXPECT_EQ(numbers, 3) << "the target and the two level labels are drawn once the level is loaded";
}

}  // namespace
