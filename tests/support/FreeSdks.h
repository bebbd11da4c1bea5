#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace platform::test {

// The set-up of a concurrent SDK test: the given SDK settings overridden and the simulated SDKs in free
// mode (each answering on its own thread by the steady clock). Stop puts both back; each test still
// resets the SDKs it used.
class FreeSdks {
public:
    using Overrides = std::vector<std::pair<std::string, nlohmann::json>>;

    // The settings of an ad SDK (sdk.max, sdk.levelplay) that answer its start and its loads at once.
    static nlohmann::json InstantAdAnswers();

    // The overrides, then `make` (the simulations the test uses, made under those settings), then the
    // harness.
    void Start(Overrides overrides, std::uint64_t seed, const std::function<void()>& make = {});
    void Stop();

    // Spins (never sleeps) until `done`, for at most a minute; with `drainMainThread`, the answers an
    // SDK promises on the main thread are handed over meanwhile.
    template <typename F>
    static bool WaitFor(F done, bool drainMainThread = false);

private:
    static void DrainMainThread();
    Overrides overrides_;
};

template <typename F>
bool FreeSdks::WaitFor(F done, bool drainMainThread) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        if (drainMainThread) {
            DrainMainThread();
        }
        std::this_thread::yield();
    }
    return true;
}

}  // namespace platform::test
