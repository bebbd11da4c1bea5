#include "content/meta/EnglishStrings.h"

namespace content {

platform::Localization::Table EnglishStrings() {
    return {
        // The first-level tutorial: pick a piece, drop it into a container, then the goal.
        {"tut_msg_01", "Tap a piece to pick it up!"},
        {"tut_msg_02", "Now tap a ring where it fits."},
        {"tut_msg_03", "Fill a ring to burst it!"},
        // The perk tutorials, each shown once, pointing at its button.
        {"tut_msg_hammer", "Stuck? Smash a ring with the hammer!"},
        {"tut_msg_trash", "No fit? Trash the pieces for new ones!"},
        // A container tapped with no piece selected.
        {"adv_select", "Pick a piece first!"},
    };
}

void InstallEnglishStrings() {
    platform::Localization::SetTable(std::string(platform::Localization::kDefaultLanguage), EnglishStrings());
}

}  // namespace content
