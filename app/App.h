#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/CommandLine.h"

namespace app {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;  // the run itself failed (e.g. the screenshot could not be written)
inline constexpr int kExitUsage = 2;    // bad arguments, an unreadable file, or no display for a window

// The program: parses the arguments (after the program name), prints --help or a one-line
// error on stderr, and runs headless or in a window. Returns the exit status.
int Main(const std::vector<std::string>& args);

// Runs with parsed options.
int Run(const Options& options);

// Runs body; an exception escaping it (the engine catches at every callback, so only a failure of
// the run itself gets here) becomes one line "slicefit: fatal: <what>" on stderr and kExitFailure.
int Guarded(const std::function<int()>& body);

}  // namespace app
