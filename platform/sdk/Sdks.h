#pragma once

namespace platform::sdk {

// Creates every simulated SDK of the program, so that each has registered its "sdk.<name>" setting
// before a settings file is read (a key nobody registered would read as unknown) and has joined the
// harness. Safe to call more than once. A new SDK adds itself here.
void CreateSdks();

}  // namespace platform::sdk
