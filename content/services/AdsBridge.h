#pragma once

namespace platform {
class GameObject;
}

namespace vora {
class VORA_Manager;
}

namespace content {

class AssetDatabase;

// Puts the ads bridge (AdsHandler, CanvasADS_Handler) on the mediation manager's persistent object,
// inside the build scope that made it, with the game's channels and the bindings between the bridge,
// the manager, remote configuration and the game. Made before remote configuration, so that the
// mediation starts ahead of the skins order when the remote values are in.
void AddAdsBridge(AssetDatabase& db, platform::GameObject& object, vora::VORA_Manager& manager);

// The frame of the bottom banner strip in the game scene's HUD: shown by the ads layout while a
// banner SDK is set, hidden by the no-ads layout.
void BuildBannerFrame(platform::GameObject& hud);

}  // namespace content
