#pragma once

namespace vora {
class VORA_Manager;
}

namespace game {
class SO_DataManager;
}

namespace content {

// Makes the persistent "VORA_Manager" object with its settings and bindings. Called before the game
// scene loads; a second call makes a duplicate that removes itself.
vora::VORA_Manager& BuildMediationManager(game::SO_DataManager& dataManager);

// The mediation's start-up until the services own it: the ad data with the game's defaults, except the
// SDK strings, which stand in for remote configuration (settings "mediation.startup.*"), then the lists,
// the save and the SDK initialisation. Bound to the manager's first frame.
void StartMediationStandIn(vora::VORA_Manager& manager);

// The development panel over the game scene: buttons down the top left for the test handlers and the
// two debugger buttons. Built only while the setting "mediation.testPanel" is true.
void BuildMediationTestPanel(vora::VORA_Manager& manager);

}  // namespace content
