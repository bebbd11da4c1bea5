#pragma once

#include <functional>

namespace platform {
class GameObject;
}

namespace content {

class AssetDatabase;

// Seconds the first run waits before it asks for consent (the start-up screen shows meanwhile).
inline constexpr float kDelayToShowConsentPopup = 2.0f;

// Adds the consent flow to `object` (the start-up scene's "CV_GoogleConsent", the name the terms
// popup answers to): consent first, then, for a player outside the consent regime, the terms once.
// `loadNextScene` runs once, on the main thread, when the flow is done. db must outlive the object.
void AddConsentFlow(AssetDatabase& db, platform::GameObject& object, std::function<void()> loadNextScene);

}  // namespace content
