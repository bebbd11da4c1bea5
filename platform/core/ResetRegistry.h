#pragma once

#include <functional>
#include <string>
#include <vector>

namespace platform {

// Process-wide state (switches, overrides, queues, singletons) outlives an engine; a test, which must
// start as a fresh process would, puts all of it back with one call. The owner of such state
// registers its reset where the state is defined, in one line:
//
//     const bool kResetRegistered = platform::ResetRegistry::Add("Settings overrides", [] { ... });
//
// or, for state defined in a header, as an inline static member next to it. Resets run in
// registration order; each is an exception boundary (a throw is logged and the others still run).
struct ResetRegistry {
    // Always returns true, so that it can initialise a static.
    static bool Add(std::string name, std::function<void()> reset);
    static void ResetAll();
    // The registered names, in order.
    static std::vector<std::string> Names();
};

}  // namespace platform
