#pragma once

#include "platform/ui/Localization.h"

namespace content {

// The English texts of the game, by localisation key.
platform::Localization::Table EnglishStrings();
// Makes them the default language's table.
void InstallEnglishStrings();

}  // namespace content
