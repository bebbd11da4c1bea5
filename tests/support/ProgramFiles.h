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

}  // namespace platform::test
