#include "content/startup/LoadingScene.h"

#include <string>

#include "content/AssetDatabase.h"
#include "content/GameTheme.h"
#include "content/meta/ScreenPlacement.h"
#include "content/services/RemoteConfig.h"
#include "content/startup/StartupAssets.h"
#include "content/startup/StartupScreen.h"
#include "game/meta/SkinsOrderManager.h"
#include "game/ui/LoadNextSceneAsync.h"
#include "game/ui/LoadingBarAnimation.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Image.h"
#include "services/CV_IDGenerator.h"
#include "services/CV_SingularMain.h"

namespace content {

namespace {

using platform::GameObject;
using platform::Vector2;

const platform::Color kLabelColor = GameTheme().lightText;
constexpr float kLabelFontSize = 26.0f;
constexpr Vector2 kLabelSize{400.0f, 40.0f};
const platform::Color kTrackColor = GameTheme().secondary;
const platform::Color kFillColor = GameTheme().primary;

// The bar's track with its fill, an image filled from the left; returns the fill.
platform::Image& BuildBar(GameObject& screen) {
    const Vector2 stretchMin{0.0f, 0.0f}, stretchMax{1.0f, 1.0f};
    GameObject& bar = GameObject::Create(kLoadingBarName, &screen.transform());
    PlaceIn(bar, kLoadingBarOffset, kLoadingBarSize);

    GameObject& track = GameObject::Create("Track", &bar.transform());
    AddRect(track, stretchMin, stretchMax, Vector2{}, Vector2{});
    auto& trackImage = track.AddComponent<platform::Image>();
    trackImage.SetColor(kTrackColor);
    trackImage.SetRaycastTarget(false);

    GameObject& fill = GameObject::Create("Fill", &bar.transform());
    AddRect(fill, stretchMin, stretchMax, Vector2{}, Vector2{});
    auto& fillImage = fill.AddComponent<platform::Image>();
    fillImage.SetType(platform::Image::Type::Filled);
    fillImage.SetFillMethod(platform::Image::FillMethod::Horizontal);
    fillImage.SetFillOrigin(0);
    fillImage.SetFillAmount(0.0f);
    fillImage.SetColor(kFillColor);
    fillImage.SetRaycastTarget(false);
    return fillImage;
}

}  // namespace

void MakeLoadingServices(AssetDatabase& db, SkinsOrderLifetime skinsOrder) {
    if (!db.startup.remoteConfigMade) {
        db.startup.remoteConfigMade = true;
        MakeRemoteConfig(
            db, db.services.remote,
            {[] { return std::string(cv::CV_IDGenerator::CV_ID.get()); },
             [] { return cv::CV_IDGenerator::FirstSession; }, [] { return cv::Main::ISINCENT; }});
    }

    // It registers on the completion channel as it wakes: after the ads bridge, which registered when
    // it was made, and before the bar, made after it. The scope lets it wake with its fields set, also
    // when it is made outside a scene's build.
    platform::BuildScope scope;
    GameObject& object = GameObject::Create(kSkinsOrderName);
    if (skinsOrder == SkinsOrderLifetime::Persistent) {
        GameObject::DontDestroyOnLoad(object);
    }
    auto& order = object.AddComponent<game::SkinsOrderManager>();
    order.skinsToUse = &db.meta.skinsToUse;
    order.list = &db.meta.skinsList;
    order.skinsOrder = &db.meta.skinsOrder;
    order.onRemoteLoaded = &db.services.remote.OnRemoteConfigCompleted;
}

void BuildLoadingScene(AssetDatabase& db) {
    MakeLoadingServices(db, SkinsOrderLifetime::Scene);

    GameObject& screen = BuildStartupScreen(kLoadingCanvasName);
    platform::Image& fill = BuildBar(screen);
    AddLabel(screen, "Status", "Loading…", kLabelSize, kLoadingLabelOffset, kLabelFontSize, kLabelColor);

    auto& loader = GameObject::Create(kSceneLoaderName).AddComponent<game::LoadNextSceneAsync>();
    // The console shows warnings and errors; the loader's progress lines stay out of it.
    loader.debugON = false;
    // Its onSceneLoaded stays unbound: the bar alone says when the game scene comes in.
    const platform::Ref<game::LoadNextSceneAsync> next(loader);

    auto& bar = screen.AddComponent<game::LoadingBarAnimation>();
    bar.fillBar = platform::Ref<platform::Image>(fill);
    bar.LoadingBarDuration = kLoadingBarDuration;
    bar.OnRemoteCongsLoaded = &db.services.remote.OnRemoteConfigCompleted;
    bar.LoadNextScene.AddListener([next] {
        if (game::LoadNextSceneAsync* l = next.get()) {
            l->ActivateLoadedScene();
        }
    });
}

}  // namespace content
