#pragma once

namespace vora {
class VORA_Manager;
}

namespace game {
class SO_DataManager;
}

namespace platform {
class GameObject;
}

namespace content {

// Puts the mediation manager on `object` (the persistent "VORA_Manager", made inside a build scope
// before the game scene loads) with its settings and its own bindings; the player data's no-ads
// request reaches it. A second manager removes itself.
vora::VORA_Manager& BuildMediationManager(platform::GameObject& object, game::SO_DataManager& dataManager);

// The development panel over the game scene: buttons down the top left for the test handlers and the
// two debugger buttons. Built only while the setting "mediation.testPanel" is true.
void BuildMediationTestPanel(vora::VORA_Manager& manager);

}  // namespace content
