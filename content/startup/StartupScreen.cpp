#include "content/startup/StartupScreen.h"

#include "content/meta/ScreenPlacement.h"
#include "content/startup/StartupAssets.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"

namespace content {

namespace {

// Clear: the theme's gradient behind it shows, as in the game.
constexpr platform::Color kBackgroundColor = platform::Color::clear();
constexpr platform::Color kTitleColor{0.95f, 0.96f, 0.98f, 1.0f};
constexpr float kTitleFontSize = 56.0f;
constexpr platform::Vector2 kTitleSize{480.0f, 80.0f};

}  // namespace

platform::GameObject& BuildStartupScreen(const char* name) {
    platform::GameObject& root = platform::GameObject::Create(name);
    root.AddComponent<platform::Canvas>();
    platform::GameObject& background = platform::GameObject::Create("Background", &root.transform());
    AddRect(background, platform::Vector2{0.0f, 0.0f}, platform::Vector2{1.0f, 1.0f}, platform::Vector2{},
            platform::Vector2{});
    auto& image = background.AddComponent<platform::Image>();
    image.SetColor(kBackgroundColor);
    // The start-up screens take no taps; the SDK cards over them take their own.
    image.SetRaycastTarget(false);
    AddLabel(root, "Title", "slicefit", kTitleSize, kTitleOffset, kTitleFontSize, kTitleColor);
    return root;
}

}  // namespace content
