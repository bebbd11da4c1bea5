#pragma once

#include <filesystem>
#include <fstream>
#include <string>

namespace platform::test {

// Makes a data folder that belongs to a player who has seen the first-level and perk tutorials,
// has answered the rating prompt for good and has been through the consent and terms once (the
// start-up neither waits nor asks again), so that a scripted run's taps go straight to play at
// every level.
inline void StoreTutorialsDone(const std::string& dataDir) {
    std::filesystem::create_directories(dataDir);
    std::ofstream(std::filesystem::path(dataDir) / "playerprefs.json")
        << R"({"tutorialShowed": {"type": "int", "value": "1"},)"
        << R"( "tutorialTrash": {"type": "int", "value": "1"},)"
        << R"( "tutorialHammer": {"type": "int", "value": "1"},)"
        << R"( "showedRate": {"type": "int", "value": "1"},)"
        << R"( "CV_consentAlreadyGiven": {"type": "int", "value": "1"}})" << '\n';
}

}  // namespace platform::test
