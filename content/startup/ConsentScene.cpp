#include "content/startup/ConsentScene.h"

#include "content/AssetDatabase.h"
#include "content/GameTheme.h"
#include "content/Services.h"
#include "content/meta/ScreenPlacement.h"
#include "content/startup/ConsentFlow.h"
#include "content/startup/StartupAssets.h"
#include "content/startup/StartupScreen.h"
#include "game/ui/LoadNextSceneAsync.h"
#include "platform/core/GameObject.h"

namespace content {

namespace {

const platform::Color kStatusColor = GameTheme().lightText;
constexpr float kStatusFontSize = 26.0f;
constexpr platform::Vector2 kStatusSize{400.0f, 40.0f};

}  // namespace

void BuildConsentScene(AssetDatabase& db) {
    MakeServices(db);

    platform::GameObject& screen = BuildStartupScreen(kConsentCanvasName);
    AddLabel(screen, "Status", "Starting…", kStatusSize, kStartingLabelOffset, kStatusFontSize, kStatusColor);

    // The loader preloads "02_Loading" from the scene's first frame, so the scene is ready (or
    // nearly) when consent is done.
    auto& loader = platform::GameObject::Create(kSceneLoaderName).AddComponent<game::LoadNextSceneAsync>();
    // The console shows warnings and errors; the loader's progress lines stay out of it.
    loader.debugON = false;
    const platform::Ref<game::LoadNextSceneAsync> next(loader);

    platform::GameObject& consent = platform::GameObject::Create(kConsentObjectName);
    AddConsentFlow(db, consent, [next] {
        if (game::LoadNextSceneAsync* l = next.get()) {
            l->ActivateLoadedScene();
        }
    });
}

}  // namespace content
