#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "app/Session.h"
#include "content/Game.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/frontend/TextDrawing.h"
#include "platform/ui/Theme.h"
#ifdef SLICEFIT_HAS_WINDOW
#include "platform/frontend/Window.h"
#endif
#include "platform/log/Log.h"
#include "platform/storage/Application.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"
#include "platform/ui/UI.h"
#include "tests/support/ScratchFolder.h"

#ifdef SLICEFIT_HAS_WINDOW

// Every label of every screen of the game, shown one at a time with the screens that hold it, is
// measured in the real font against its box: drawn, it fits, and it never has to be cut.

namespace {

void Collect(platform::Transform& t, std::vector<platform::Text*>& texts) {
    for (platform::Text* text : t.gameObject().GetComponents<platform::Text>()) {
        texts.push_back(text);
    }
    for (platform::Transform* child : t.children()) {
        Collect(*child, texts);
    }
}

TEST(LabelFit, EveryLabelOfEveryScreenFitsItsBoxUncut) {
    platform::WindowOptions windowOptions;
    windowOptions.offscreen = true;
    std::string error;
    auto window = platform::Window::Open(windowOptions, &error);
    ASSERT_NE(window, nullptr) << error;

    const platform::test::ScratchFolder scratch("slicefit_labels_");
    app::Options options;
    options.headless = true;
    options.startScene = content::kGameSceneBuildIndex;
    options.seed = 1;
    options.dataDir = scratch.Path("data");
    platform::Log::SetStderrEnabled(false);
    {
        app::Session session(options);
        // Past the store's price fetch and the first level's deal.
        for (int i = 0; i < 150; ++i) {
            session.Step(session.FrameDelta());
        }
        std::vector<platform::Text*> texts;
        for (platform::Canvas* canvas : platform::Canvas::All()) {
            Collect(canvas->transform(), texts);
        }
        ASSERT_GT(texts.size(), 40u) << "the game's screens hold more labels than that";
        const float floor = platform::Theme::Current().minTextSize;
        int checked = 0;
        for (platform::Text* text : texts) {
            const auto runs = text->runs();
            if (runs.empty() || text->text().empty()) {
                continue;
            }
            // Show the label with every screen above it, as a player meets it.
            // A popup's body waits at scale 0 for its opening animation: measure it opened.
            std::vector<platform::GameObject*> shown;
            std::vector<std::pair<platform::Transform*, platform::Vector3>> scaled;
            for (platform::Transform* t = &text->transform(); t != nullptr; t = t->parent()) {
                if (!t->gameObject().activeSelf()) {
                    t->gameObject().SetActive(true);
                    shown.push_back(&t->gameObject());
                }
            }
            // After every switch-on: showing a popup is what sets its body's scale to 0.
            for (platform::Transform* t = &text->transform(); t != nullptr; t = t->parent()) {
                if (t->localScale().x < 1.0f) {
                    scaled.emplace_back(t, t->localScale());
                    t->SetLocalScale(platform::Vector3{1.0f, 1.0f, 1.0f});
                }
            }
            platform::UI::UpdateLayout();
            for (const platform::UiElement& e : platform::UI::DrawList()) {
                if (e.gameObject != &text->gameObject()) {
                    continue;
                }
                const float scale = e.canvas != nullptr ? e.canvas->scaleFactor() : 1.0f;
                const platform::TextBox box{e.screenRect.x, 0.0f, e.screenRect.width, e.screenRect.height};
                const auto fit =
                    platform::FitTextRuns(*window, runs, box, text->fontSize() * scale, floor * scale);
                ++checked;
                EXPECT_LE(fit.width, box.width + 0.5f)
                    << text->gameObject().name() << " \"" << text->text() << "\" overflows its box";
                EXPECT_FALSE(fit.cut) << text->gameObject().name() << " \"" << text->text()
                                      << "\" is cut to fit " << box.width << " px";
            }
            for (auto& [t, was] : scaled) {
                t->SetLocalScale(was);
            }
            for (auto it = shown.rbegin(); it != shown.rend(); ++it) {
                (*it)->SetActive(false);
            }
        }
        EXPECT_GT(checked, 40);
        session.Quit();
    }
    platform::Application::Reset();
    platform::Log::SetStderrEnabled(true);
}

}  // namespace

#endif  // SLICEFIT_HAS_WINDOW
