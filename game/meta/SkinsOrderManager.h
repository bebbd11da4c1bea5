#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/meta/CV_Texture.h"
#include "platform/assets/EventChannel.h"
#include "platform/assets/SharedVariable.h"
#include "platform/core/Component.h"
#include "platform/core/ListenerList.h"

namespace game {

// Lets remote configuration reorder the skins before the game scene reads them: the order is a
// comma-separated list of indices into `list`, one per skin, and `skinsToUse` becomes those skins
// in that order. An order that does not fit is refused as a whole.
class SkinsOrderManager : public platform::Component {
public:
    static constexpr const char* kLogPrefix = "Data Manager : ";
    static constexpr const char* kErrorPrefix = "Data Maanger :";

    // Applies the order inside the editor too.
    bool debug = false;
    CV_TextureValueList* skinsToUse = nullptr;
    // The skins in their default order.
    CV_TextureValueList* list = nullptr;
    platform::StringVariable* skinsOrder = nullptr;
    platform::VoidEventChannel* onRemoteLoaded = nullptr;

    void OnEnable() override;
    void OnDisable() override;

    void SetOrder();

    // The indices of an order over a list of `count` skins, or nullopt with `error` set to the
    // text to log.
    static std::optional<std::vector<int>> ParseOrder(std::string_view order, int count, std::string* error);

private:
    platform::Subscription remoteLoaded_;
};

}  // namespace game
