#pragma once

#include <string>

namespace platform {

// A random (version 4) GUID in its standard text form: 8-4-4-4-12 lower-case hex digits. Its 122
// random bits come from the secure random source, never from the seeded game random: a seeded run
// (--seed) must not give every install the same id.
std::string NewGuid();

}  // namespace platform
