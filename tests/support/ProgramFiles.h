#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace platform::test {

// Seconds of run time a headless run of the program spends, at most, before its first level waits for
// a touch, on a data folder past the consent and terms (StoreTutorialsDone): the consent screen, the
// loading bar's 5.5 s and the level's start. Taps written for a session that starts at the game scene
// come this much later in a tap file for the program.
inline constexpr double kStartupSeconds = 8.0;
// The same on a fresh data folder, whose first run also waits before it asks for consent and shows the
// terms card until it answers itself.
inline constexpr double kFirstRunStartupSeconds = 12.0;

// The whole content of a file (empty when it cannot be read), for tests that look at what the
// program wrote.
inline std::string Slurp(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// A text as one word of a shell command line, whatever it holds.
inline std::string Quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) {
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return q + "'";
}

// The program's stderr without the ads bridge's start-up notes: on a first start the game scene comes
// before the ad mediation is ready (and the first levels are below the interstitials' level), so the
// bridge warns that it cannot bring up ads yet. Tests about other lines leave them out.
inline bool IsAdsStartupNote(const std::string& line) {
    return line.rfind("warning: AdsHandler", 0) == 0 || line.rfind("AdsHandler", 0) == 0;
}

inline std::string WithoutAdsStartupNotes(const std::string& err) {
    std::istringstream in(err);
    std::string out;
    for (std::string line; std::getline(in, line);) {
        if (!IsAdsStartupNote(line)) {
            out += line + "\n";
        }
    }
    return out;
}

}  // namespace platform::test
