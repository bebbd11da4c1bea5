#pragma once

#include "game/ui/PrivacyOptions.h"
#include "platform/assets/TextConstant.h"

namespace content {

// The settings panel's privacy button, answered by the consent flow: it alone knows whether this
// launch found the player in the consent regime (the privacy-options form) or not (the privacy-policy
// address). It also hands the flow the panel's two addresses, which are settings.
class ConsentPrivacyOptions : public game::PrivacyOptions {
public:
    ConsentPrivacyOptions(const platform::TextConstant& privacyPolicy, const platform::TextConstant& terms);

    void ButtonPrivacyPressed() override;
    // Writes the addresses into the consent flow's privacy and terms addresses.
    void ApplyLinks() const;

private:
    const platform::TextConstant* privacyPolicy_;
    const platform::TextConstant* terms_;
};

}  // namespace content
