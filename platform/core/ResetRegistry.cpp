/*
 * Keeps one process-wide list of named reset functions, guarded by a mutex: Add appends to it, and
 * ResetAll runs the whole list in the order added.
 */
#include "platform/core/ResetRegistry.h"

#include <mutex>
#include <utility>

#include "platform/core/Guard.h"

namespace platform {

namespace {
struct Entry {
    std::string name;
    std::function<void()> reset;
};
struct Registry {
    std::mutex mutex;
    std::vector<Entry> entries;
};
// Registrations run during static initialisation, in any order relative to other statics.
Registry& R() {
    // Never deleted, so it stays usable while other statics are being destroyed at exit.
    static Registry* registry = new Registry;
    return *registry;
}
}  // namespace

bool ResetRegistry::Add(std::string name, std::function<void()> reset) {
    auto& r = R();
    std::lock_guard lock(r.mutex);
    r.entries.push_back({std::move(name), std::move(reset)});
    return true;
}

void ResetRegistry::ResetAll() {
    // The resets run on a copy, outside the lock: one that calls Add or Names would otherwise lock
    // the same non-recursive mutex twice.
    std::vector<Entry> entries;
    {
        auto& r = R();
        std::lock_guard lock(r.mutex);
        entries = r.entries;
    }
    for (const auto& e : entries) {
        if (e.reset) {
            detail::Guarded("reset", e.name, e.reset);
        }
    }
}

std::vector<std::string> ResetRegistry::Names() {
    auto& r = R();
    std::lock_guard lock(r.mutex);
    std::vector<std::string> names;
    for (const auto& e : r.entries) {
        names.push_back(e.name);
    }
    return names;
}

}  // namespace platform
