#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/CommandLine.h"

namespace app {

inline constexpr int kExitOk = 0;
// The run itself failed (e.g. the screenshot could not be written), or a file of the program still held
// changes that never reached the disk when it ended.
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;  // bad arguments, an unreadable file, or no display for a window

// The program: parses the arguments (after the program name), prints --help or a one-line
// error on stderr, and runs headless or in a window. Returns the exit status.
int Main(const std::vector<std::string>& args);

// Runs with parsed options.
int Run(const Options& options);

// Once the quit's last save is done: the line naming the program's files that still hold changes that
// never reached the disk, with the purchases lost with them, or empty when everything is on the disk.
// Run ends with it on stderr (and status kExitFailure) when there is one.
std::string UnsavedChangesLine();

// Runs body; an exception escaping it (the engine catches at every callback, so only a failure of
// the run itself gets here) becomes one line "slicefit: fatal: <what>" on stderr and kExitFailure.
int Guarded(const std::function<int()>& body);

}  // namespace app
