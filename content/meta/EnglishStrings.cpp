#include "content/meta/EnglishStrings.h"

namespace content {

platform::Localization::Table EnglishStrings() {
    return {
        // The first-level tutorial: pick a piece, drop it into a container, then the goal.
        {"tut_msg_01", "Tap a piece to pick it up."},
        {"tut_msg_02", "Now tap a container to drop its slices in."},
        {"tut_msg_03", "Fill every slot of a container to clear it. Keep going!"},
        // The perk tutorials, each shown once, pointing at its button.
        {"tut_msg_hammer", "Stuck? Tap the hammer to empty a container."},
        {"tut_msg_trash", "No room for these pieces? Tap the trash for three new ones."},
        // A container tapped with no piece selected.
        {"adv_select", "Select a piece first!"},
    };
}

void InstallEnglishStrings() {
    platform::Localization::SetTable(std::string(platform::Localization::kDefaultLanguage), EnglishStrings());
}

}  // namespace content
