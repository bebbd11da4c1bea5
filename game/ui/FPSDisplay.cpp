#include "game/ui/FPSDisplay.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/ui/Localization.h"
#include "platform/ui/Text.h"

namespace game {

void FPSDisplay::Awake() {
    // A handle, so that an instance that was destroyed no longer counts.
    if (FPSDisplay* current = Instance.get(); current != nullptr && current != this) {
        platform::GameObject::Destroy(gameObject());
        return;
    }
    Instance = platform::Ref<FPSDisplay>(*this);
    platform::GameObject::DontDestroyOnLoad(gameObject());
}

void FPSDisplay::Update() {
    deltaTime += (platform::Time::unscaledDeltaTime() - deltaTime) * 0.1f;
    platform::Text* text = fpsText.get();
    if (text == nullptr) {
        return;
    }
    // Until a frame time has been seen (and for one too small to invert) there is no rate to show.
    const float fps = deltaTime > 0.0f ? 1.0f / deltaTime : 0.0f;
    text->SetText(platform::Format("{0:0.} FPS", {std::isfinite(fps) ? fps : 0.0f}));
}

}  // namespace game
