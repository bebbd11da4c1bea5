#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

namespace platform::sdk {

// Which calls of a simulated SDK fail, by call kind. A call kind that is switched to fail keeps failing
// until it is switched back, the way a real SDK keeps failing while it is broken. Thread-safe.
template <typename Kind>
class FailureSwitches {
public:
    void Fail(Kind kind, std::string message = "simulated failure") {
        std::lock_guard lock(mutex_);
        failures_[kind] = std::move(message);
    }
    void Succeed(Kind kind) {
        std::lock_guard lock(mutex_);
        failures_.erase(kind);
    }
    void Reset() {
        std::lock_guard lock(mutex_);
        failures_.clear();
    }
    // The failure's message while the kind is switched to fail.
    std::optional<std::string> Failure(Kind kind) const {
        std::lock_guard lock(mutex_);
        auto it = failures_.find(kind);
        if (it == failures_.end()) {
            return std::nullopt;
        }
        return it->second;
    }

private:
    mutable std::mutex mutex_;
    std::map<Kind, std::string> failures_;
};

}  // namespace platform::sdk
