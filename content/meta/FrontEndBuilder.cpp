#include "content/meta/FrontEndBuilder.h"

#include "content/meta/MetaAssets.h"
#include "content/meta/ScreenPlacement.h"
#include "content/meta/SkeletonRigs.h"
#include "game/ui/FPSDisplay.h"
#include "game/ui/TagItemOnAwake.h"
#include "platform/core/GameObject.h"
#include "platform/render/SkeletalAnimation.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace content {
namespace {

using platform::GameObject;
using platform::Vector2;

}  // namespace

void BuildFpsDisplay() {
    GameObject& root = GameObject::Create("Canvas_FPS");
    // Above every other canvas: it is a diagnostic that must stay readable.
    root.AddComponent<platform::Canvas>().SetSortingOrder(100);
    GameObject& label = GameObject::Create("FPSText", &root.transform());
    PlaceAt(label, Vector2{500.0f, 12.0f}, Vector2{80.0f, 20.0f});
    auto& text = label.AddComponent<platform::Text>();
    text.SetFontSize(14.0f);
    // It only shows: a tap at the corner goes through to what lies below.
    text.SetRaycastTarget(false);
    root.AddComponent<game::FPSDisplay>().fpsText = platform::Ref<platform::Text>(text);
}

void BuildAvatar(MetaAssets& assets) {
    GameObject& root = GameObject::Create("Canvas_Avatar");
    root.AddComponent<platform::Canvas>();
    GameObject& avatar = GameObject::Create("Avatar", &root.transform());
    PlaceAt(avatar, Vector2{475.0f, 224.0f}, Vector2{90.0f, 90.0f});
    auto& skeleton = avatar.AddComponent<platform::SkeletalAnimation>();
    skeleton.AddAnimation("idle", kMascotIdleSeconds);
    skeleton.AddAnimation("happy", kMascotHappySeconds);
    skeleton.AddAnimation("lose", kMascotLoseSeconds);
    skeleton.SetRig(MascotRig());
    // The skeleton's start pose: the avatar idles until the game names another animation.
    skeleton.SetAnimation(0, "idle", true);
    avatar.AddComponent<game::TagItemOnAwake>().objectTag = &assets.TAG_Avatar;
}

}  // namespace content
