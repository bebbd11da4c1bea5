#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace platform::test {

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
