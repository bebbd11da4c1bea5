#include "platform/storage/UnsavedFiles.h"

#include <mutex>
#include <set>

#include "platform/core/ResetRegistry.h"

namespace platform {
namespace {

struct State {
    std::mutex mutex;
    std::set<std::string> unsaved;
};

State& S() {
    static auto* state = new State();  // never destroyed: SDK threads may note a save at exit
    return *state;
}

}  // namespace

void UnsavedFiles::Note(const std::string& path, bool unsaved) {
    State& s = S();
    std::lock_guard lock(s.mutex);
    if (unsaved) {
        s.unsaved.insert(path);
    } else {
        s.unsaved.erase(path);
    }
}

std::vector<std::string> UnsavedFiles::Paths() {
    State& s = S();
    std::lock_guard lock(s.mutex);
    return {s.unsaved.begin(), s.unsaved.end()};
}

void UnsavedFiles::Clear() {
    State& s = S();
    std::lock_guard lock(s.mutex);
    s.unsaved.clear();
}

namespace {
[[maybe_unused]] const bool kResetRegistered = ResetRegistry::Add("Unsaved files", &UnsavedFiles::Clear);
}  // namespace

}  // namespace platform
