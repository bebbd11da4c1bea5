#pragma once

#include <string_view>

namespace game {

// What the settings panel's privacy button asks for: the consent flow shows its privacy-options
// form to a user it governs and otherwise opens the privacy-policy address.
class PrivacyOptions {
public:
    virtual ~PrivacyOptions() = default;
    virtual void ButtonPrivacyPressed() = 0;
};

// Opens an address; an empty one (a setting left blank) opens nothing and says which it was.
void OpenAddress(std::string_view address, std::string_view what);

}  // namespace game
