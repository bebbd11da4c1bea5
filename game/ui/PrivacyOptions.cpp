#include "game/ui/PrivacyOptions.h"

#include <string>

#include "platform/log/Log.h"
#include "platform/storage/Application.h"

namespace game {

void OpenAddress(std::string_view address, std::string_view what) {
    if (address.empty()) {
        platform::Log::Warning("the " + std::string(what) + " address is empty: nothing is opened");
        return;
    }
    platform::Application::OpenURL(address);
}

}  // namespace game
